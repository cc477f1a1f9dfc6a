// A page tab's close rules, drag rule, close button and tool tip, and the picture button's three
// slices following the mouse.
#include "base/XmlLanguage.h"
#include "common/ThemeStyleSheet.h"
#include "shell/Model_ServiceLocator.h"
#include "shell/window/BvPushButton.h"
#include "shell/window/BvTab.h"
#include "users/BvSession.h"
#include "users/bvAccountTableModel.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace tabbuttontest {

// A text table whose entry n reads "T<n>", so the home tab (1151) and the alarm panel's tab (4)
// have texts of their own.
class TabTexts : public ::testing::Test
{
protected:
    // A failed ASSERT here makes gtest skip the test body but still run TearDown, so TearDown has
    // to cope with a half-finished setup.
    void SetUp() override
    {
        QFile f(m_dir.path() + QStringLiteral("/texts.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root>";
        // Ids are positions counted from 0, so the table needs at least 1152 entries for id 1151
        // to exist; 1200 gives ids 0 to 1199.
        for (int i = 0; i < 1200; ++i)
            xml += QStringLiteral("<string>T%1</string>").arg(i).toUtf8();
        xml += "</root>";
        f.write(xml);
        f.close();
        InitXmlLanguage(f.fileName());
        // Proves that an id is a zero-based position. Were the lookup off by one, this would read
        // T1150 or T1152, and the tests below would build their home tab from the wrong text.
        ASSERT_EQ(LoadStringFromID(1151), QStringLiteral("T1151"));
        // A model is made only when none is registered, so a non-null m_users also records that
        // this fixture did the registering.
        if (!Model_ServiceLocator::getUsers()) {
            m_users = std::make_unique<bvAccountTableModel>();
            BvSession::setUsers(m_users.get());
        }
    }
    void TearDown() override
    {
        // The registered raw pointer must go before m_users is destroyed with the fixture. A model
        // that was there beforehand is left in place.
        if (m_users)
            BvSession::setUsers(nullptr);
        UnInitXmlLanguage();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<bvAccountTableModel> m_users;
};

TEST_F(TabTexts, HomeTabStaysAlarmTabStaysInItsWindow)
{
    struct Case
    {
        int text;  // 0: a page name of its own
        bool removable;
        bool draggable;
    };
    // The constructor gets the same flags in all three cases, so the text alone makes the
    // difference: "T1151" cannot be closed, "T4" cannot be dragged, and "Log" allows both.
    const Case cases[] = {{1151, false, true}, {4, true, false}, {0, true, true}};
    for (const Case &c : cases) {
        const QString text = c.text ? LoadStringFromID(c.text) : QStringLiteral("Log");
        BvTab tab(QString(), QString(), text, nullptr, true, true);
        QSignalSpy removes(&tab, &BvTab::removeTab);
        EXPECT_EQ(tab.dragEnable(), c.draggable) << text.toStdString();
        tab.closeButton()->click();
        // The spy is never cleared, so counts add up over both ways of closing: a removable tab
        // reaches 1 after the click and 2 after the user change, while the home tab stays at 0.
        EXPECT_EQ(removes.count(), c.removable ? 1 : 0) << text.toStdString() << " close click";
        // A change of the current user asks every tab but the home tab to close.
        emit Model_ServiceLocator::getUsers()->curUserChangeSingal();
        EXPECT_EQ(removes.count(), c.removable ? 2 : 0) << text.toStdString() << " user change";
        if (c.removable) {
            // The signal carries the tab itself, which tells a receiver which one to remove. For
            // the home tab the spy's list is empty, so reading entry 0 there would be out of
            // range.
            EXPECT_EQ(removes.at(0).at(0).value<BvTab *>(), &tab);
        }
    }
}

TEST_F(TabTexts, CloseButtonAndToolTipFollowTheMouse)
{
    QWidget strip;
    strip.resize(400, 56);
    // isVisible() is true only when all ancestors are shown too, so without this the close button
    // would count as hidden whatever the tab did.
    strip.show();
    for (bool closable : {true, false}) {
        for (const QString &text : {QStringLiteral("Log"), QString()}) {
            const std::string what = (closable ? "closable " : "fixed ") + text.toStdString();
            BvTab tab(QString(), QString(), text, &strip, closable, true);
            tab.setGeometry(10, 0, 120, 56);
            tab.show();
            // The tool tip is shared by the whole application, so one left by the previous round
            // could satisfy or spoil the check below.
            QToolTip::showText(QPoint(), QString());  // no tip left from before
            // The event goes straight to the tab and the real pointer does not move, so the result
            // does not depend on where the pointer is. sendEvent returns after the event is
            // handled, which lets the checks follow at once.
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(&tab, &enter);
            EXPECT_EQ(tab.closeButton()->isVisible(), closable) << what;
            EXPECT_EQ(tab.status(), BvTab::Hover) << what;
            EXPECT_EQ(QToolTip::text(), text) << what;
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&tab, &press);
            EXPECT_EQ(tab.closeButton()->isVisible(), closable) << what;
            // buttons() describes the state after the event, so a release of the last held button
            // carries NoButton, while the press above carries LeftButton in both places.
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&tab, &release);
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(&tab, &leave);
            EXPECT_FALSE(tab.closeButton()->isVisible()) << what;
            EXPECT_EQ(tab.status(), BvTab::Selected) << what << ": the pressed tab stays the current one";
            QToolTip::showText(QPoint(), QString());
        }
    }
}

// A disabled tab ignores the mouse: no press, no hover look, no close button, no tip.
TEST_F(TabTexts, DisabledTabIgnoresTheMouse)
{
    QWidget strip;
    strip.resize(400, 56);
    strip.show();
    BvTab tab(QString(), QString(), QStringLiteral("Log"), &strip, true, true);
    tab.setGeometry(10, 0, 120, 56);
    tab.show();
    // QWidget drops mouse presses for a disabled widget but still delivers Enter, so the hover
    // look, close button and tip are separate matters from the press.
    tab.setEnabled(false);
    QSignalSpy presses(&tab, &BvTab::presseTab);
    QToolTip::showText(QPoint(), QString());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&tab, &enter);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&tab, &press);
    EXPECT_EQ(presses.count(), 0);
    EXPECT_FALSE(tab.mousePressed());
    EXPECT_FALSE(tab.closeButton()->isVisible());
    EXPECT_EQ(tab.status(), BvTab::Disabled);
    EXPECT_TRUE(QToolTip::text().isEmpty());
}

// A strip of three 20 × 20 slices: red normal, green hover, blue pressed.
QString writeStrip(const QTemporaryDir &dir)
{
    // A new QImage has uninitialised pixels; the three 20 px fills cover its full 60 px width, so
    // no stray colour remains.
    QImage strip(60, 20, QImage::Format_ARGB32);
    QPainter p(&strip);
    p.fillRect(0, 0, 20, 20, Qt::red);
    p.fillRect(20, 0, 20, 20, Qt::green);
    p.fillRect(40, 0, 20, 20, Qt::blue);
    // Painting must be finished before the image is written to disk.
    p.end();
    const QString path = dir.path() + QStringLiteral("/strip.png");
    // An empty path reports a failed save, which the caller asserts on.
    return strip.save(path) ? path : QString();
}

// grab() renders the widget into a pixmap, so the colour is what the button would paint. For a 20
// × 20 button the pixel read is (10, 10).
QColor centre(QWidget *w) { return w->grab().toImage().pixelColor(w->width() / 2, w->height() / 2); }
// The outermost pixel exposes a slice drawn too small or shifted, which the centre pixel alone
// would miss.
QColor corner(QWidget *w) { return w->grab().toImage().pixelColor(0, 0); }

TEST(BvPushButton, SlicesFollowEnterPressReleaseAndLeave)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    QTemporaryDir dir;
    const QString path = writeStrip(dir);
    ASSERT_FALSE(path.isEmpty());
    QWidget parent;
    BvPushButton button(&parent);
    // The second argument is the number of slices: 60 px / 3 = 20 px, and the button takes the
    // size of one slice.
    button.setResName(path, 3);
    EXPECT_EQ(button.size(), QSize(20, 20));
    EXPECT_EQ(button.sliceSize(), QSize(20, 20));
    parent.show();
    QApplication::processEvents();  // the state machine starts from the event loop
    EXPECT_EQ(centre(&button), QColor(Qt::red));

    struct Step
    {
        QEvent::Type event;
        QColor shown;
    };
    // Leaving while pressed keeps the pressed slice: only a release goes back to hover.
    const Step steps[] = {{QEvent::Enter, Qt::green},
                          {QEvent::MouseButtonPress, Qt::blue},
                          {QEvent::Leave, Qt::blue},
                          {QEvent::MouseButtonRelease, Qt::green},
                          {QEvent::Leave, Qt::red}};
    // The steps share one button and build on each other: Leave shows blue while the button is
    // held but red once it has been released, so their order matters.
    for (const Step &s : steps) {
        if (s.event == QEvent::MouseButtonPress || s.event == QEvent::MouseButtonRelease) {
            QMouseEvent e(s.event, QPointF(5, 5), Qt::LeftButton,
                          s.event == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&button, &e);
        } else {
            QEvent e(s.event);
            QApplication::sendEvent(&button, &e);
        }
        // Lets pending state changes and repaints run before the pixels are read.
        QApplication::processEvents();
        EXPECT_EQ(centre(&button), s.shown) << "after event " << s.event;
        EXPECT_EQ(corner(&button), s.shown) << "after event " << s.event << ": the slice fills the button";
    }
}

// Without a picture the button draws no background of its own: what lies under it shows.
TEST(BvPushButton, BackgroundIsTransparent)
{
    QWidget parent;
    parent.resize(60, 40);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(200, 30, 30));
    parent.setPalette(pal);
    parent.setAutoFillBackground(true);
    BvPushButton button(&parent);
    button.setGeometry(10, 10, 40, 20);
    parent.show();
    QApplication::processEvents();
    // The parent is grabbed together with its child. The pixel is the button's centre in parent
    // coordinates: x = 10 + 40 / 2 = 30 and y = 10 + 20 / 2 = 20.
    EXPECT_EQ(parent.grab().toImage().pixelColor(30, 20), QColor(200, 30, 30));
}

}  // namespace tabbuttontest
