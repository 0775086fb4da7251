#pragma once

#include "recorder/engine/output/mp4/VideoAudioInfo.h"
#include "shared/ByteWriter.h"

// The stbl box of each track: how its samples are coded, when they play and where they lie.

void write_video_stbl_box(const video_audio_info_t& info, CByteWriter& out);
void write_audio_stbl_box(const video_audio_info_t& info, CByteWriter& out);
