#pragma once

#include <memory>

template <auto Free>
struct HandleDeleter {
    void operator()(auto* handle) const { Free(handle); }
};

/// Owns a handle of a C library: `Handle<x264_t, x264_encoder_close>`.
template <typename T, auto Free>
using Handle = std::unique_ptr<T, HandleDeleter<Free>>;

template <auto Free>
struct AddressDeleter {
    void operator()(auto* handle) const { Free(&handle); }
};

/// The same for libraries that take the handle's address: `AvHandle<AVFrame, av_frame_free>`.
template <typename T, auto Free>
using AvHandle = std::unique_ptr<T, AddressDeleter<Free>>;
