#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Dialog_TitleBar.h"

#include "widgets/buttons/SSToolButton.h"

#include "common/ThemeStyleSheet.h"
#include "widgets/messages/Widget_Popup.h"

#include <QAction>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class OkContent : public Widget_DialogBase
{
public:
    OkContent() { setFixedSize(300, 200); }
    void finish(int r, QObject *o) { emit doneRequest(r, o); }
};

// Runs exec() and, once the loop runs, does the given action on the frame.
int execWith(Dialog_Base &frame, std::function<void()> action)
{
    QTimer::singleShot(0, &frame, [action] { action(); });
    return frame.exec();
}

TEST(DialogFrame, TakesTheContentSizeAndTitle)
{
    auto *content = new OkContent;
    Dialog_Base frame(content, "Title", nullptr, true, 0);
    EXPECT_EQ(frame.size(), QSize(300, 230));
    EXPECT_EQ(frame.getMainWidget(), content);
    EXPECT_EQ(content->parent(), &frame);
    EXPECT_EQ(frame.objectName(), "dialog_base");
    EXPECT_EQ(frame.getDialogTitle()->title(), "Title");
    EXPECT_EQ(frame.windowTitle(), "Title");
    EXPECT_TRUE(frame.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(frame.windowFlags() & Qt::FramelessWindowHint);
    // Override-redirect windows never get keyboard focus on X11.
    EXPECT_FALSE(frame.windowFlags() & Qt::BypassWindowManagerHint);
}

TEST(DialogFrame, TakesKeyboardFocusWhenShown)
{
    Dialog_Base frame(new OkContent, "t");
    frame.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&frame, 2000));
    frame.hide();
}

TEST(DialogFrame, ResultsOfContentCloseButtonAndEscape)
{
    QObject payload;
    {
        Dialog_Base frame(new OkContent, "t");
        auto *c = static_cast<OkContent *>(frame.getMainWidget());
        QSignalSpy closing(&frame, &Dialog_Base::sendCloseReq);
        EXPECT_EQ(execWith(frame, [&] { c->finish(1, &payload); }), 1);
        EXPECT_EQ(frame.resultObject(), &payload);
        EXPECT_EQ(closing.count(), 1);
    }
    {
        Dialog_Base frame(new OkContent, "t");
        auto *c = static_cast<OkContent *>(frame.getMainWidget());
        EXPECT_EQ(execWith(frame, [&] { c->finish(0, &payload); }), 0);
        EXPECT_EQ(frame.resultObject(), nullptr);  // kept only with result 1
    }
    {
        Dialog_Base frame(new OkContent, "t");
        EXPECT_EQ(execWith(frame, [&] { frame.getDialogTitle()->closeButton()->click(); }), -1);
    }
    {
        // Escape declines like the close button: never the content's OK or "yes" value.
        Dialog_Base frame(new OkContent, "t");
        EXPECT_EQ(execWith(frame, [&] { QTest::keyClick(&frame, Qt::Key_Escape); }), -1);
    }
    {
        Dialog_Base frame(new OkContent, "t");
        EXPECT_EQ(execWith(frame, [&] { frame.close(); }), -1);
    }
    {
        // A content that is no Widget_DialogBase gets no result wiring.
        auto *plain = new QLabel("plain");
        plain->resize(200, 100);
        Dialog_Base frame(plain, "t");
        EXPECT_EQ(frame.size(), QSize(200, 130));
        EXPECT_EQ(execWith(frame, [&] { frame.getDialogTitle()->closeButton()->click(); }), -1);
    }
}

TEST(DialogFrame, FileChooserContentEndsTheFrame)
{
    auto *chooser = new QFileDialog;
    Dialog_Base frame(chooser, "Choose");
    EXPECT_EQ(chooser->size(), QSize(590, 365));
    EXPECT_EQ(frame.size(), QSize(590, 395));
    EXPECT_FALSE(chooser->isWindow());  // inside the frame, not a window of its own
    QSignalSpy closing(&frame, &Dialog_Base::sendCloseReq);
    EXPECT_EQ(execWith(frame, [&] { chooser->reject(); }), QDialog::Rejected);
    EXPECT_EQ(closing.count(), 1);
}

TEST(DialogFrame, CountsOnlyCountedFrames)
{
    const int before = Dialog_Base::m_wincount;
    {
        Dialog_Base counted(new OkContent, "t", nullptr, true);
        EXPECT_EQ(Dialog_Base::m_wincount, before + 1);
        Dialog_Base uncounted(new OkContent, "t", nullptr, false);
        EXPECT_EQ(Dialog_Base::m_wincount, before + 1);
        Dialog_Base bare(nullptr);
        EXPECT_EQ(Dialog_Base::m_wincount, before + 2);
    }
    EXPECT_EQ(Dialog_Base::m_wincount, before);
}

TEST(DialogFrame, VideoSizesAndMaximise)
{
    Dialog_Base frame(new OkContent, "t");
    frame.setMaxOrMinEnable(true);
    Dialog_TitleBar *bar = frame.getDialogTitle();
    EXPECT_FALSE(bar->maxButton()->isHidden());

    frame.OnChangeDialogSize(2);
    EXPECT_EQ(frame.getMainWidget()->size(), QSize(300, 200));
    frame.OnChangeDialogSize(1);
    EXPECT_EQ(frame.getMainWidget()->size(), QSize(704, 576));
    EXPECT_EQ(frame.size(), QSize(704, 606));
    frame.getMainWidget()->setFixedSize(704, 100);
    frame.OnChangeDialogSize(1);  // same width: unchanged, the height is not looked at
    EXPECT_EQ(frame.getMainWidget()->size(), QSize(704, 100));

    // Never showing the size menu: a maximise remembers 4CIF, the restore marks it again.
    frame.show();
    const QRect before = frame.geometry();
    frame.SetMaxWidget();
    EXPECT_TRUE(bar->isMaximized());
    EXPECT_EQ(bar->rememberedSizeAction(), bar->action4Cif());
    EXPECT_FALSE(bar->action4Cif()->isChecked());
    frame.SetMaxWidget();
    EXPECT_FALSE(bar->isMaximized());
    EXPECT_TRUE(bar->action4Cif()->isChecked());
    EXPECT_FALSE(bar->action4Cif()->isEnabled());
    EXPECT_EQ(frame.size(), before.size());

    // The size menu: 1CIF checked and disabled, the frame takes 352 x 288.
    QSignalSpy sizes(bar, &Dialog_TitleBar::onChangedDialogSize);
    bar->action1Cif()->setEnabled(true);
    bar->action1Cif()->trigger();
    ASSERT_EQ(sizes.count(), 1);
    EXPECT_EQ(sizes.at(0).at(0).toInt(), 0);
    EXPECT_TRUE(bar->action1Cif()->isChecked());
    EXPECT_FALSE(bar->action1Cif()->isEnabled());
    EXPECT_EQ(frame.getMainWidget()->size(), QSize(352, 288));
    frame.hide();
}

TEST(DialogFrame, TitleStaysCentredAndDragMovesTheFrame)
{
    Dialog_Base frame(new OkContent, "A title");
    frame.show();
    Dialog_TitleBar *bar = frame.getDialogTitle();
    for (int w : {300, 517, 800}) {
        bar->resize(w, 30);
        QLabel *t = bar->titleLabel();
        EXPECT_EQ(t->x(), (w - t->width()) / 2) << w;
        EXPECT_EQ(t->y(), (30 - t->height()) / 2);
    }
    QSignalSpy moves(bar, &Dialog_TitleBar::moveWindowRequest);
    const QPoint start = frame.pos();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 25), bar->mapToGlobal(QPoint(30, 25)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(30, 25));
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves.at(0).at(0).toPoint(), QPoint(20, 15));
    EXPECT_EQ(frame.pos(), start + QPoint(20, 15));
    frame.hide();
}

QColor pixelOf(QWidget &w, QPoint at)
{
    return w.grab().toImage().pixelColor(at);
}

// Under the theme the frame has its light face with a white line down its sides and along its
// foot, its title bar (in a look the style service leaves unstyled) and the bar's buttons are
// dark and flat, and the close button turns blue under the mouse.
TEST(DialogFrame, ThemeDrawsFrameTitleBarAndCloseButton)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    auto *content = new OkContent;
    content->setAttribute(Qt::WA_NoSystemBackground);
    content->setStyleSheet(QStringLiteral("background: transparent;"));
    Dialog_Base frame(content, "t", nullptr, true, 7);
    frame.ensurePolished();
    const int w = frame.width(), h = frame.height();
    EXPECT_EQ(pixelOf(frame, QPoint(w / 2, h / 2)), QColor("#d5e6ef"));
    EXPECT_EQ(pixelOf(frame, QPoint(0, h / 2)), QColor(Qt::white));
    EXPECT_EQ(pixelOf(frame, QPoint(w - 1, h / 2)), QColor(Qt::white));
    EXPECT_EQ(pixelOf(frame, QPoint(w / 2, h - 1)), QColor(Qt::white));

    Dialog_TitleBar *bar = frame.getDialogTitle();
    // Right of the close button, in the row's 5-pixel margin: the bar's own face.
    EXPECT_EQ(pixelOf(*bar, QPoint(bar->width() - 3, 1)), QColor("#333333"));
    QToolButton *close = bar->closeButton();
    close->setIcon(QIcon());
    EXPECT_EQ(pixelOf(*close, QPoint(2, 2)), QColor("#333333"));
    close->setAttribute(Qt::WA_UnderMouse, true);
    close->update();
    EXPECT_EQ(pixelOf(*close, QPoint(2, 2)), QColor("#3278a5"));
}

// The message toast's light face shows around its words, whose labels lie on it.
TEST(MessageToast, ThemeGivesTheToastItsLightFace)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    Widget_Popup popup;
    popup.setText(QStringLiteral("saved"), 0);
    popup.ensurePolished();
    popup.layout()->activate();
    const QLabel *text = popup.textLabel();
    ASSERT_GT(text->width(), 100);
    const QPoint besideText = text->geometry().topLeft() + QPoint(1, 1);
    EXPECT_EQ(pixelOf(popup, besideText), QColor("#f5f7f8"));
    EXPECT_EQ(pixelOf(popup, QPoint(1, popup.height() - 1)), QColor("#f5f7f8"));
}

TEST(DialogFrame, CredentialTransformOnTheContent)
{
    OkContent c;
    const QString t = c.MEncrypt("secret");
    EXPECT_EQ(t.size(), 44);
    EXPECT_EQ(c.MDecrypt(t), "secret");
}

}  // namespace
