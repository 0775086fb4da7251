#include "tests/support/XServer.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/mman.h>

#include <cstdlib>

namespace {

/// What the server has written into the file so far.
std::string Contents(int file) {
    std::string text(64, '\0');
    const ssize_t length = pread(file, text.data(), text.size(), 0);
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return text;
}

bool Answers() {
    Display* display = XOpenDisplay(nullptr);
    if (display) XCloseDisplay(display);
    return display != nullptr;
}

}  // namespace

CXServer::CXServer(const std::string& screen) : m_number(memfd_create("display", MFD_CLOEXEC)) {
    const char* before = std::getenv("DISPLAY");
    m_before = before ? before : "";
    // It takes the first display that no other server of this network has, and names it once it is ready.
    const CFileDescriptor quiet(open("/dev/null", O_WRONLY | O_CLOEXEC));
    m_process.emplace(Command{"Xvfb", "-displayfd", "1", "-noreset", "-dpi", "96", "-screen", "0", screen},
                      m_number.Get(), quiet.Get());
    std::string number;
    if (!WaitUntil([&] { return (number = Contents(m_number.Get())).ends_with('\n'); })) return;
    number.pop_back();
    setenv("DISPLAY", (':' + number).c_str(), 1);
    static_cast<void>(WaitUntil(Answers));
}

CXServer::~CXServer() {
    m_process.reset();
    setenv("DISPLAY", m_before.c_str(), 1);
}

bool CXServer::End(int signal) {
    m_process->Kill(signal);
    return m_process->Wait().has_value();
}
