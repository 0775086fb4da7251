#include "tests/support/programme/ProgrammeTool.h"

#include <fcntl.h>

#include "platform/posix/FileDescriptor.h"

namespace {

Command WithProgram(const std::string& name, Command arguments) {
    arguments.insert(arguments.begin(), TOOLS_DIR "/" + name);
    return arguments;
}

CFileDescriptor CreateOutput(const std::filesystem::path& path) {
    return CFileDescriptor(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR));
}

}  // namespace

// The child has its own copy of the output's descriptor, so ours closes once it has started.
CProgrammeTool::CProgrammeTool(const std::string& name, Command arguments)
    : m_process(WithProgram(name, std::move(arguments)), CreateOutput(m_folder / "output").Get()) {}

std::string CProgrammeTool::Output() const {
    return std::string(AsText(ReadFile(m_folder / "output")));
}

bool CProgrammeTool::WaitFor(const std::string& text) const {
    return WaitUntil([&] { return Output().find(text) != std::string::npos; });
}
