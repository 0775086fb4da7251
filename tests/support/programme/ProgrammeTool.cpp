#include "tests/support/programme/ProgrammeTool.h"

#include <fcntl.h>

#include "platform/posix/FileDescriptor.h"

CProgrammeTool::CProgrammeTool(const std::string& name, Command arguments) {
    arguments.insert(arguments.begin(), TOOLS_DIR "/" + name);
    const CFileDescriptor output(
        open((m_folder / "output").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR));
    m_process.emplace(arguments, output.Get());
}

std::string CProgrammeTool::Output() const {
    return std::string(AsText(ReadFile(m_folder / "output")));
}

bool CProgrammeTool::WaitFor(const std::string& text) const {
    return WaitUntil([&] { return Output().find(text) != std::string::npos; });
}
