#include "aisearch/BvFaceID.h"
#include "alarm/Dialog_Alarm.h"
#include "alarm/Widget_StatusBar.h"
#include "attendancerules/BvHolidayCalendar.h"
#include "emap/widget_emap_thumbnails_preview.h"
#include "face/BvFaceAlarmReport.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "common/NodeTestServices.h"
#include "common/ShowsPicture.h"
#include "common/ThemeStyleSheet.h"
#include "localrecordpage/bvLocalRecordSchedule.h"
#include "playback/Widget_Playback.h"
#include "preview/BvPreview.h"
#include "preview/LivePageServices.h"
#include "sdkwrapper/devBase.h"
#include "settingspages/Widget_Config.h"
#include "shell/BvDockWidget.h"
#include "shell/MainWindow.h"
#include "shell/Model_ServiceLocator.h"
#include "shell/window/BvCloseFlash.h"
#include "shell/window/BvHomepage.h"
#include "shell/window/TitleBar.h"
#include "userpages/Widget_Account_Table.h"
#include "userpages/Widget_Account_Lock.h"
#include "users/BvUserLog.h"
#include "videowindow/BvVideoScreen.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoWallPage.h"
#include "widgets/calendar/BvCalendar.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Widget_Popup.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace mainwindowtest_fixtures {
struct MainWindowFixture : ::testing::Test
{
    MainWindowFixture()
    {
        Model_ServiceLocator::bv_nLoginType = 0;
        BvWindBase::m_pPages.clear();
        window.reset(new MainWindow);
    }
    ~MainWindowFixture() override
    {
        window.reset();
        MainWindow::s_closeTrace = nullptr;
        MainWindow::s_closeFlashSetup = nullptr;
    }
    int pagesNamed(const QString &name) const
    {
        int n = 0;
        for (QWidget *p : BvWindBase::m_pPages)
            n += p->objectName() == name ? 1 : 0;
        return n;
    }
    std::unique_ptr<MainWindow> window;
};
}  // namespace mainwindowtest_fixtures

using namespace mainwindowtest_fixtures;

using MainWindowPages = MainWindowFixture;

TEST_F(MainWindowPages, HomePageFirstAndEveryPageIdOpens)
{
    ASSERT_NE(window->homePage(), nullptr);
    EXPECT_EQ(window->titleBar()->count(), 1);
    for (int id = 0; id <= 21; ++id)
        window->openSubWindow(id, true);
    // 21 pages (id 14 has none) plus the home tab.
    EXPECT_EQ(window->titleBar()->count(), 22);
    for (int id : {-1, 14, 22}) {
        window->openSubWindow(id, true);
        EXPECT_EQ(window->titleBar()->count(), 22) << id;
    }
}

TEST_F(MainWindowPages, OpeningTwiceSelectsTheOpenPage)
{
    window->openSubWindow(3, true);
    window->openSubWindow(11, true);
    window->openSubWindow(3, true);
    EXPECT_EQ(pagesNamed(QStringLiteral("Local_Log")), 1);
    EXPECT_EQ(window->getCurrentWidget()->objectName(), QStringLiteral("Local_Log"));
}

TEST_F(MainWindowPages, LargeHomeButtonsKeepTheTitleBarInsideANarrowWindow)
{
    window->show();
    // 1400 high gives 255-pixel buttons: the five of the configuration row shown without a
    // logged-in user are wider than the smallest window.
    window->homePage()->resizeBtnsRsp(1400);
    QApplication::processEvents();
    window->resize(1062, 1024);
    QApplication::processEvents();
    // The page area scrolls nowhere: a wider page would stretch the title bar past the window
    // edge and cut off its right-hand buttons.
    TitleBar *bar = window->titleBar();
    EXPECT_LE(bar->mapTo(window.get(), QPoint(bar->width(), 0)).x(), window->width());
}

TEST_F(MainWindowPages, PagesEndAboveTheCollapsedAlarmBar)
{
    window->openSubWindow(3, true);  // a page with no minimum height of its own
    window->resize(1280, 800);
    window->show();
    QApplication::processEvents();
    auto *dock = window->findChild<BvDockWidget *>(QStringLiteral("alarm"));
    ASSERT_NE(dock, nullptr);
    QWidget *page = window->getCurrentWidget();
    const int pageBottom = page->mapTo(window.get(), QPoint(0, page->height() - 1)).y();
    EXPECT_LT(pageBottom, dock->geometry().top());
}

TEST_F(MainWindowPages, BuiltPagesOpenTheirOwnWidgets)
{
    window->openSubWindow(11, true);
    EXPECT_NE(qobject_cast<Widget_Config *>(window->getCurrentWidget()), nullptr);
    window->openSubWindow(9, true);
    EXPECT_NE(qobject_cast<Widget_Account_Table *>(window->getCurrentWidget()), nullptr);
    window->openSubWindow(11, true);
    EXPECT_EQ(pagesNamed(QStringLiteral("System_Config")), 1);
}

// The two pages whose tiles no edition shows still open as their rows say: page 5 is the face
// search with no device chosen, page 12 a plain empty page with nothing of its own on it.
TEST_F(MainWindowPages, PagesWithoutATileOpenTheirOwnPage)
{
    window->openSubWindow(5, true);
    auto *face = qobject_cast<BvFaceID *>(window->getCurrentWidget());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->objectName(), QStringLiteral("Face_ID"));
    EXPECT_EQ(window->titleBar()->getText(window->titleBar()->currentIndex()), LoadStringFromID(651));

    window->openSubWindow(12, true);
    QWidget *page = window->getCurrentWidget();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), QStringLiteral("Intelligent_Search"));
    EXPECT_EQ(page->metaObject(), &QWidget::staticMetaObject);
    EXPECT_TRUE(page->findChildren<QWidget *>().isEmpty());
}

// The alarm bar's pop-up switch shows once the start-up wait is over.
TEST_F(MainWindowPages, ThePopupSwitchShowsAfterTheStartupWait)
{
    ASSERT_NE(window->alarmBar(), nullptr);
    EXPECT_TRUE(window->alarmBar()->popupButton()->isHidden());
    window->onShowctrl();
    EXPECT_FALSE(window->alarmBar()->popupButton()->isHidden());
}

TEST_F(MainWindowPages, LiveViewOpensUpToFourTimes)
{
    window->openSubWindow(0, true);
    window->openSubWindow(0, true);  // brings the main window's live view forward
    EXPECT_EQ(pagesNamed(QStringLiteral("Mainview")), 1);
    for (int i = 0; i < 5; ++i)
        window->openSubWindow(0, false);
    EXPECT_EQ(pagesNamed(QStringLiteral("Mainview")), 4);
}

// The live page comes from its module's descriptor and reaches beyond its module through the
// shell's page host: a group's remote playback opens that page, and a window's talk waits while
// the page talks to a whole device.
TEST_F(MainWindowPages, TheLivePageReachesOtherPagesThroughTheHost)
{
    Model_ServiceLocator::m_hMainWnd = window.get();
    window->openSubWindow(0, true);
    BvPreview *live = nullptr;
    for (QWidget *p : BvWindBase::m_pPages) {
        if (auto *page = qobject_cast<BvPreview *>(p))
            live = page;
    }
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(pagesNamed(QStringLiteral("Remote_PlayBack")), 0);
    live->services().playbackGroup(nullptr);
    EXPECT_EQ(pagesNamed(QStringLiteral("Remote_PlayBack")), 1);
    Model_ServiceLocator::m_hMainWnd = nullptr;

    VideoWallPage *wallPage = live->videoScreen()->page();
    ASSERT_EQ(wallPage, live);
    BvPreview::s_bOpenDevTalk = true;
    EXPECT_TRUE(wallPage->deviceTalkOpen());
    BvPreview::s_bOpenDevTalk = false;
    EXPECT_FALSE(wallPage->deviceTalkOpen());
}

// The local-file player is no dialog that holds the alarm pop-ups back while it shows.
TEST_F(MainWindowPages, TheLocalPlayerDoesNotCountAsAnOpenDialog)
{
    ASSERT_FALSE(Dialog_Base::countedFrameShown());
    MainWindow::OpenLocalPlayer();
    ASSERT_TRUE(MainWindow::m_LocalVideoPlay && MainWindow::m_LocalVideoPlay->isVisible());
    EXPECT_FALSE(Dialog_Base::countedFrameShown());
    MainWindow::m_LocalVideoPlay->hide();
}

// The remote playback page of a normal login also keeps the alarm dock shut while its smart
// playback runs.
TEST_F(MainWindowPages, SmartPlaybackKeepsTheAlarmDockShut)
{
    window->openSubWindow(1, true);
    Widget_Playback *page = nullptr;
    for (QWidget *p : BvWindBase::m_pPages)
        if (auto *playback = qobject_cast<Widget_Playback *>(p))
            page = playback;
    ASSERT_NE(page, nullptr);
    QSignalSpy opened(window->alarmBar(), &Widget_StatusBar::AlarmClicked);
    emit page->smartPlayBackSig(true);
    window->alarmBar()->btnAlarmClicked();
    EXPECT_EQ(opened.count(), 0);
    emit page->smartPlayBackSig(false);
    window->alarmBar()->btnAlarmClicked();
    EXPECT_EQ(opened.count(), 1);
}

// A login straight to one device shows that device's fixed pages, the live view first, and no
// home page.
TEST(MainWindowSingleDevice, LiveViewAndSettingsWithTheLiveViewCurrent)
{
    Model_ServiceLocator::bv_nLoginType = 1;
    BvWindBase::m_pPages.clear();
    {
        MainWindow window;
        EXPECT_EQ(window.homePage(), nullptr);
        // Live view, settings and the device's configuration window.
        ASSERT_EQ(window.titleBar()->count(), 3);
        EXPECT_NE(window.findChild<QWidget *>(QStringLiteral("Remote_Setting")), nullptr);
        EXPECT_EQ(window.getCurrentWidget()->objectName(), QStringLiteral("Mainview"));
        EXPECT_EQ(window.titleBar()->currentIndex(), 0);
        EXPECT_NE(qobject_cast<Widget_Config *>(window.pageStack()->widget(1)), nullptr);
    }
    Model_ServiceLocator::bv_nLoginType = 0;
    BvWindBase::m_pPages.clear();
}

// The device's capability record decides the remote playback tab: a camera offers it only with
// its SD card; in the compact edition the page is reached there in its compact layout.
TEST(MainWindowSingleDevice, RemotePlaybackTabFollowsTheCamerasSdCard)
{
    struct Case
    {
        const char *what;
        int devType;
        int controlBit;
        bool tab;
    };
    const Case cases[] = {
        {"camera with an SD card", 4, 0x4, true},
        {"camera without one", 4, 0x3, false},
        {"recorder", 1, 0, true},
        {"device not logged in yet, no record", 4, -1, false},
    };
    const auto savedEdition = bvtest::nodeServices().editionFlagFn;
    bvtest::nodeServices().editionFlagFn = [](int flag) { return flag == 2; };
    Model_ServiceLocator::bv_nLoginType = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BvWindBase::m_pPages.clear();
        Model_ServiceLocator locator;
        locator.reSetDevLogin();
        DeviceIteminfo *dev = Model_ServiceLocator::getDevForDevLogin();
        ASSERT_NE(dev, nullptr);
        if (c.controlBit >= 0) {
            dev->CreateConnection();  // as a login does: it makes the record
            ASSERT_NE(dev->paramWrap(), nullptr);
            QJsonObject reply{{"ControlBit", c.controlBit}};
            dev->paramWrap()->init(c.devType, reply, 0, false);
        }
        MainWindow window;
        Widget_Playback *page = window.singleDevicePlayback();
        if (!c.tab) {
            EXPECT_EQ(page, nullptr);
            EXPECT_EQ(window.titleBar()->count(), 3);
            continue;
        }
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(window.titleBar()->count(), 4);
        EXPECT_EQ(page->objectName(), QStringLiteral("Remote_PlayBack"));
        // The tabs in their order: live view, settings, the device's web page, playback last.
        QStringList order;
        for (int i = 0; i < window.pageStack()->count(); ++i)
            order << window.pageStack()->widget(i)->objectName();
        EXPECT_EQ(order, QStringList({"Mainview", "System_Config", "Remote_Setting", "Remote_PlayBack"}));
        EXPECT_EQ(window.titleBar()->currentIndex(), 0);  // the live view stays first and current
        EXPECT_TRUE(page->isCompactLayout());

        const int tab = window.titleBar()->indexOfData(QVariant::fromValue<void *>(page));
        ASSERT_GE(tab, 1);
        EXPECT_EQ(window.titleBar()->getText(tab), LoadStringFromID(216));
        EXPECT_EQ(window.titleBar()->getIconStr(tab).contains(QStringLiteral("RemotePBTab")), true);
        window.setWidget(tab);
        EXPECT_EQ(window.getCurrentWidget(), page);
        // Smart playback keeps the alarm dock shut until it ends.
        QSignalSpy opened(window.alarmBar(), &Widget_StatusBar::AlarmClicked);
        emit page->smartPlayBackSig(true);
        window.alarmBar()->btnAlarmClicked();
        EXPECT_EQ(opened.count(), 0);
        emit page->smartPlayBackSig(false);
        window.alarmBar()->btnAlarmClicked();
        EXPECT_EQ(opened.count(), 1);
        window.setWidget(0);  // back on the live view, the playback is stopped
        EXPECT_EQ(window.getCurrentWidget()->objectName(), QStringLiteral("Mainview"));
    }
    Model_ServiceLocator::bv_nLoginType = 0;
    bvtest::nodeServices().editionFlagFn = savedEdition;
    BvWindBase::m_pPages.clear();
}

// A device login: collapsing, expanding and maximising the alarm bar tell the alarm list to hide
// the alarm kinds that the device has not got.
TEST(MainWindowSingleDevice, AlarmBarHidesTheAlarmKindsTheDeviceLacks)
{
    struct Case
    {
        const char *what;
        QJsonObject reply;
        bool hideIo;
        bool hidePir;
    };
    const Case cases[] = {
        {"neither I/O nor PIR", QJsonObject{}, true, true},
        {"PIR only", QJsonObject{{"PageControl2", 1 << 12}}, true, false},
        {"both", QJsonObject{{"PageControl2", 1 << 12}, {"AlarmInNum", 2}}, false, false},
    };
    const auto savedEdition = bvtest::nodeServices().editionFlagFn;
    bvtest::nodeServices().editionFlagFn = [](int) { return false; };
    Model_ServiceLocator::bv_nLoginType = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BvWindBase::m_pPages.clear();
        Model_ServiceLocator locator;
        locator.reSetDevLogin();
        DeviceIteminfo *dev = Model_ServiceLocator::getDevForDevLogin();
        ASSERT_NE(dev, nullptr);
        dev->CreateConnection();
        ASSERT_NE(dev->paramWrap(), nullptr);
        QJsonObject reply = c.reply;
        dev->paramWrap()->init(1, reply, 0, false);
        MainWindow window;
        QSignalSpy io(&window, &MainWindow::HideIoAlarm);
        QSignalSpy pir(&window, &MainWindow::HidePirAlarm);
        window.btnHideClicked(true);
        window.btnHideClicked(false);
        window.btnMaxClicked();
        EXPECT_EQ(io.count(), c.hideIo ? 3 : 0);
        EXPECT_EQ(pir.count(), c.hidePir ? 3 : 0);
    }
    Model_ServiceLocator::bv_nLoginType = 0;
    bvtest::nodeServices().editionFlagFn = savedEdition;
    BvWindBase::m_pPages.clear();
}

// Single-device close (also the log-out): the pages stop their videos and the device logs out
// before the databases go, so no playback session outlives the window into the libraries'
// release.
TEST(MainWindowSingleDevice, CloseStopsThePagesAndLogsTheDeviceOut)
{
    Model_ServiceLocator::bv_nLoginType = 1;
    BvWindBase::m_pPages.clear();
    {
        Model_ServiceLocator locator;
        locator.reSetDevLogin();
        DeviceIteminfo *dev = Model_ServiceLocator::getDevForDevLogin();
        ASSERT_NE(dev, nullptr);
        QStringList steps;
        MainWindow::s_closeTrace = [&steps](const QString &s) { steps << s; };
        MainWindow window;
        window.show();
        QSignalSpy logouts(dev, &DeviceIteminfo::DevLogout);
        window.closeWindowRespone();
        EXPECT_EQ(logouts.count(), 1);
        EXPECT_EQ(steps, QStringList({"stop alarm timers", "close pages", "log out device", "release databases",
                                      "stop face files"}));
        EXPECT_FALSE(window.isVisible());
        MainWindow::s_closeTrace = nullptr;
    }
    Model_ServiceLocator::bv_nLoginType = 0;
    BvWindBase::m_pPages.clear();
}

namespace {
// Counts the P2P network status events that reach a window.
struct P2PStatusCounter : QObject
{
    int seen = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        seen += int(e->type()) == 1051;
        return false;
    }
};
}  // namespace

TEST_F(MainWindowPages, TheWindowReceivesTheP2PNetworkStatusWhileItLives)
{
    P2PStatusCounter counter;
    window->installEventFilter(&counter);
    devBase::P2PNetStatusCallback("connecting", nullptr);
    devBase::P2PNetStatusCallback("success", nullptr);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter.seen, 2);
    window->removeEventFilter(&counter);
    window.reset();
    // Gone with the window: a later status goes nowhere.
    devBase::P2PNetStatusCallback("success", nullptr);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter.seen, 2);
}

TEST_F(MainWindowPages, PlaceholderPicturesDiffer)
{
    EXPECT_NE(window->getImage(0), window->getImage(1));
}

TEST_F(MainWindowPages, LockDisablesHotKeysAndHomeButtons)
{
    QSignalSpy spy(window.get(), &BvWindBase::MAXWindowHotKeyReq);
    QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(spy.count(), 1);  // default binding: Ctrl+A maximises
    QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(spy.count(), 1);
    window->LockResponse();
    QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(spy.count(), 1);
    window->UnlockResponse();
}

TEST_F(MainWindowPages, LockAndUnlockWriteOneLogRowEach)
{
    QList<BvUserLog::Row> rows;
    BvUserLog::setWriter([&rows](BvUserLog::Row row, const QString &) { rows.append(row); });
    const std::unique_ptr<void, void (*)(void *)> dropWriter(&rows, [](void *) { BvUserLog::setWriter(nullptr); });
    QSignalSpy hotKey(window.get(), &BvWindBase::MAXWindowHotKeyReq);

    emit window->titleBar()->lockApp();
    EXPECT_EQ(rows, QList<BvUserLog::Row>{BvUserLog::Row::Lock});
    QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(hotKey.count(), 0);

    // The strip writes its unlock row before it tells the windows; the main window adds none.
    BvUserLog::Unlock();
    emit window->lockWidget()->UnlockApp();
    EXPECT_EQ(rows, (QList<BvUserLog::Row>{BvUserLog::Row::Lock, BvUserLog::Row::Unlock}));
    QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(hotKey.count(), 1);
}

TEST_F(MainWindowPages, AlarmBarCollapseExpandAndTab)
{
    window->resize(1300, 900);
    // The pages end above the docked bar and above the opened list (neither hides their bottom
    // rows); a tab of its own leaves them the whole height.
    const auto pagesBottom = [&] { return window->layout()->contentsMargins().bottom(); };
    window->btnHideClicked(true);
    EXPECT_EQ(window->alarmDock()->height(), 30);
    EXPECT_TRUE(window->alarmList()->isHidden());
    EXPECT_EQ(pagesBottom(), 31);
    window->btnHideClicked(false);
    EXPECT_EQ(window->alarmDock()->height(), 230);
    EXPECT_FALSE(window->alarmList()->isHidden());
    EXPECT_EQ(pagesBottom(), 231);
    window->btnMaxClicked();
    EXPECT_GE(window->pageStack()->indexOf(window->alarmDock()), 0);
    EXPECT_EQ(pagesBottom(), 1);
    // Closing the alarm tab docks the panel again.
    window->closePage(window->alarmDock());
    EXPECT_LT(window->pageStack()->indexOf(window->alarmDock()), 0);
    EXPECT_EQ(window->alarmDock()->parentWidget(), window.get());
    EXPECT_EQ(pagesBottom(), 1 + window->alarmDock()->height());
}

TEST_F(MainWindowPages, TheUrgentBarCoversNoControlOfThePageAndNoToastCoversIt)
{
    // A page whose controls sit in its bottom-right corner, as Local Recording's Start and Stop
    // and the topology's zoom buttons do.
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->addStretch();
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *start = new QPushButton(QStringLiteral("Start"), page);
    auto *stop = new QPushButton(QStringLiteral("Stop"), page);
    row->addWidget(start);
    row->addWidget(stop);
    row->setContentsMargins(0, 0, 0, 0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(row);
    window->pageStack()->addWidget(page);
    window->pageStack()->setCurrentWidget(page);
    window->resize(1366, 768);
    window->show();
    QWidget *urgent = BvWindBase::Alarmdialog;
    ASSERT_NE(urgent, nullptr);
    const auto inWindow = [&](QWidget *w) { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); };
    const auto uncovered = [&] {
        QCoreApplication::processEvents();
        return !inWindow(start).intersects(urgent->geometry()) && !inWindow(stop).intersects(urgent->geometry());
    };

    for (const bool open : {false, true}) {
        window->btnHideClicked(!open);
        urgent->show();
        EXPECT_TRUE(uncovered()) << "list open " << open;
        // Still in the corner just above the dock.
        EXPECT_EQ(urgent->geometry().right(), window->width() - 1);
        EXPECT_LE(urgent->geometry().bottom(), window->alarmDock()->geometry().top());
        EXPECT_GE(urgent->geometry().bottom(), window->alarmDock()->geometry().top() - 2);
        // A toast in the screen's corner is lifted above the bar instead of lying over it.
        const QRect bar(urgent->mapToGlobal(QPoint(0, 0)), urgent->size());
        ASSERT_TRUE(Widget_Popup::keepClear());
        EXPECT_EQ(Widget_Popup::keepClear()(), bar);
        const QSize toast(220, 165);
        const QPoint lifted = Widget_Popup::clearOf(bar.bottomRight() - QPoint(100, 100), toast, bar);
        EXPECT_FALSE(QRect(lifted, toast).intersects(bar));
        EXPECT_EQ(lifted.y() + toast.height(), bar.top());
        urgent->hide();
        QCoreApplication::processEvents();
        EXPECT_EQ(window->layout()->contentsMargins().bottom(), 1 + window->alarmDock()->height());
        EXPECT_TRUE(Widget_Popup::keepClear()().isEmpty());
    }
    // Far from the bar a toast keeps its corner.
    EXPECT_EQ(Widget_Popup::clearOf(QPoint(5, 5), QSize(220, 165), QRect(900, 700, 252, 32)), QPoint(5, 5));

    // With the list a tab of its own the bar goes to the bottom edge, not up to the tab strip.
    window->btnMaxClicked();
    urgent->show();
    QCoreApplication::processEvents();
    EXPECT_GE(urgent->geometry().top(), window->height() - urgent->height() - 1);
    urgent->hide();
    window->closePage(window->alarmDock());
    window->pageStack()->removeWidget(page);
    delete page;
}

TEST_F(MainWindowPages, TheTallestPageDoesNotPushTheShownOneUnderTheAlarmList)
{
    // A page whose content needs more height than 1366 x 768 leaves with the list open; the shown
    // page must still end above the list, where its bottom row (Local Recording's Start and Stop)
    // can be reached.
    auto *tall = new QWidget;
    auto *column = new QVBoxLayout(tall);
    column->addSpacerItem(new QSpacerItem(10, 700, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *shown = new QWidget;
    window->pageStack()->addWidget(tall);
    window->pageStack()->addWidget(shown);
    window->pageStack()->setCurrentWidget(shown);
    window->resize(1366, 768);
    window->show();
    window->btnHideClicked(false);
    QCoreApplication::processEvents();
    const int dockTop = window->alarmDock()->geometry().top();
    EXPECT_LE(shown->mapTo(window.get(), QPoint(0, shown->height())).y(), dockTop);
    EXPECT_GT(shown->height(), 0);
    window->pageStack()->removeWidget(tall);
    window->pageStack()->removeWidget(shown);
    delete tall;
    delete shown;
}

TEST_F(MainWindowPages, APageWhoseHeightFollowsItsWidthStaysAboveTheAlarmList)
{
    // A page whose content asks for a height by its width (rows of cards, wrapped text: the
    // attendance scene) more than 1366 x 768 leaves with the list open. Neither that page nor
    // another one shown beside it may reach under the list; the page lays itself out in the
    // height it is given.
    const struct {
        const char *name;
        bool tallShown;
    } cases[] = {{"the tall page hidden", false}, {"the tall page shown", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *tall = new QWidget;
        auto *column = new QVBoxLayout(tall);
        QStringList lines;
        for (int i = 0; i < 80; ++i)
            lines << QStringLiteral("line %1").arg(i);
        auto *text = new QLabel(lines.join(QLatin1Char('\n')), tall);
        text->setWordWrap(true);
        column->addWidget(text);
        auto *bottom = new QPushButton(QStringLiteral("bottom"), tall);
        column->addWidget(bottom);
        ASSERT_TRUE(tall->hasHeightForWidth());
        auto *other = new QWidget;
        window->pageStack()->addWidget(tall);
        window->pageStack()->addWidget(other);
        QWidget *shown = c.tallShown ? tall : other;
        window->pageStack()->setCurrentWidget(shown);
        window->resize(1366, 768);
        window->show();
        window->btnHideClicked(false);
        QCoreApplication::processEvents();
        const int dockTop = window->alarmDock()->geometry().top();
        EXPECT_LE(shown->mapTo(window.get(), QPoint(0, shown->height())).y(), dockTop);
        EXPECT_GT(shown->height(), 0);
        if (c.tallShown) {
            EXPECT_LE(bottom->mapTo(window.get(), QPoint(0, bottom->height())).y(), dockTop);
        }
        window->pageStack()->removeWidget(tall);
        window->pageStack()->removeWidget(other);
        delete tall;
        delete other;
    }
}

// A page that holds settings, as the e-map and the face configuration window do.
class SavingPage : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    Q_INVOKABLE void savedata() { ++saved; }
    int saved = 0;
};

TEST_F(MainWindowPages, ClosePathRunsInOrderAndEndsWithinTheBoundedWait)
{
    QStringList steps;
    MainWindow::s_closeTrace = [&steps](const QString &s) { steps << s; };
    MainWindow::s_closeFlashSetup = [](BvCloseFlash *flash) {
        flash->setProbes({[] { return true; }});  // a worker that never ends
        flash->setTimes(100, 600);
    };
    window->openSubWindow(3, true);
    window->show();
    // A window of its own, as a device's configuration window is: it closes with the client.
    QWidget ownWindow;
    ownWindow.show();
    // Its settings are written in the close path, before the databases are released; so are
    // those of a page dragged into a window of its own.
    auto *settings = new SavingPage(window.get());
    auto *detached = new BvWindBase(nullptr, true);
    window->windows().append(detached);
    auto *detachedSettings = new SavingPage(detached);
    detachedSettings->setObjectName(QStringLiteral("Face_Config"));
    detached->addTab(detachedSettings, QStringLiteral("AI"));
    BvWindBase::m_pPages.append(detachedSettings);
    window->closeWindowRespone();
    EXPECT_EQ(detachedSettings->saved, 1);
    EXPECT_FALSE(ownWindow.isVisible());
    EXPECT_FALSE(window->askBeforeClose());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 10000));
    const QStringList expected = {"stop alarm timers", "stop recordings", "write record indexes",
                                  "save switch events", "close pages", "stop face files", "save window status",
                                  "show closing screen", "log out devices", "stop alarm pictures",
                                  "release databases", "close windows"};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(settings->saved, 1);
    delete detached;
}

// The alarm bar drives the dock: 30 px collapsed, 230 px open; maximise puts the panel into a
// tab and restore docks it again as it was; the hot keys go through the bar, so a smart search
// refuses the maximise there too.
TEST_F(MainWindowPages, AlarmBarOpensCollapsesAndMaximisesTheAlarmDock)
{
    window->resize(1280, 800);
    window->show();
    QApplication::processEvents();
    auto *dock = window->findChild<BvDockWidget *>(QStringLiteral("alarm"));
    Widget_StatusBar *bar = window->alarmBar();
    ASSERT_TRUE(dock && bar);
    EXPECT_EQ(dock->height(), 30);
    EXPECT_TRUE(bar->isHide());
    bar->btnAlarmClicked();
    EXPECT_EQ(dock->height(), 230);
    EXPECT_FALSE(window->alarmList()->isHidden());
    EXPECT_EQ(dock->geometry().bottom(), window->height() - 1);
    bar->btnHideClicked();
    EXPECT_EQ(dock->height(), 30);

    bar->smartPalyBackResp(true);
    const int tabs = window->titleBar()->count();
    window->SwitchFunc(4);
    EXPECT_EQ(window->titleBar()->count(), tabs) << "refused during a smart search";
    bar->smartPalyBackResp(false);
    window->SwitchFunc(4);
    EXPECT_EQ(window->titleBar()->count(), tabs + 1);
    EXPECT_TRUE(bar->isTabMode());
    bar->btnAlarmClicked();
    EXPECT_TRUE(bar->isHide()) << "in the tab the alarm button only shows the alarm page";
    emit bar->RestoreClicked();
    QApplication::processEvents();
    EXPECT_EQ(window->titleBar()->count(), tabs);
    EXPECT_FALSE(bar->isTabMode());
    EXPECT_EQ(dock->height(), 30) << "docked again as the bar says: collapsed";

    const bool sound = bar->isSoundOn();
    window->SwitchFunc(9);
    EXPECT_EQ(bar->isSoundOn(), !sound);
    window->SwitchFunc(9);
    EXPECT_EQ(bar->isSoundOn(), sound);
}


// Under the application's theme, whose buttons are padded for text, every button a page shows
// with a picture and no text shows its picture: a button no wider than its picture and the
// general padding leave none of it.
TEST_F(MainWindowPages, EveryShownPictureButtonShowsItsPicture)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    // The local recording page asks for a save folder when it first shows without one.
    const auto prompt = bvLocalRecordSchedule::pathPrompt();
    bvLocalRecordSchedule::pathPrompt() = nullptr;
    window->resize(1600, 1000);
    window->show();
    int checked = 0;
    for (int id = 0; id <= 21; ++id) {
        window->openSubWindow(id, true);
        QApplication::processEvents();
        QWidget *page = window->getCurrentWidget();
        if (!page)
            continue;
        for (QAbstractButton *b : page->findChildren<QAbstractButton *>()) {
            if (!b->isVisible() || !b->text().isEmpty() || b->icon().isNull())
                continue;
            EXPECT_TRUE(bvtest::drawsIcon(b)) << "page " << id << " " << page->objectName().toStdString() << " "
                                              << b->objectName().toStdString() << " " << b->width() << "x"
                                              << b->height();
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);  // the pages were shown at all
    bvLocalRecordSchedule::pathPrompt() = prompt;
}

// A tool button that shows its picture alone and is hardly larger than it (arrows, pins, panel
// switches): under the theme the picture must reach the screen nearly whole, on every page and
// its tabs not shown yet, the window's own bars, and the panels and calendars built alone.
TEST_F(MainWindowPages, NoSmallPictureToolButtonIsEmptiedByThePadding)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    const auto prompt = bvLocalRecordSchedule::pathPrompt();
    bvLocalRecordSchedule::pathPrompt() = nullptr;
    window->resize(1600, 1000);
    window->show();
    for (int id = 0; id <= 21; ++id) {
        window->openSubWindow(id, true);
        QApplication::processEvents();
    }
    BvHolidayCalendar holidays(QDate(2024, 5, 10));
    BvCalendar calendar;
    BvFaceAlarmReport faceAlarms;
    widget_emap_thumbnails_preview thumbnails;
    Dialog_Alarm alarms(QStringLiteral("alarm"));
    QFileDialog files;  // the client's own, not the desktop's
    files.setOption(QFileDialog::DontUseNativeDialog);
    const QList<QWidget *> roots{window.get(), &holidays, &calendar, &faceAlarms, &thumbnails, &alarms, &files};
    for (QWidget *w : roots.mid(1))
        w->show();
    QApplication::processEvents();
    QStringList emptied;
    int checked = 0;
    for (QWidget *root : roots) {
        for (QToolButton *b : root->findChildren<QToolButton *>()) {
            if (b->icon().isNull() || (b->toolButtonStyle() != Qt::ToolButtonIconOnly && !b->text().isEmpty()))
                continue;
            // A hidden page's button is measured when its size is fixed; a shown one as laid out.
            const bool fixed = b->minimumSize() == b->maximumSize();
            if (!b->isVisible() && !fixed)
                continue;
            if (!b->isVisible())
                b->resize(b->maximumSize());
            if (b->width() > 24 && b->height() > 24)
                continue;
            ++checked;
            if (!bvtest::drawsIconWhole(b))
                emptied << QStringLiteral("%1 in %2 (%3 x %4)")
                               .arg(b->objectName(), b->parentWidget() ? QString::fromLatin1(b->parentWidget()->metaObject()->className()) : QString())
                               .arg(b->width())
                               .arg(b->height());
        }
    }
    EXPECT_TRUE(emptied.isEmpty()) << emptied.join(QStringLiteral("\n")).toStdString();
    EXPECT_GT(checked, 8) << "the small picture buttons were found at all";
    bvLocalRecordSchedule::pathPrompt() = prompt;
}

#include "MainWindowTest.moc"
