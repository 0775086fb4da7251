// Compiled into Orvex itself, where naming CMp4mux also draws the rest of the class into the program.

#include "platform/posix/DiskFileSystem.h"
#include "recorder/engine/output/mp4/Mp4mux.h"

namespace {

CFileSystem& Disk() {
    static CDiskFileSystem disk;
    return disk;
}

}  // namespace

CMp4mux::CMp4mux() : CMp4mux(Disk()) {}

int fnMp4mux() {
    return 42;
}
