#pragma once

#include "shared/Bytes.h"

/// The tags of the embedded player movie that an own-codec recording carries: its scene, its code,
/// and the binding of that code to the main timeline.
ByteView PlayerMovieTags();

/// The code of a recording made of pictures, which stops it at its last frame, and its binding to the main
/// timeline.
ByteView PictureMovieTags();
