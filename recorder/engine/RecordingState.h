#pragma once

enum class RecordingState { Recording = 1, Paused = 2, Stopped = 3 };
