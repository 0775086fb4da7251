/*
 * Implements the streaming library's exports as plain functions that act on one global FakeQuelm.
 * The constructor registers the instance there, login stores the control's callback in it, and the
 * reads serve whatever bytes the test has put in its public fields. Calls worth checking are
 * written to a list as lines of text.
 */
#include "tests/player/programme/FakeQuelm.h"

#include <sstream>
#include <utility>

#include "shared/ByteWriter.h"
#include "shared/CodePage.h"

namespace {

// The exports are plain functions, and the first of them has no handle to carry this.
FakeQuelm* g_quelm = nullptr;

void Note(const char* name, const auto&... arguments) {
    std::ostringstream call;
    ((call << name), ..., (call << ' ' << arguments));
    g_quelm->calls.push_back(call.str());
}

// The account is logged in quotes, so an empty password still shows, as in Login tv 9000 7 9002 ""
// 0.
SessionHandle Login(const char* host, int port, int channel, int localPort, const char* account, int source) {
    Note("Login", host, port, channel, localPort, '"' + std::string(account) + '"', source);
    return g_quelm->refusesLogin ? nullptr : reinterpret_cast<SessionHandle>(g_quelm);
}

int Copy(ByteView bytes, void* buffer) {
    std::ranges::copy(bytes, static_cast<std::uint8_t*>(buffer));
    return static_cast<int>(bytes.size());
}

// A read with a buffer only peeks: position moves when the caller skips with a null buffer, or
// seeks. At the end of the data a file gives -1, but a live programme gives 0, which means nothing
// yet.
int ReadData(SessionHandle, void* buffer, int length) {
    FakeQuelm& quelm = *g_quelm;
    if (!quelm.isOnline) return -1;
    if (!buffer) {
        quelm.position += length;
        return length;
    }
    if (length == 0) return quelm.isFile ? Copy(AsBytes("tv:9000/lesson"), buffer) : 0;
    // The header comes whole whatever length was asked for, and leaves position alone because it
    // is no part of data.
    if (!quelm.storedHeader.empty()) return Copy(std::exchange(quelm.storedHeader, {}), buffer);
    const ByteView rest = ByteView(quelm.data).subspan(quelm.position);
    if (rest.empty() && quelm.isFile) return -1;
    return Copy(rest.first(std::min<std::size_t>(rest.size(), length)), buffer);
}

int SeekFile(SessionHandle, int position, int origin) {
    if (origin == QLM_SEEK_TOTAL) return static_cast<int>(g_quelm->data.size());
    g_quelm->position = position;
    return position;
}

}  // namespace

FakeQuelm::FakeQuelm() {
    g_quelm = this;
}

StreamingLibrary FakeQuelm::Exports() {
    return {
        .QLMLogin = Login,
        .QLMStart = [](SessionHandle, intptr_t argument) { return Note("Start", argument), 1; },
        .QLMStop = [](SessionHandle) { Note("Stop"); },
        .QLMReadData = ReadData,
        .QLMGetStatues = [](SessionHandle) { return "..."; },
        .QLMendData =
            [](SessionHandle, const void* text, int length, int kind) {
                return Note("Send", static_cast<const char*>(text), length, kind), length;
            },
        .QLMFormat = [](SessionHandle, const void*, int percent) { Note("Format", percent); },
        .QLMInit = [](SessionHandle, int headerSize, FrameClassifier,
                      int peers) { Note("Init", headerSize, peers); },
        .QLMState =
            [](SessionHandle, SessionStatusCallback callback, void* user) {
                g_quelm->callback = callback;
                g_quelm->user = user;
            },
        .QLMSeekFile = SeekFile,
    };
}

// Runs the callback synchronously, so a session must have registered one first.
void FakeQuelm::Report(std::string_view status) const {
    callback(ToCodePage936(status).c_str(), user);
}

void FakeQuelm::Receive(ByteView bytes) {
    CByteWriter(data).Append(bytes);
}
