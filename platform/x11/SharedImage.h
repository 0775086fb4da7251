#pragma once

#include "platform/x11/Connection.h"
#include "shared/Rect.h"
// Needs Xlib's types.
#include <X11/extensions/XShm.h>

/// Fetches boxes of the screen: through shared memory where the server can, else through the socket.
class CSharedImage {
public:
    /// For boxes of up to this size.
    CSharedImage(const Connection& connection, int width, int height);
    CSharedImage(const CSharedImage&) = delete;
    CSharedImage& operator=(const CSharedImage&) = delete;
    ~CSharedImage();

    /// Valid until the next call; null when the server refuses.
    XImage* Fetch(const Rect& box);

private:
    static void Destroy(XImage* image) { image->f.destroy_image(image); }
    bool Attach();
    bool FetchShared(const Rect& box);

    const Connection& m_connection;
    Display* m_display;
    XShmSegmentInfo m_segment{};
    Handle<XImage, Destroy> m_image;
    bool m_shared = false;
};
