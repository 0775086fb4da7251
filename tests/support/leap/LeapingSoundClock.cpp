// Stands in, for a test, for the sound server's client library as it was seen on a busy machine: once
// Talvin's playback stream starts to play for the second time, the stream's time lies ages ahead and stays
// there. A stream made later keeps its own time.
#include <dlfcn.h>
#include <pulse/stream.h>

#include <atomic>
#include <fstream>
#include <string>

namespace {

// Where the library left a stream's time, in microseconds.
constexpr pa_usec_t kFarAhead = 15'391'735'072'612'335;

bool InTalvin() {
    static const bool talvin = [] {
        std::string name;
        std::ifstream comm("/proc/self/comm");
        std::getline(comm, name);
        return name == "Talvin";
    }();
    return talvin;
}

// GStreamer loads the library with its sound plugin, out of the preloaded library's reach by name.
template <typename Function>
Function* Real(const char* name) {
    void* library = dlopen("libpulse.so.0", RTLD_NOW | RTLD_NOLOAD);
    return library ? reinterpret_cast<Function*>(dlsym(library, name)) : nullptr;
}

// The sound sink's threads call in.
std::atomic<pa_stream*> g_stream{nullptr};
std::atomic<int> g_starts{0};

}  // namespace

// The build hides what it does not export by name, and these must take the library's place.
#define EXPORTED __attribute__((visibility("default")))

extern "C" {

EXPORTED int pa_stream_connect_playback(pa_stream* stream, const char* device,
                                        const pa_buffer_attr* attributes, pa_stream_flags_t flags,
                                        const pa_cvolume* volume, pa_stream* sync) {
    static auto* const real = Real<decltype(pa_stream_connect_playback)>("pa_stream_connect_playback");
    g_stream = stream;
    g_starts = 0;
    return real(stream, device, attributes, flags, volume, sync);
}

EXPORTED pa_operation* pa_stream_cork(pa_stream* stream, int corked, pa_stream_success_cb_t done,
                                      void* data) {
    static auto* const real = Real<decltype(pa_stream_cork)>("pa_stream_cork");
    if (!corked && stream == g_stream) ++g_starts;
    return real(stream, corked, done, data);
}

EXPORTED int pa_stream_get_time(pa_stream* stream, pa_usec_t* time) {
    static auto* const real = Real<decltype(pa_stream_get_time)>("pa_stream_get_time");
    const int result = real(stream, time);
    if (result == 0 && InTalvin() && stream == g_stream && g_starts >= 2) *time = kFarAhead;
    return result;
}
}
