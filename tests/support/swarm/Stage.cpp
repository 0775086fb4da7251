/*
 * Sets one session among puppets and plays the server's part by hand: login, start, peer list and
 * keepalives. The constructor leaves a login waiting, which AcceptLogin answers; Start calls that
 * itself, so a test uses one or the other. Start also sets the rate and id text on which AddFeeder
 * and AddCustomer build, so it comes before them. Many of these calls advance the simulated time
 * to let the session react.
 */
#include "tests/support/swarm/Stage.h"

#include "shared/Text.h"
#include "tests/support/swarm/World.h"

namespace {

constexpr CSimulation::Time kStep = 100ms;
constexpr std::uint8_t kPeerListKey = 0x5A;

// Derives the session id from the user id: 5 gives 0x55, as in kSelf, and 30 gives 0x1FE.
PeerId IdOf(std::uint32_t userId) {
    return {userId, 0x11 * userId};
}

}  // namespace

CStage::CStage(const StagePlan& plan)
    : host(internet.AddHost(plan.translated)), session(simulation, host, plan.files ? *plan.files : files) {
    // The port must be open before the login is sent; the partner stays empty because the login's
    // sender fills it in.
    server.OpenDatagram(kProgrammeServerPort, {});
    LoginSettings settings = World::Settings(plan.source, plan.account);
    settings.localTcpPort = kTcpPort;
    std::ignore = session->Login(settings);
    simulation.RunFor(kStep);
}

void CStage::AcceptLogin(std::uint32_t startPosition) {
    const Bytes& login = server.heard.front();
    CPacketBuilder reply(PacketCommand{login[1]}, login[0]);
    reply.Text(Printed("2%X%08X", kViewerUdpPorts[0], host.GetSite().address))
        .U32(kSelf.sessionId)
        .U32(kSelf.userId);
    // `login` refers into `heard`, so this waits until the reply has used it, yet precedes Say so
    // that later packets are kept.
    server.heard.clear();
    server.Say(reply.U32(kChannel).U32(startPosition).U32(kOrderId).Finish());
    RunFor(kStep);
}

void CStage::Start(std::uint32_t totalOrStart, std::uint16_t rate, std::string_view fileName) {
    AcceptLogin();
    session->Start(0);
    simulation.RunFor(kStep);
    // The reply repeats the first byte of the request; at(0) throws if the session sent no start
    // request.
    CPacketBuilder reply(PacketCommand::kStart, server.Take(PacketCommand::kStart).at(0)[0]);
    server.Say(reply.Id(kSelf).U32(0).U32(totalOrStart).U16(0).U16(rate).PaddedText(fileName).Finish());
    // A file's length joins the id text in hexadecimal, so 1000 adds "/3e8"; customers repeat the
    // text in their hello.
    if (!fileName.empty()) m_idText += Printed("/%x", totalOrStart);
    m_rate = rate;
}

CPuppet& CStage::ListPeer(std::uint32_t orderId, bool direct) {
    CPuppet& peer = AddPuppet();
    peer.Listen();
    CByteWriter(m_listed)
        .U32Le(peer.Address())
        .U32Le(CPuppet::kTcpPort)
        .U32Le(orderId)
        .U32Le(IdOf(orderId).sessionId)
        .U32Le(direct);
    // Only the copy is scrambled, since m_listed stays plain to grow and be sent whole with the
    // next peer.
    Bytes scrambled = m_listed;
    for (std::uint8_t& byte : scrambled) byte ^= kPeerListKey;
    server.Say(CPacketBuilder(PacketCommand::kPeerList).Append(scrambled).Finish());
    return peer;
}

CPuppet& CStage::AddFeeder(std::uint32_t orderId, std::uint32_t position, std::uint32_t speedClass) {
    CPuppet& peer = ListPeer(orderId);
    // The accept answers the session's hello, so that gets up to two seconds to arrive.
    std::ignore = simulation.RunUntil([&] { return !peer.heard.empty(); }, 2s);
    peer.Say(BuildAccept({.position = position, .orderId = orderId}));
    // The last probe comes a tenth of a second after the accept, and claims as many bytes as suit.
    const std::uint32_t bytesPerSecond = (2 * speedClass + 1) * m_rate * 125 / 4;
    // The claimed speed lies in the middle of its class. At 400 kbit/s, or 50000 bytes a second,
    // class 2 gives 5 * 400 * 125 / 4 = 62500, which is 2.5 halves of the rate; a tenth of a
    // second makes 6250 bytes.
    peer.Say(CPacketBuilder(PacketCommand::kAccept).U32(kSpeedProbes).U32(bytesPerSecond / 10).Finish());
    peer.heard.clear();
    return peer;
}

CPuppet& CStage::AddCustomer(std::uint32_t userId) {
    CPuppet& peer = AddPuppet();
    peer.Connect({host.Address(), kTcpPort});
    peer.Say(BuildHello({.id = IdOf(userId), .channel = kChannel, .idText = m_idText}));
    peer.Say(CPacketBuilder(PacketCommand::kOrderId).U32(userId).Finish());
    peer.heard.clear();
    return peer;
}

void CStage::RunFor(CSimulation::Time duration) {
    CPacketBuilder answer(PacketCommand::kKeepalive, kAnswerMarker);
    const Bytes keepalive = answer.U32(1).U32(kSelf.sessionId).U32(kOrderId).Finish();
    for (; duration > 0s; duration -= kStep) {
        // Send is used because Say would let extra time pass beyond the duration.
        if (!server.Take(PacketCommand::kKeepalive).empty()) server.Send(keepalive);
        // The last step may be shorter: 250 ms runs as 100, 100 and 50.
        simulation.RunFor(std::min(duration, kStep));
    }
}
