#include "platform/pulse/MonitoredSink.h"

namespace {

// A sink that plays for other programs may ask for shorter blocks than ours, never for much longer ones
// while we listen: four of our pieces leave room for a sink whose blocks are fixed a little longer.
constexpr pa_usec_t kMostPieces = 4;

}  // namespace

pa_usec_t CMonitoredSink::LeadOf(pa_usec_t configured, pa_usec_t piece) {
    return configured <= kMostPieces * piece ? configured : 0;
}

void CMonitoredSink::Read(pa_context* context, std::uint32_t source) {
    m_source = source;
    m_sink = PA_INVALID_INDEX;
    // Called for the source, then once more at the end of the answer.
    const auto onSource = [](pa_context* context, const pa_source_info* info, int last, void* self) {
        auto& monitored = *static_cast<CMonitoredSink*>(self);
        if (info) monitored.m_sink = info->monitor_of_sink;
        if (last == 0) return;
        monitored.m_asking.reset();
        if (monitored.m_sink == PA_INVALID_INDEX) {
            monitored.m_lead = 0;
            return;
        }
        monitored.ReadSink(context);
    };
    Ask(pa_context_get_source_info_by_index(context, source, onSource, this));
}

void CMonitoredSink::ReadSink(pa_context* context) {
    const auto onSink = [](pa_context*, const pa_sink_info* info, int last, void* self) {
        auto& monitored = *static_cast<CMonitoredSink*>(self);
        if (info) monitored.m_lead = LeadOf(info->configured_latency, monitored.m_piece);
        if (last != 0) monitored.m_asking.reset();
    };
    Ask(pa_context_get_sink_info_by_index(context, m_sink, onSink, this));
}

void CMonitoredSink::Follow(pa_context* context, pa_subscription_event_type_t event, std::uint32_t index) {
    if ((event & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_CHANGE ||
        m_sink == PA_INVALID_INDEX)
        return;
    const auto facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    // The source's listeners, ours among them, ask the sink for its blocks too.
    if ((facility == PA_SUBSCRIPTION_EVENT_SINK && index == m_sink) ||
        (facility == PA_SUBSCRIPTION_EVENT_SOURCE && index == m_source))
        ReadSink(context);
}

void CMonitoredSink::Forget() {
    Ask(nullptr);
    m_source = PA_INVALID_INDEX;
    m_sink = PA_INVALID_INDEX;
    m_lead = 0;
}

void CMonitoredSink::Ask(pa_operation* asking) {
    if (m_asking) pa_operation_cancel(m_asking.get());
    m_asking.reset(asking);
}
