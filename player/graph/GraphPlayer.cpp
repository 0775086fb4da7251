/*
 * Joins a pipeline, the widget that holds its video window and the volume into one player. Create
 * builds pipeline and widget together and Close drops both, while calls in between pass to the
 * pipeline or fail without one. The last target rectangle is kept, so that the video can be fitted
 * again when its size becomes known or changes.
 */
#include "player/graph/GraphPlayer.h"

#include <QUrl>
#include <QWidget>
#include <cmath>

#include "player/graph/MediaFramework.h"
#include "player/graph/VideoWindow.h"
#include "player/graph/VolumeMixer.h"

namespace {

constexpr QSize kSizeWithoutVideo(400, 300);
constexpr QSize kSmallestVideo(4, 3);

}  // namespace

QRect FitVideo(QSize video, const QRect& target) {
    const auto scale = [](qint64 value, int to, int from) { return static_cast<int>(value * to / from); };
    // Tries the full width first and falls back to the full height: 400x300 in 800x500 would be
    // 600 high, so it becomes 666x500, placed 67 from the left.
    QSize size(target.width(), scale(video.height(), target.width(), video.width()));
    if (size.height() > target.height())
        size = {scale(video.width(), target.height(), video.height()), target.height()};
    const QSize spare = target.size() - size;
    return {target.topLeft() + QPoint(spare.width() / 2, spare.height() / 2), size};
}

CGraphPlayer::CGraphPlayer(const CVolumeMixer& mixer) : m_mixer(mixer), m_videoSize(kSizeWithoutVideo) {
    // A change of the mixer's level reaches a playing pipeline without a call to SetVolume.
    connect(&mixer, &CVolumeMixer::Changed, this, &CGraphPlayer::ApplyVolume);
}

CGraphPlayer::~CGraphPlayer() = default;

bool CGraphPlayer::Create() {
    if (m_pipeline) return true;
    if (!StartMediaFramework()) return false;

    auto window = std::make_unique<CVideoWindow>();
    m_pipeline = CPipeline::Create(*window, {.ready = [this] { emit Rendered(); },
                                             .failure = [this] { emit Failed(); },
                                             .end = [this] { emit Ended(); }});
    if (!m_pipeline) return false;
    connect(window.get(), &CVideoWindow::PictureSizeChanged, this, &CGraphPlayer::OnVideoSize);
    // The container takes ownership of the window, hence the release; until here a failure deletes
    // the window with its unique_ptr.
    m_video.reset(QWidget::createWindowContainer(window.release()));
    m_video->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_video->setAcceptDrops(false);
    m_videoSize = kSizeWithoutVideo;
    // A new pipeline knows nothing of the mixer's level yet. This also drops the volume set for an
    // earlier graph, so callers set theirs after Create.
    SetVolume(kFullVolume);
    return true;
}

void CGraphPlayer::Close() {
    // The pipeline goes first, as it draws into the window that m_video owns.
    m_pipeline.reset();
    m_video.reset();
}

bool CGraphPlayer::RenderFile(const QString& path) {
    return RenderUri(QUrl::fromLocalFile(path));
}

bool CGraphPlayer::RenderUri(const QUrl& address) {
    // Encoding keeps special characters of a path apart from URL syntax: "a#b.wmv" is passed as
    // "a%23b.wmv".
    return m_pipeline && m_pipeline->Open(address.toEncoded().toStdString(), nullptr);
}

bool CGraphPlayer::RenderStream(std::function<void(GstElement*)> setup) {
    return m_pipeline && m_pipeline->Open("appsrc://", std::move(setup));
}

void CGraphPlayer::SetVideoWindow(QWidget& owner) {
    if (!m_video) return;
    m_video->setParent(&owner);
    SetVideoPosition(owner.rect());
    m_video->show();
}

void CGraphPlayer::SetVideoPosition(const QRect& target) {
    m_target = target;
    if (m_video) m_video->setGeometry(FitVideo(m_videoSize, target));
}

std::optional<QRect> CGraphPlayer::GetVideoRect() const {
    return m_video ? std::optional(m_video->geometry()) : std::nullopt;
}

void CGraphPlayer::OnVideoSize(QSize size) {
    // FitVideo divides by both sides, so neither may be zero.
    m_videoSize = size.expandedTo(kSmallestVideo);
    SetVideoPosition(m_target);
}

std::optional<double> CGraphPlayer::GetPosition() const {
    return m_pipeline ? m_pipeline->Position() : std::nullopt;
}

std::optional<double> CGraphPlayer::GetDuration() const {
    return m_pipeline ? m_pipeline->Duration() : std::nullopt;
}

bool CGraphPlayer::SetPosition(double seconds) {
    return m_pipeline && m_pipeline->Seek(seconds);
}

void CGraphPlayer::SetVolume(int volume) {
    m_nVolume = volume;
    ApplyVolume();
}

void CGraphPlayer::ApplyVolume() {
    // 2000 hundredths are 20 dB, a factor of ten in amplitude: -2000 gives 0.1 of the mixer's
    // gain. At kSilent the factor is still 0.00001, so the sound is muted as well.
    constexpr double kVolumePerDecade = 2000;
    if (m_pipeline)
        m_pipeline->SetSound(m_mixer.Gain() * std::pow(10, m_nVolume / kVolumePerDecade),
                             m_nVolume <= kSilent);
}
