#include "platform/pulse/MonitoredSink.h"

#include <gmock/gmock.h>

namespace {

constexpr pa_usec_t kPiece = 40'000;

}  // namespace

// A monitor's pieces are placed a sink's block later than they come in, but not by the long blocks that
// an idle sink still plays out as a listener comes: those would put its first sound seconds early.
TEST(MonitoredSink, LeadsByTheSinksBlocksOnlyWhileTheyAreAFewPiecesLong) {
    struct Row {
        pa_usec_t configured, lead;
    };
    for (const Row row : {Row{0, 0}, Row{2'500, 2'500}, Row{40'000, 40'000}, Row{160'000, 160'000},
                          Row{160'001, 0}, Row{2'000'000, 0}}) {
        EXPECT_EQ(CMonitoredSink::LeadOf(row.configured, kPiece), row.lead) << row.configured;
    }
}
