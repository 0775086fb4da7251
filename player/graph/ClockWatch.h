#pragma once

#include <cstdint>
#include <optional>

/// Tells when a media clock has leapt. A clock runs forward at about the pace of the wall; the sound
/// server's client library can hand a stream, as it starts again after a seek, a time that lies ages
/// ahead, and keeps it there from then on, so that every wait on that clock lasts for ever: pictures
/// stand and the end never comes. Called on one thread.
class CClockWatch {
public:
    /// `clock` is the media clock's time, `wall` a monotonic time, both in nanoseconds; `source` tells
    /// the clock apart from the one before, which may start anywhere.
    [[nodiscard]] bool Leapt(const void* source, std::uint64_t clock, std::int64_t wall);
    void Forget() { m_last.reset(); }

private:
    struct Reading {
        const void* source;
        std::uint64_t clock;
        std::int64_t wall;
    };
    std::optional<Reading> m_last;
};
