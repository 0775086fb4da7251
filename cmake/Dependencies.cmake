# Every outside library, as an imported target. scripts/packages.txt names their Debian packages.
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(GTest CONFIG REQUIRED)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Svg WebChannel WebEngineWidgets)

find_package(PkgConfig REQUIRED)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11 xext xdamage xfixes)
pkg_check_modules(Pulse REQUIRED IMPORTED_TARGET libpulse)
pkg_check_modules(X264 REQUIRED IMPORTED_TARGET x264)
pkg_check_modules(Lzo REQUIRED IMPORTED_TARGET lzo2)
pkg_check_modules(Rtmp REQUIRED IMPORTED_TARGET librtmp)
pkg_check_modules(AvCodec REQUIRED IMPORTED_TARGET libavcodec libavutil)
pkg_check_modules(AvFormat REQUIRED IMPORTED_TARGET libavformat libswscale libswresample)
pkg_check_modules(GStreamer REQUIRED IMPORTED_TARGET gstreamer-1.0 gstreamer-app-1.0 gstreamer-video-1.0)

find_library(LAME_LIBRARY mp3lame REQUIRED)
find_library(FAAC_LIBRARY faac REQUIRED)
