#pragma once

#include "recorder/engine/RecordingPlan.h"
#include "recorder/engine/output/Output.h"

/// The one place that knows every format.
std::unique_ptr<COutput> MakeOutput(const RecordingPlan& plan);
