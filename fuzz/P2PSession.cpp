// Everything that reaches a Quelm session from the network: the dispatcher, the TCP framing, and the
// tunnel. The first byte chooses the session; then follow steps of an action byte, a 16-bit length and
// that many bytes.
#include "tests/support/swarm/Stage.h"

namespace {

// kRoles is the count by which the first byte is reduced: 8 % 6 gives 2, a relay. Reordering the
// roles changes what stored inputs do.
enum Role { kLiveViewer, kFileViewer, kRelay, kLiveSource, kFileSource, kLoggingIn, kRoles };
// Chosen in the same way, with kActions as the count.
enum Action {
    kFromServer,
    kFromFeeder,
    kFromCustomer,
    kThroughTunnel,
    kRawToCustomer,
    kRawDatagram,
    kWait,
    kRead,
    kSeek,
    kActions
};

constexpr std::uint16_t kRate = 1;
constexpr std::uint32_t kFileBytes = 5000;
constexpr std::uint32_t kJustBeforeWrap = 0xBFFF'FF00;
// Bounds the work for one input; kWait can add at most 200 times 7 seconds.
constexpr int kMaxSteps = 200;

/// The step's first two bytes are marker and command; the length field is made to fit.
Bytes Framed(ByteView step) {
    CByteReader in(step);
    const std::uint8_t marker = in.U8();
    CPacketBuilder packet(PacketCommand{in.U8()}, marker);
    return packet.Append(in.Rest()).Finish();
}

// Wraps a whole datagram as the payload of a data packet, so a tunnelled step is framed twice.
Bytes Nested(ByteView datagram) {
    return CPacketBuilder(PacketCommand::kData, 0).Append(datagram).Finish();
}

void Begin(CStage& stage, Role role) {
    // The login stays unanswered, so the steps meet a session that is still waiting.
    if (role == kLoggingIn) return;
    // Must come before the start: only with a folder set does a source's Start take a file name.
    if (role == kFileViewer || role == kFileSource) stage.session->SendData("/f/", 0, QLM_FOLDER_NAMED);
    if (role == kFileViewer) return stage.Start(kFileBytes, kRate, "a");
    if (role == kLiveViewer || role == kRelay) return stage.Start(kJustBeforeWrap, kRate);

    stage.AcceptLogin();
    stage.files["/f/a"].resize(kFileBytes);
    // The argument is either the address of the name or the rate, passed as one integer type.
    stage.session->Start(role == kFileSource ? reinterpret_cast<std::intptr_t>("a") : kRate);
    stage.session->SetFormat("head", 4);
}

/// A peer whose tunnel the session has agreed to, as its sub-socket 0.
CPuppet& AddTunnelPeer(CStage& stage) {
    constexpr std::uint16_t kPort = 600;
    CPuppet& peer = stage.AddPuppet();
    peer.OpenDatagram(kPort, {});
    const std::string address = DottedText(peer.Address());
    stage.server.Say(BuildTunnelIntroduction(
        PacketCommand::kTunnelRequest, 0,
        {.requester = {40, 1}, .target = CStage::kSelf, .port = kPort, .addressText = address}));
    return peer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CByteReader in({data, size});
    const auto role = static_cast<Role>(in.U8() % kRoles);
    CStage stage(
        {.source = role == kLiveSource || role == kFileSource, .account = role == kRelay ? "*" : ""});
    Begin(stage, role);
    // The same figure that Begin passes to Start for the viewers and the relay, so this feeder
    // fits their position.
    CPuppet& feeder = stage.AddFeeder(2, role == kFileViewer ? kFileBytes : kJustBeforeWrap);
    CPuppet& customer = stage.AddCustomer();
    CPuppet& tunnel = AddTunnelPeer(stage);

    // Steps ask for 1023 bytes at most, but a live programme's first read gives the whole stream
    // header whatever the length.
    static std::array<char, QLM_MAX_STREAM_HEADER> buffer;
    for (int steps = 0; steps < kMaxSteps && in.Remaining() > 0; ++steps) {
        const int action = in.U8() % kActions;
        const std::size_t length = in.U16Le();
        // A length beyond the end is cut: 500 with 20 bytes left takes those 20.
        const ByteView step = in.Take(std::min(length, in.Remaining()));
        // These two bytes also remain part of the step; only wait, read and seek use them as a
        // number.
        const auto number = static_cast<int>(CByteReader(step).U16Le());
        if (action == kFromServer) stage.server.Say(Framed(step));
        if (action == kFromFeeder) feeder.Say(Framed(step));
        if (action == kFromCustomer) customer.Say(Framed(step));
        if (action == kThroughTunnel) tunnel.Say(Nested(Framed(step)));
        // Sent without framing, so the length field inside may contradict the real length.
        if (action == kRawToCustomer) customer.Say(step);
        if (action == kRawDatagram) tunnel.Say(step);
        if (action == kWait) stage.RunFor(std::chrono::seconds(number % 8));
        // The inner call copies without moving, and the outer one then moves by the count it
        // returned. A number such as 1024 gives length 0, which asks for the file's name.
        if (action == kRead)
            stage.session->ReadData(nullptr, stage.session->ReadData(buffer.data(), number % 1024));
        // Reaches up to 65535, far past the end of the 5000-byte file.
        if (action == kSeek) stage.session->SeekFile(number, QLM_SEEK_SET);
    }
    // The pages are built last, from whatever state the steps left behind.
    for (int page = 0; page < CStatistics::kPageCount; ++page) stage.session.Page(page);
    return 0;
}
