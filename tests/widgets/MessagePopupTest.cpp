/*
 * Checks the message popups from text to screen: which texts are accepted, how they are shown,
 * where the popup is placed, how long it stays and what its file links do. Messages enter through
 * Msg() or the helper, which holds one toast and, apart from it, one alarm popup with a count. The
 * placement rules are static functions tested with plain rectangles, so those cases do not depend
 * on the real screen. Tests that use Msg() need a helper installed first, which HelperScope does.
 */
#include "base/XmlLanguage.h"
#include "base/ResFun.h"
#include "common/TestSupport.h"
#include "widgets/dialogs/Dialog_TitleBar.h"
#include "widgets/messages/FileReveal.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"

#include <QApplication>
#include <QWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QPushButton>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A fresh helper per test, installed as the process one.
struct HelperScope
{
    Model_MsgHelper helper;
    HelperScope() { Model_MsgHelper::setInstance(&helper); }
    // Runs before the helper member is destroyed, so the process never holds a pointer to a dead
    // helper.
    ~HelperScope() { Model_MsgHelper::setInstance(nullptr); }
};

// Stands in for the desktop: link and picture clicks are recorded as a kind and a path, and no
// program is started. Kind 0 is showing the file in its folder, kind 1 is opening it.
struct RevealSpy
{
    QList<QPair<int, QString>> calls;
    RevealSpy()
    {
        // The handler captures this, so the spy must stay where it is and outlive the calls; the
        // destructor takes the handler out again.
        FileReveal::setHandler([this](int kind, const QString &path) { calls.append({kind, path}); });
    }
    ~RevealSpy() { FileReveal::setHandler(nullptr); }
};

TEST(MessagePopup, EmptyTextShowsNothing)
{
    HelperScope s;
    Msg() << "";
    EXPECT_EQ(s.helper.toastPopup(), nullptr);
    // The direct route must refuse empty text too, not just the Msg() stream.
    s.helper.Popinfo("", 0);
    EXPECT_EQ(s.helper.toastPopup(), nullptr);
}

TEST(MessagePopup, NewestMessageReplacesTheToastAndRestartsItsTime)
{
    HelperScope s;
    Msg() << "first";
    Widget_Popup *p = s.helper.toastPopup();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->textLabel()->text(), "first");
    EXPECT_EQ(p->timer()->interval(), 3000);
    EXPECT_TRUE(p->timer()->isActive());
    Msg() << "second";
    // The same object is reused, so pointers to the toast and its label stay valid from one
    // message to the next.
    EXPECT_EQ(s.helper.toastPopup(), p);
    EXPECT_EQ(p->textLabel()->text(), "second");
    EXPECT_TRUE(p->timer()->isActive());

    // Hover keeps it open; leaving gives it the full time again.
    QEvent enter(QEvent::Enter);
    // The event is sent directly, so the result does not depend on where the real pointer is.
    QApplication::sendEvent(p, &enter);
    EXPECT_FALSE(p->timer()->isActive());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(p, &leave);
    EXPECT_TRUE(p->timer()->isActive());

    // Time-out hides it for reuse.
    QSignalSpy hidden(p, &Widget_Popup::HideWidget);
    // Called by hand instead of waiting three seconds for the timer.
    p->closeResponse();
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_EQ(s.helper.toastPopup(), p);
}

TEST(MessagePopup, PlacementTakesOnlyTheAreaSizeNotItsOrigin)
{
    struct Case {
        QRect area;
        QPoint want;
    };
    // With this size the x is area width - 220 - 1 and the y is area height - 165: for 1920 by
    // 1040 that is 1699 and 875. The area's own x and y do not enter, so the last two cases agree.
    const QSize popup(220, 165);
    const Case cases[] = {
        {QRect(0, 0, 1920, 1040), QPoint(1699, 875)},
        {QRect(0, 30, 1920, 1050), QPoint(1699, 885)},      // a panel at the top: origin not added
        {QRect(1920, 0, 1280, 1024), QPoint(1059, 859)},    // primary screen right of another
        {QRect(-1280, -200, 1280, 1024), QPoint(1059, 859)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Widget_Popup::bottomRightPosition(c.area, popup), c.want) << c.area.x() << "," << c.area.y();
}

TEST(MessagePopup, AToastNeverOpensUnderThePointer)
{
    // The toast keeps 8 pixels from the pointer and first moves left at the same height: for a
    // pointer at x 1890 it starts at 1890 - 8 - 220 = 1662. The pointer at 1695 is outside the
    // toast but within those 8 pixels, so it moves as well.
    const QSize popup(220, 165);
    const QRect screen(0, 0, 1920, 1080);
    const QPoint corner(1699, 875);
    struct Case {
        const char *name;
        QPoint pointer;
        QPoint want;
    } cases[] = {
        {"pointer elsewhere", QPoint(500, 500), corner},
        {"on the zoom button under the corner", QPoint(1890, 988), QPoint(1890 - 8 - 220, 875)},
        {"just beside the corner", QPoint(1695, 900), QPoint(1695 - 8 - 220, 875)},
        {"no room on the left: above", QPoint(100, 900), QPoint(0, 900 - 8 - 165)},
    };
    for (const Case &c : cases) {
        // The case without room on the left starts from the left edge. Moving left from x 100
        // would leave the screen, so the toast keeps x 0 and rises to 900 - 8 - 165 = 727.
        const QPoint from = c.pointer.x() < 300 ? QPoint(0, 875) : corner;
        const QPoint at = Widget_Popup::clearOfPointer(from, popup, c.pointer, screen);
        EXPECT_EQ(at, c.want) << c.name;
        EXPECT_FALSE(QRect(at, popup).contains(c.pointer)) << c.name;
    }
}

// A toast in the corner never lies over the buttons there (a page's Save and its neighbours):
// it rises above them, row after row; with no room above it stays where it was.
TEST(MessagePopup, AToastRisesAboveTheButtonsItWouldCover)
{
    const QSize popup(220, 165);
    const QRect screen(0, 0, 1920, 1080);
    const QPoint corner(1699, 875);
    const QRect save(1800, 1000, 75, 23), cancel(1700, 1000, 75, 23), apply(1800, 950, 75, 23);
    // The toast ends 4 pixels above a button, so Save at 1000 puts its top at 831. There it meets
    // the button at 820 and has to rise again, to 651: one pass over the buttons is not enough.
    // Above the tall column the top would be 100 - 4 - 165 = -69, off the screen, so it goes back
    // to the corner.
    struct Case {
        const char *name;
        QList<QRect> buttons;
        QPoint want;
    } cases[] = {
        {"no buttons", {}, corner},
        {"buttons elsewhere", {QRect(100, 1000, 75, 23)}, corner},
        {"Save under the corner", {save}, QPoint(1699, 1000 - 4 - 165)},
        {"a row of two", {save, cancel}, QPoint(1699, 1000 - 4 - 165)},
        {"two rows", {save, apply}, QPoint(1699, 950 - 4 - 165)},
        {"a button the risen toast then meets", {save, QRect(1750, 820, 75, 23)}, QPoint(1699, 820 - 4 - 165)},
        {"a column up to the top: stays", {save, QRect(1750, 100, 75, 900)}, corner},
        {"an empty rectangle", {QRect()}, corner},
    };
    for (const Case &c : cases) {
        const QPoint at = Widget_Popup::clearOfButtons(corner, popup, c.buttons, screen);
        EXPECT_EQ(at, c.want) << c.name;
        // In the corner an overlap is allowed, because the toast stays there when no room is left
        // above.
        if (at != corner) {
            for (const QRect &b : c.buttons) {
                EXPECT_FALSE(QRect(at, popup).intersects(b)) << c.name;
            }
        }
    }
}

// A shown window's Save in the screen's bottom-right corner: the toast opens above it.
TEST(MessagePopup, TheToastOfASaveOpensAboveTheSaveButton)
{
    HelperScope s;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget page;
    // Without a frame the window's contents start exactly at the area's corner, so Save really
    // lies where the toast would open.
    page.setWindowFlags(Qt::FramelessWindowHint);
    page.setGeometry(area);
    auto *save = new QPushButton(QStringLiteral("Save"), &page);
    save->setGeometry(area.width() - 90, area.height() - 40, 75, 23);
    auto *hidden = new QPushButton(QStringLiteral("hidden"), &page);
    hidden->setGeometry(area.width() - 90, area.height() - 300, 75, 23);
    hidden->hide();
    page.show();
    // Lets the window be shown and laid out before positions are read from it.
    QCoreApplication::processEvents();
    // The popup works in screen coordinates, so the button's rectangle is mapped out of its page
    // first.
    const QRect saveOnScreen(save->mapToGlobal(QPoint(0, 0)), save->size());
    s.helper.Popup(QStringLiteral("Saved"), 0, true, false, 3000, true);
    Widget_Popup *p = s.helper.toastPopup();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->visibleButtonRects().contains(saveOnScreen));
    EXPECT_FALSE(p->geometry().intersects(saveOnScreen));
    // Being clear of the button is not enough, as the toast could also have moved sideways; it
    // must end above Save.
    EXPECT_LT(p->geometry().bottom(), saveOnScreen.top());
}

TEST(MessagePopup, FileLinksAreEscapedElidedAndRevealTheFile)
{
    HelperScope s;
    RevealSpy reveal;
    // The path mixes markup characters, quotes, spaces and shell syntax, and is too long for the
    // label, so escaping and shortening are tested together.
    const QString path = QStringLiteral(
        "/home/op/My Captures/a&b <x> \"q\" $(rm -rf ~); `id`/very long folder name here/CH01_20260101120000.JPG");
    s.helper.Popup(path, 1, true, false, 3000, true);
    Widget_Popup *p = s.helper.toastPopup();
    ASSERT_NE(p, nullptr);
    const QString html = p->textLabel()->text();
    EXPECT_TRUE(html.startsWith("<a style=\"color:rgb(15,76,178);\" href = \"")) << html.toStdString();
    EXPECT_FALSE(html.contains("<x>"));
    // Parsing the label's markup gives back what the user reads, so the ellipsis and the width are
    // measured on the visible text and not on the tags.
    QTextDocument doc;
    doc.setHtml(html);
    const QString shown = doc.toPlainText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_LE(QFontMetrics(QApplication::font()).horizontalAdvance(shown), 160);

    // Activating the link reveals the whole path, as one argument, with no shell.
    emit p->textLabel()->linkActivated(doc.begin().begin().fragment().charFormat().anchorHref());
    ASSERT_EQ(reveal.calls.size(), 1);
    EXPECT_EQ(reveal.calls.at(0).first, 0);
    EXPECT_EQ(reveal.calls.at(0).second, path);

    // Backslashes become forward slashes before the path reaches the handler.
    p->openFolder(QStringLiteral("C:\\data\\x.jpg"));
    EXPECT_EQ(reveal.calls.at(1).second, "C:/data/x.jpg");
}

// Where the desktop has no program to show a folder or open a file with (nothing on the search
// path, no session bus), a click on a file's link must not seem to do nothing: the message says
// so, with the folder or the file.
TEST(MessagePopup, WithoutADesktopProgramTheMessageGivesThePath)
{
    // The expected sentences are the English ones, so that language has to be loaded first.
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    HelperScope s;
    QTemporaryDir empty;
    // An empty directory as the whole search path means no program can be found. No RevealSpy is
    // installed here, so the real lookup runs.
    qputenv("PATH", empty.path().toLocal8Bit());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    const QString path = QStringLiteral("/data/Download Record/20261228/1_8_CH1_gate_20261228100000.mp4");
    FileReveal::revealInFolder(path);
    Widget_Popup *p = s.helper.toastPopup();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    // Showing a folder names the folder without the file, while opening a file below names the
    // full path.
    EXPECT_EQ(p->textLabel()->text(), "No file manager found for /data/Download Record/20261228");
    // In the failure colours, not as a success.
    EXPECT_TRUE(p->textLabel()->styleSheet().contains("#E43333")) << p->textLabel()->styleSheet().toStdString();
    FileReveal::openWithDefaultApp(path);
    EXPECT_EQ(p->textLabel()->text(), "No program found for " + path);
    EXPECT_TRUE(p->textLabel()->styleSheet().contains("#E43333"));
}

TEST(MessagePopup, PlainMessagesAreNeverMarkup)
{
    HelperScope s;
    Msg() << "Camera <img src=/etc/passwd> <a href=x>renamed</a>";
    Widget_Popup *p = s.helper.toastPopup();
    ASSERT_NE(p, nullptr);
    // As plain text the label shows the tags as typed, and the image is never loaded.
    EXPECT_EQ(p->textLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(p->textLabel()->text(), "Camera <img src=/etc/passwd> <a href=x>renamed</a>");
    // A file message on the same label needs markup for its link, so the format has to be set for
    // each message and not once.
    s.helper.Popup("/x/a.png", 1, true, false, 3000, true);
    EXPECT_EQ(p->textLabel()->textFormat(), Qt::RichText);
}

TEST(MessagePopup, SuffixMustMatchTheKind)
{
    HelperScope s;
    struct Case {
        const char *text;
        int kind;
        bool shown;
    };
    // The cases share one helper, so their order counts. The refused a.mp4 follows a shown a.PNG
    // and must leave no toast at all: a mismatch also drops the one from before.
    const Case cases[] = {
        {"/x/a.PNG", 1, true},    // suffix lowered
        {"/x/a.mp4", 1, false},   // a recording is no capture
        {"/x/a.mp4", 2, true},
        {"/x/a.avi", 2, true},
        {"/x/report.xlsx", 3, true},
        {"/x/a.tiff", 4, true},
        {"png", 1, true},         // no dot: the whole text is the suffix
        {"/x/a.png", 5, false},   // unknown kind
    };
    for (const Case &c : cases) {
        s.helper.Popup(c.text, c.kind, true, false, 3000, true);
        EXPECT_EQ(s.helper.toastPopup() != nullptr, c.shown) << c.text << " " << c.kind;
    }
    EXPECT_EQ(Model_MsgHelper::titleForKind(5), QString());
}

TEST(MessagePopup, FailureLookAndNotice)
{
    HelperScope s;
    // Kind 0 gives the failure look, in title and text alike; kind 1 further down is the explicit
    // success.
    s.helper.setMsg("it failed", 0, true);
    Widget_Popup *p = s.helper.toastPopup();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTitle()->getStyleIndex(), 3);
    EXPECT_EQ(p->getTitle()->styleSheet(), "background-color:#E43333;");
    EXPECT_TRUE(p->getTitle()->iconLabel()->isHidden());
    EXPECT_EQ(p->textLabel()->text(), "it failed");
    EXPECT_EQ(p->textLabel()->styleSheet(), "color:#E43333;");

    Msg() << "ok now";
    // The toast is reused, so a plain message must undo the red title and style index of the
    // failure before it.
    EXPECT_EQ(s.helper.toastPopup(), p);
    EXPECT_EQ(p->getTitle()->getStyleIndex(), 2);
    EXPECT_EQ(p->getTitle()->styleSheet(), "background-color:#004598;");
    // A plain message may report a refusal: it carries no success tick.
    const QImage tick = QPixmap(ResFun::GetPngResUrlByName("common/CustomDialog/success", true)).toImage();
    // Pictures are compared as QImage, which compares pixels; QPixmap offers no such comparison.
    EXPECT_NE(p->statusLabel()->pixmap(Qt::ReturnByValue).toImage(), tick);
    s.helper.setMsg("saved", 1, true);
    EXPECT_EQ(p->statusLabel()->pixmap(Qt::ReturnByValue).toImage(), tick) << "an explicit success keeps it";

    s.helper.NoticeInfo("Title", "A longer notice", 3, 0);
    // Fetched again, since the notice need not be the same object as the toast before it.
    p = s.helper.toastPopup();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->size(), QSize(400, 200));
    EXPECT_FALSE(p->timer()->isActive());  // stays until closed
    EXPECT_EQ(p->textLabel()->text(), "A longer notice");
}

TEST(MessagePopup, AlarmPointPopupIsSeparateAndCounted)
{
    HelperScope s;
    s.helper.PopAlarmPoint("Motion on CH1", 0, true, false, 3000, true);
    Widget_Popup *a = s.helper.alarmPointPopup();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(s.helper.alarmPointCount(), 1);
    // The alarm popup must not take the toast's place, so the toast is still absent.
    EXPECT_EQ(s.helper.toastPopup(), nullptr);
    s.helper.PopAlarmPoint("Motion on CH2", 0, true, false, 3000, true);
    // A second alarm reuses the open popup, and closing it once brings the count back to 0.
    EXPECT_EQ(s.helper.alarmPointPopup(), a);
    a->closeResponse();
    EXPECT_EQ(s.helper.alarmPointCount(), 0);
    // The suffix rule holds here too: a recording sent as kind 1 is refused, leaving neither a
    // popup nor a count.
    s.helper.PopAlarmPoint("/x/a.mp4", 1, true, false, 3000, true);
    EXPECT_EQ(s.helper.alarmPointPopup(), nullptr);
    EXPECT_EQ(s.helper.alarmPointCount(), 0);
}

TEST(MessagePopup, PictureOpensOnlyForCaptures)
{
    RevealSpy reveal;
    // Used without a helper, as opening the picture depends only on the text and kind set on the
    // popup.
    Widget_Popup p;
    p.setText("/x/a.mp4", 2);
    // Kind 2 is a recording, so a click on its picture does nothing; kind 1 below is handed over
    // once, with its slashes turned.
    p.openFile();
    EXPECT_TRUE(reveal.calls.isEmpty());
    p.setText("C:\\x\\a.jpg", 1);
    p.openFile();
    ASSERT_EQ(reveal.calls.size(), 1);
    EXPECT_EQ(reveal.calls.at(0), qMakePair(1, QString("C:/x/a.jpg")));
}

}  // namespace
