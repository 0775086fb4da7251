/*
 * Checks the wording and the buttons of the boxes shown when a recording cannot start or breaks
 * off. Told() collects the texts of boxes and closes them by timer, while a box that offers to
 * play a kept recording is opened directly, so that its buttons can be read before the test closes
 * it. m_left holds the box that a call returned, or null where there was nothing to offer.
 */
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "recorder/app/RecorderPrompts.h"
#include "tests/recorder/app/QtDesktop.h"

namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class Prompts : public QtDesktop {
protected:
    // As Orvex has it, so that no text needs a fallback font.
    Prompts() {
        QApplication::setFont(QFont(QStringList{"WenQuanYi Micro Hei"}, QApplication::font().pointSize()));
    }

    /// The texts of the boxes that `show` brings up, in order. Each is answered with its default button.
    std::vector<std::string> Told(const std::function<QMessageBox*()>& show) {
        std::vector<std::string> texts;
        QTimer answer;
        // The timer also fires inside a box's own event loop, so a show() that blocks until its
        // box is answered still returns. A closed box is no longer the active modal widget, so its
        // text is taken once.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text().toStdString());
                box->done(QMessageBox::Ok);
            }
        });
        answer.start(10);
        m_left = show();
        // If show() returned with a box still open, this keeps events running until the timer has
        // closed it.
        EXPECT_TRUE(RunUntil([&] { return !QApplication::activeModalWidget(); }));
        return texts;
    }

    RecordingPlan m_plan{.path = "/lessons/a.avi", .code = OutputFormatCode::Avi};
    QPointer<QMessageBox> m_left;
};

TEST_F(Prompts, AFullDiskIsCalledFullAndNothingIsOfferedWithoutAPicture) {
    // The comma runs the call for its boxes alone and hands back nullptr, which the function type
    // asks of a caller without a box to return.
    EXPECT_THAT(Told([&] { return ShowStartFailure(nullptr, StartResult::DiskFull, m_plan), nullptr; }),
                ElementsAre("磁盘已满，未能录制。"));
    // For AVI the failure takes two boxes, first the path and then the hint about permissions; the
    // MP4 below has both in one.
    EXPECT_THAT(Told([&] { return ShowStartFailure(nullptr, StartResult::FileFailed, m_plan), nullptr; }),
                ElementsAre("Open File /lessons/a.avi 失败\n", HasSubstr("文件夹是否有权限写文件")));
    // Whichever the format and the reason, the box says which file it was.
    const RecordingPlan mp4{.path = "/gone/a.mp4", .code = OutputFormatCode::Mp4};
    EXPECT_THAT(Told([&] { return ShowStartFailure(nullptr, StartResult::FileFailed, mp4), nullptr; }),
                ElementsAre(AllOf(HasSubstr("文件夹是否有权限写文件"), HasSubstr("/gone/a.mp4"))));

    // Three frames were written, but holdsPicture is not set, and that decides: the box tells of
    // the failure and no offer comes back.
    const RecordingSummary nothingKept{.failed = true, .framesWritten = 3};
    EXPECT_THAT(Told([&] {
                    return OfferToPlayWhatWasKept(nullptr, m_plan.path, nothingKept, WriteFailure::DiskFull,
                                                  true);
                }),
                ElementsAre("磁盘已满，未能录制。"));
    EXPECT_EQ(m_left, nullptr);
    EXPECT_THAT(Told([&] {
                    return OfferToPlayWhatWasKept(nullptr, m_plan.path, nothingKept, WriteFailure::Other,
                                                  true);
                }),
                ElementsAre("写入文件失败，未能录制。"));
    // With neither a failure nor a picture there is no box at all.
    EXPECT_THAT(Told([&] { return OfferToPlay(nullptr, m_plan.path, {.framesWritten = 3}, true); }),
                IsEmpty());
    EXPECT_EQ(m_left, nullptr);

    const RecordingSummary kept{.failed = true, .holdsPicture = true, .framesWritten = 3};
    m_left = OfferToPlayWhatWasKept(nullptr, m_plan.path, kept, WriteFailure::DiskFull, true);
    ASSERT_NE(m_left, nullptr);
    EXPECT_THAT(m_left->text().toStdString(), HasSubstr("磁盘已满，录制已停止。\n停止之前录制的内容已保存"));
    EXPECT_TRUE(m_left->standardButtons().testFlag(QMessageBox::Yes));
    // Answered with No, as the test wants nothing played.
    m_left->done(QMessageBox::No);
}

// A screen that the desktop would not share, or took back, is said as a full disk is.
TEST_F(Prompts, AScreenThatWasNotSharedOrStoppedIsSaid) {
    // The reason for the loss picks the text. The same GrabberFailed without one, further down,
    // gives only the general message.
    EXPECT_THAT(Told([&] {
                    return ShowStartFailure(nullptr, StartResult::GrabberFailed, m_plan,
                                            ScreenLoss::Declined),
                           nullptr;
                }),
                ElementsAre("没有选择要共享的屏幕，未能录制。"));
    EXPECT_THAT(Told([&] { return TellScreenLoss(nullptr, ScreenLoss::NoPortal), nullptr; }),
                ElementsAre(HasSubstr("桌面没有提供屏幕共享")));
    EXPECT_THAT(Told([&] { return ShowStartFailure(nullptr, StartResult::GrabberFailed, m_plan), nullptr; }),
                ElementsAre("启动录制失败!"));
    EXPECT_THAT(
        Told([&] { return OfferToPlayBeforeScreenLoss(nullptr, m_plan.path, {.screenLost = true}, true); }),
        ElementsAre("屏幕共享已结束，未能录制。"));

    // The failed flag is not set here: a lost screen is told by screenLost alone, and the picture
    // still decides whether there is an offer.
    const RecordingSummary kept{.holdsPicture = true, .framesWritten = 3, .screenLost = true};
    m_left = OfferToPlayBeforeScreenLoss(nullptr, m_plan.path, kept, true);
    ASSERT_NE(m_left, nullptr);
    EXPECT_THAT(m_left->text().toStdString(),
                HasSubstr("屏幕共享已结束，录制已停止。\n停止之前录制的内容已保存"));
    EXPECT_TRUE(m_left->standardButtons().testFlag(QMessageBox::Yes));
    m_left->done(QMessageBox::No);
}

// The raw container is kept, but nothing here plays it, so it is not offered.
TEST_F(Prompts, AKeptRawContainerIsNotOfferedToPlay) {
    const RecordingSummary kept{.failed = true, .holdsPicture = true, .framesWritten = 3};
    // The last argument, false here and true in the calls above, takes away the Yes button and
    // adds the sentence that the format cannot be played.
    m_left = OfferToPlayWhatWasKept(nullptr, m_plan.path, kept, WriteFailure::DiskFull, false);
    ASSERT_NE(m_left, nullptr);
    EXPECT_THAT(m_left->text().toStdString(),
                AllOf(HasSubstr("磁盘已满，录制已停止。"), HasSubstr("这种格式的文件不能用播放器播放。")));
    EXPECT_FALSE(m_left->standardButtons().testFlag(QMessageBox::Yes));
    m_left->done(QMessageBox::Ok);
}

}  // namespace
