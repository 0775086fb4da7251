#include <chrono>
#include <thread>

#include "platform/portal/PipeWireStream.h"
#include "platform/portal/PortalCursor.h"
#include "platform/portal/ScreenCastPortal.h"

namespace {

/// Compositors send the first picture at once; one that has sent none by then will not.
constexpr auto kFirstPictureWait = std::chrono::seconds(5);
constexpr auto kPoll = std::chrono::milliseconds(10);
/// Only for finding out the screen's size before a recording says how often it looks.
constexpr int kMeasuringFps = 1;

class CPortalScreenImpl final : public CPortalScreen {
public:
    explicit CPortalScreenImpl(PortalOptions options) : m_options(std::move(options)), m_cursor(m_frame) {}
    ~CPortalScreenImpl() override { EndCast(); }

    CCursorSource& Cursor() override { return m_cursor; }

    // Before a recording the size is that of the last cast, or of a cast opened only to see it.
    Rect Bounds() override {
        if (m_stream) return m_frame.Bounds();
        if (m_lastBounds.IsEmpty() && OpenCast(kMeasuringFps)) EndCast();
        return m_lastBounds;
    }

    int Depth() override { return 32; }
    ScreenLoss Loss() override { return m_loss; }

    void SetFrameRate(int fps) override { m_fps = fps; }

    bool BeginCapture(int, int) override { return m_stream || OpenCast(m_fps); }
    void EndCapture() override { EndCast(); }

    // A cast that has ended reports all of itself, so that the copy that follows fails.
    bool TakeChanges(std::vector<Rect>& boxes) override {
        if (!m_stream) return false;
        if (m_loss == ScreenLoss::NoLoss && (m_frame.Ended() || m_portal->Closed()))
            m_loss = ScreenLoss::Ended;
        if (m_loss != ScreenLoss::NoLoss) {
            boxes.push_back({0, 0, m_picture.width, m_picture.height});
            return true;
        }
        m_frame.Take(m_bits, m_picture, boxes);
        return true;
    }

    std::optional<FrameView> Copy(const Rect& box) override {
        const Rect inside = box.Intersected({0, 0, m_picture.width, m_picture.height});
        if (!m_stream || m_loss != ScreenLoss::NoLoss || inside != box || box.IsEmpty()) return std::nullopt;
        return m_picture.Part(box);
    }

private:
    bool OpenCast(int fps) {
        m_loss = ScreenLoss::NoLoss;
        m_frame.Reset();
        m_portal = CScreenCastPortal::Open(m_options, m_loss);
        if (!m_portal) return false;
        CastGrant& grant = m_portal->Grant();
        m_cursor.SetDrawnByCompositor(!grant.cursorAsMetadata);
        m_stream = CPipeWireStream::Connect(std::move(grant.remote), grant.node, fps, m_frame);
        if (!m_stream || !AwaitFirstPicture()) {
            EndCast();
            m_loss = m_loss == ScreenLoss::NoLoss ? ScreenLoss::Ended : m_loss;
            return false;
        }
        m_frame.Take(m_bits, m_picture, m_unused);
        m_unused.clear();
        m_lastBounds = m_frame.Bounds();
        return true;
    }

    bool AwaitFirstPicture() {
        const auto until = std::chrono::steady_clock::now() + kFirstPictureWait;
        while (!m_frame.HasPicture()) {
            if (m_frame.Ended() || m_portal->Closed() || std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(kPoll);
        }
        return true;
    }

    void EndCast() {
        m_stream.reset();
        m_portal.reset();
        m_picture = {};
        m_bits = Bytes();
    }

    const PortalOptions m_options;
    int m_fps = 10;
    ScreenLoss m_loss = ScreenLoss::NoLoss;
    Rect m_lastBounds;
    /// Outlives the stream, which writes into it.
    CStreamFrame m_frame;
    CPortalCursor m_cursor;
    std::unique_ptr<CScreenCastPortal> m_portal;
    std::unique_ptr<CPipeWireStream> m_stream;
    /// The picture that copies show, as of the last TakeChanges().
    Bytes m_bits;
    FrameView m_picture;
    std::vector<Rect> m_unused;
};

}  // namespace

std::unique_ptr<CPortalScreen> OpenPortalScreen(PortalOptions options) {
    return std::make_unique<CPortalScreenImpl>(std::move(options));
}
