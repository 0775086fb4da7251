#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <gio/gio.h>

/// The results of a portal's request, as its Response signal brought them.
struct PortalReply {
    static constexpr std::uint32_t kSuccess = 0;

    std::uint32_t response = 0;
    GVariant* results = nullptr;

    PortalReply(std::uint32_t code, GVariant* values) : response(code), results(values) {}
    PortalReply(PortalReply&& other) noexcept
        : response(other.response), results(std::exchange(other.results, nullptr)) {}
    PortalReply& operator=(PortalReply&&) = delete;
    ~PortalReply() {
        if (results) g_variant_unref(results);
    }

    /// A string or object path among the results; empty when there is none.
    std::string String(const char* key) const;
    /// The PipeWire node of the first stream that Start granted.
    std::optional<std::uint32_t> FirstStream() const;
};

/// One call of a portal that answers later, by a signal on a request object whose path the caller can
/// foresee from its token. The signal is watched before the call, so that no answer comes too soon.
class CPortalRequest {
public:
    static constexpr std::chrono::milliseconds kWaitForCall{10'000};
    /// How long a chooser may stay on show before we give up on it.
    static constexpr std::chrono::milliseconds kWaitForUser{600'000};

    CPortalRequest(GMainContext* context, GDBusConnection* bus);
    ~CPortalRequest();
    CPortalRequest(const CPortalRequest&) = delete;
    CPortalRequest& operator=(const CPortalRequest&) = delete;

    const std::string& Token() const { return m_token; }
    /// Adds the token to a call's options.
    void AddToken(GVariantBuilder& options) const;

    /// Nullopt when the call failed or no answer came in time. Takes `arguments`.
    std::optional<PortalReply> Call(const char* interface, const char* method, GVariant* arguments,
                                    std::chrono::milliseconds wait = kWaitForCall);

private:
    static void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                           GVariant* parameters, gpointer self);

    GMainContext* m_context;
    GDBusConnection* m_bus;
    std::string m_token;
    std::string m_path;
    unsigned m_watch = 0;
    std::optional<PortalReply> m_reply;
};
