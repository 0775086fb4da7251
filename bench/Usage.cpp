/*
 * Reads a process's CPU time from its POSIX clock and its memory peak from /proc, and answers 0
 * when the clock or the field isn't to be had.
 */
#include "bench/Usage.h"

#include <ctime>
#include <fstream>

namespace {

double StatusMib(pid_t process, std::string_view field) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);) {
        // The kernel writes the value in kB, so "VmHWM:  2048 kB" comes out as 2.
        if (line.starts_with(field)) return std::stod(line.substr(field.size())) / 1024;
    }
    return 0;
}

}  // namespace

double CpuSeconds(pid_t process) {
    clockid_t clock = 0;
    timespec time{};
    if (clock_getcpuclockid(process, &clock) != 0 || clock_gettime(clock, &time) != 0) return 0;
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

double PeakMemoryMib(pid_t process) {
    return StatusMib(process, "VmHWM:");
}
