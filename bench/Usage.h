#pragma once

#include <sys/types.h>

/// User and system time of all the process's threads so far.
double CpuSeconds(pid_t process);
double PeakMemoryMib(pid_t process);
