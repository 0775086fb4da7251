#include <algorithm>
#include <chrono>
#include <optional>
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
/// A window's closing effect lasts a fraction of a second. While it runs, the compositor sends a picture
/// as often as the stream takes them, and the last of it no later than one frame after it was drawn; so
/// once the window's place has not changed for a frame and this much more, the window is gone from it.
constexpr auto kLateDelivery = std::chrono::milliseconds(50);
constexpr auto kLeastStill = std::chrono::milliseconds(100);
/// A lesson does not wait for longer than this for a window whose place keeps changing (a video under it).
constexpr auto kLongestLeaving = std::chrono::seconds(2);
/// The compositor's shadow around a window fades with it.
constexpr int kShadow = 32;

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

    // A cast opened only for this is asked to send as seldom as any, and ends at once. The running cast's
    // latest picture may be older than the moment asked about: the compositor sends one only after the
    // screen changes, and may leave the last change of a burst unsent, as of a window fading out, until
    // the next. A cast of the still's own starts with the whole screen as it is now; the running one's
    // picture stands in only where the desktop grants none beside it.
    FrameView Still(Bytes& storage) override {
        if (m_stream) {
            const FrameView still = StillOfItsOwnCast(storage);
            return still.width != 0 ? still : m_frame.CopyPicture(storage);
        }
        if (!OpenCast(kMeasuringFps)) return {};
        const FrameView still = m_frame.CopyPicture(storage);
        EndCast();
        return still;
    }

    bool UseSource(PortalSource source) override {
        EndCast();
        m_lastBounds = {};
        m_windowToken.clear();
        m_source = source;
        if (source == PortalSource::Monitor || OpenCast(kMeasuringFps)) {
            EndCast();
            return true;
        }
        m_source = PortalSource::Monitor;
        m_lastBounds = {};
        return false;
    }

    int Depth() override { return 32; }
    ScreenLoss Loss() override { return m_loss; }

    void SetFrameRate(int fps) override { m_fps = fps; }

    void ExpectLeaving(const Rect& box) override {
        m_leaving = Rect{box.left - kShadow, box.top - kShadow, box.right + kShadow, box.bottom + kShadow};
    }

    bool BeginCapture(int, int) override { return m_stream || OpenCast(m_fps); }

    void EndCapture() override {
        m_leaving.reset();
        EndCast();
    }

    // A cast that has ended reports all of itself, so that the copy that follows fails.
    bool TakeChanges(std::vector<Rect>& boxes) override {
        if (!m_stream) return false;
        if (m_loss == ScreenLoss::NoLoss && (m_frame.Ended() || m_portal->Closed()))
            m_loss = ScreenLoss::Ended;
        if (m_loss != ScreenLoss::NoLoss) {
            boxes.push_back({0, 0, m_picture.width, m_picture.height});
            return true;
        }
        if (m_leaving) {
            AwaitLeft(*m_leaving, boxes);
            m_leaving.reset();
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
        m_portal = CScreenCastPortal::Open(OptionsOfSource(), m_loss);
        if (!m_portal) return false;
        CastGrant& grant = m_portal->Grant();
        m_cursor.SetDrawnByCompositor(!grant.cursorAsMetadata);
        m_stream = CPipeWireStream::Connect(std::move(grant.remote), grant.node, fps, m_frame);
        if (!m_stream || !AwaitFirstPicture(m_frame, *m_portal)) {
            EndCast();
            m_loss = m_loss == ScreenLoss::NoLoss ? ScreenLoss::Ended : m_loss;
            return false;
        }
        m_frame.Take(m_bits, m_picture, m_unused);
        m_unused.clear();
        m_lastBounds = m_frame.Bounds();
        return true;
    }

    // A window's permission lasts while Orvex runs, and leaves the monitor's as it was.
    PortalOptions OptionsOfSource() {
        if (m_source == PortalSource::Monitor) return m_options;
        return {.source = PortalSource::Window,
                .loadToken = [this] { return m_windowToken; },
                .saveToken = [this](const std::string& token) { m_windowToken = token; }};
    }

    /// Beside the running cast, which it leaves alone.
    FrameView StillOfItsOwnCast(Bytes& storage) {
        ScreenLoss unused = ScreenLoss::NoLoss;
        const std::unique_ptr<CScreenCastPortal> portal = CScreenCastPortal::Open(OptionsOfSource(), unused);
        if (!portal) return {};
        // Outlives the stream, which writes into it.
        CStreamFrame frame;
        const std::unique_ptr<CPipeWireStream> stream = CPipeWireStream::Connect(
            std::move(portal->Grant().remote), portal->Grant().node, kMeasuringFps, frame);
        if (!stream || !AwaitFirstPicture(frame, *portal)) return {};
        return frame.CopyPicture(storage);
    }

    static bool AwaitFirstPicture(const CStreamFrame& frame, CScreenCastPortal& portal) {
        const auto until = std::chrono::steady_clock::now() + kFirstPictureWait;
        while (!frame.HasPicture()) {
            if (frame.Ended() || portal.Closed() || std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(kPoll);
        }
        return true;
    }

    // The picture that the cast began with counts as a change there, as the window may be fading in it.
    void AwaitLeft(const Rect& box, std::vector<Rect>& boxes) {
        using Duration = std::chrono::steady_clock::duration;
        const Duration frame = Duration(std::chrono::seconds(1)) / std::max(m_fps, 1);
        const Duration still = std::max<Duration>(kLeastStill, frame + kLateDelivery);
        const auto start = std::chrono::steady_clock::now();
        auto changed = start;
        for (auto now = start; now - start < kLongestLeaving && now - changed < still;
             now = std::chrono::steady_clock::now()) {
            if (m_frame.Ended() || m_portal->Closed()) return;
            const std::size_t before = boxes.size();
            m_frame.Take(m_bits, m_picture, boxes);
            if (std::any_of(boxes.begin() + static_cast<std::ptrdiff_t>(before), boxes.end(),
                            [&](const Rect& c) { return !c.Intersected(box).IsEmpty(); }))
                changed = now;
            std::this_thread::sleep_for(kPoll);
        }
    }

    void EndCast() {
        m_stream.reset();
        m_portal.reset();
        m_picture = {};
        m_bits = Bytes();
    }

    const PortalOptions m_options;
    PortalSource m_source = PortalSource::Monitor;
    std::string m_windowToken;
    int m_fps = 10;
    /// Where a window of ours is leaving, until the next capture begins.
    std::optional<Rect> m_leaving;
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
