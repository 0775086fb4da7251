/*
 * Keeps a descriptor with one owner: a move leaves -1 behind, and Reset() or the destructor closes
 * what is still held.
 */
#pragma once

#include <unistd.h>

#include <utility>

/// Owns a file or socket descriptor.
class CFileDescriptor {
public:
    CFileDescriptor() = default;
    explicit CFileDescriptor(int descriptor) : m_descriptor(descriptor) {}
    CFileDescriptor(CFileDescriptor&& other) noexcept : m_descriptor(other.Release()) {}
    CFileDescriptor& operator=(CFileDescriptor&& other) noexcept {
        // Release() runs before Reset(), so an object moved onto itself holds -1 by then and
        // closes nothing.
        Reset(other.Release());
        return *this;
    }
    ~CFileDescriptor() { Reset(); }

    explicit operator bool() const { return m_descriptor >= 0; }
    int Get() const { return m_descriptor; }
    int Release() { return std::exchange(m_descriptor, -1); }

    void Reset(int descriptor = -1) {
        if (m_descriptor >= 0) close(m_descriptor);
        m_descriptor = descriptor;
    }

private:
    int m_descriptor = -1;
};
