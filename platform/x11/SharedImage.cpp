#include "platform/x11/SharedImage.h"

#include <sys/shm.h>

#include "shared/Arithmetic.h"

CSharedImage::CSharedImage(const Connection& connection, int width, int height)
    : m_connection(connection), m_display(connection.get()) {
    if (!XShmQueryExtension(m_display)) return;
    const int screen = DefaultScreen(m_display);
    m_image.reset(XShmCreateImage(m_display, DefaultVisual(m_display, screen),
                                  DefaultDepth(m_display, screen), ZPixmap, nullptr, &m_segment, width,
                                  height));
    // A server on another machine offers shared memory too; only a trial tells.
    m_shared = m_image && Attach() && FetchShared({0, 0, 1, 1});
}

CSharedImage::~CSharedImage() {
    if (!m_segment.shmaddr) return;
    // A server that has gone has let go of the segment already.
    if (!m_connection.IsBroken()) {
        XShmDetach(m_display, &m_segment);
        XSync(m_display, False);
    }
    shmdt(m_segment.shmaddr);
}

XImage* CSharedImage::Fetch(const Rect& box) {
    if (m_connection.IsBroken()) return nullptr;
    if (m_shared) return FetchShared(box) ? m_image.get() : nullptr;
    m_image.reset(XGetImage(m_display, DefaultRootWindow(m_display), box.left, box.top, box.Width(),
                            box.Height(), AllPlanes, ZPixmap));
    return m_image.get();
}

bool CSharedImage::Attach() {
    m_segment.shmid =
        shmget(IPC_PRIVATE, static_cast<std::size_t>(m_image->bytes_per_line) * m_image->height, 0600);
    if (m_segment.shmid < 0) return false;
    void* memory = shmat(m_segment.shmid, nullptr, 0);
    // From now on the segment goes with its last user, even if we are killed.
    shmctl(m_segment.shmid, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) return false;
    m_segment.shmaddr = m_image->data = static_cast<char*>(memory);
    return XShmAttach(m_display, &m_segment);
}

bool CSharedImage::FetchShared(const Rect& box) {
    m_image->width = box.Width();
    m_image->height = box.Height();
    m_image->bytes_per_line = RoundUp(box.Width() * m_image->bits_per_pixel, m_image->bitmap_pad) / 8;
    return XShmGetImage(m_display, DefaultRootWindow(m_display), m_image.get(), box.left, box.top, AllPlanes);
}
