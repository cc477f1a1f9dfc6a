#include "shell/CSingleApp.h"
#include "shell/window/BvTab.h"
#include "shell/window/BvWindBase.h"
#include "shell/window/TitleBar.h"
#include "userpages/Widget_Account_Lock.h"
#include "base/XmlLanguage.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"

#include <QLabel>

#include <QApplication>
#include <QDesktopWidget>
#include <QMimeData>
#include <QPointer>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace windbasetest_fixtures {
// A page that answers the window's questions by name, as the real pages do.
class AskingPage : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    Q_INVOKABLE bool canBeClosed() const { return closable; }
    Q_INVOKABLE void setDisplaybar(bool show) { bars << show; }
    Q_INVOKABLE void pageVisibilityChanged(bool hidden) { visibility << hidden; }
    bool closable = true;
    QList<bool> bars;
    QList<bool> visibility;
    int moves = 0;
public slots:
    void windowBaseMoveRes() { ++moves; }
};

QString lastToast()
{
    Widget_Popup *p = Msg().toastPopup();
    return p && p->textLabel() ? p->textLabel()->text() : QString();
}

// A main page window registered as the main window for the test's lifetime.
struct MainFixture : ::testing::Test
{
    MainFixture() : main(nullptr, false)
    {
        BvWindBase::s_mainwindow = &main;
        BvWindBase::m_pPages.clear();
        main.resize(1200, 800);
    }
    ~MainFixture() override { BvWindBase::s_mainwindow = nullptr; }

    QWidget *page(const QString &name, QWidget *parent = nullptr)
    {
        auto *p = new QWidget(parent ? parent : &main);
        p->setObjectName(name);
        return p;
    }
    BvWindBase main;
};

QStringList tabNames(BvWindBase &w)
{
    QStringList names;
    for (int i = 0; i < w.titleBar()->count(); ++i)
        names << w.titleBar()->tabAt(i)->windowName();
    return names;
}
}  // namespace windbasetest_fixtures

using namespace windbasetest_fixtures;

using WindBase = MainFixture;

TEST_F(WindBase, LiveViewLimitAndNameReuse)
{
    QList<QWidget *> live;
    for (int i = 0; i < 4; ++i) {
        live << page(QStringLiteral("Mainview"));
        main.addTab(live.last(), QStringLiteral("Live"));
    }
    EXPECT_TRUE(main.isBeyondPreViewNum());
    QStringList names = tabNames(main);
    names.sort();
    EXPECT_EQ(names, (QStringList{"1", "2", "3", "4"}));

    QWidget *fifth = page(QStringLiteral("Mainview"));
    main.addTab(fifth, QStringLiteral("Live"));
    EXPECT_EQ(main.titleBar()->count(), 4);  // refused
    delete fifth;

    // Closing "2" and opening again gives "2" back.
    const int two = tabNames(main).indexOf(QStringLiteral("2"));
    main.removeTab(two);
    EXPECT_FALSE(main.isBeyondPreViewNum());
    main.addTab(page(QStringLiteral("Mainview")), QStringLiteral("Live"));
    EXPECT_TRUE(tabNames(main).contains(QStringLiteral("2")));
}

TEST_F(WindBase, SameNamedPageIsBroughtForward)
{
    QWidget *log = page(QStringLiteral("Local_Log"));
    main.addTab(log, QStringLiteral("Log"));
    main.addTab(page(QStringLiteral("Other")), QStringLiteral("Other"));
    QWidget *second = page(QStringLiteral("Local_Log"));
    main.addTab(second, QStringLiteral("Log"));
    EXPECT_EQ(main.titleBar()->count(), 2);
    EXPECT_EQ(main.getCurrentWidget(), log);
    delete second;
}

TEST_F(WindBase, ClosingATabDeletesItsPage)
{
    QPointer<QWidget> log = page(QStringLiteral("Local_Log"));
    main.addTab(log, QStringLiteral("Log"));
    BvWindBase::m_pPages << log;
    main.closePage(log);
    EXPECT_TRUE(log.isNull());
    EXPECT_TRUE(BvWindBase::m_pPages.isEmpty());
    EXPECT_EQ(main.titleBar()->count(), 0);
}

TEST_F(WindBase, DropAcceptedOnlyForRecordsOfThisProcess)
{
    auto *detached = new BvWindBase(nullptr, true);
    detached->setSubWindowFlag();
    main.windows() << detached;
    QWidget *log = page(QStringLiteral("Local_Log"), detached);
    detached->addTab(log, QStringLiteral("Log"));
    ASSERT_EQ(detached->titleBar()->count(), 1);

    // A foreign drag: right format, an address nobody registered.
    QMimeData foreign;
    const quint64 bogus = 0x41414141;
    foreign.setData(QStringLiteral("tab-drag-data"), QByteArray(reinterpret_cast<const char *>(&bogus), 8));
    main.dragInWindow(0, &foreign);
    QMimeData shortData;
    shortData.setData(QStringLiteral("tab-drag-data"), QByteArray("abc"));
    main.dragInWindow(0, &shortData);
    EXPECT_EQ(main.titleBar()->count(), 0);

    // The detached window's own record: the page moves over.
    detached->dragRecord() = BvTabDragData{log, QString(), QString(), QStringLiteral("Log")};
    detached->removeDragTab(0, false);
    QMimeData own;
    own.setData(QStringLiteral("tab-drag-data"), BvTabDrag::encode(&detached->dragRecord()));
    main.dragInWindow(0, &own);
    ASSERT_EQ(main.titleBar()->count(), 1);
    EXPECT_EQ(main.getCurrentWidget(), log);
    EXPECT_EQ(log->window(), &main);
    delete detached;
    EXPECT_TRUE(main.windows().isEmpty());
}

TEST_F(WindBase, DetachedWindowClosesWithItsLastTab)
{
    auto *detached = new BvWindBase(nullptr, true);
    detached->setSubWindowFlag();
    main.windows() << detached;
    QPointer<BvWindBase> guard(detached);
    detached->addTab(page(QStringLiteral("Local_Log"), detached), QStringLiteral("Log"));
    detached->show();
    detached->removeTab(0);
    EXPECT_TRUE(main.windows().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(WindBase, RemoveAllTabEndsWhenAPageRefuses)
{
    main.addTab(page(QStringLiteral("Home")), QStringLiteral("Home"));
    main.addTab(page(QStringLiteral("Local_Log")), QStringLiteral("Log"));
    // A tab whose page left the stack cannot be closed: the loop must still end.
    QWidget *stuck = page(QStringLiteral("Stuck"));
    main.addTab(stuck, QStringLiteral("Stuck"));
    main.pageStack()->removeWidget(stuck);
    main.removeAllTab();
    EXPECT_GE(main.titleBar()->count(), 1);
    delete stuck;
}

TEST_F(WindBase, LockShowsTheLockWidget)
{
    QWidget *p = page(QStringLiteral("Local_Log"));
    main.addTab(p, QStringLiteral("Log"));
    main.LockResponseBase();
    EXPECT_EQ(main.topStack()->currentWidget(), static_cast<QWidget *>(main.lockWidget()));
    EXPECT_FALSE(p->isEnabled());
    main.UnlockResponseBase();
    EXPECT_EQ(main.topStack()->currentWidget(), static_cast<QWidget *>(main.titleBar()));
    EXPECT_TRUE(p->isEnabled());
}

// Device management stays while its online-device tab is busy: closing says why (1869) and
// dragging says so in its own words; once idle it closes.
TEST_F(WindBase, BusyDeviceManagementRefusesToClose)
{
    auto *devices = new AskingPage(&main);
    devices->setObjectName(QStringLiteral("Device_Management"));
    main.addTab(devices, QStringLiteral("Devices"));
    devices->closable = false;
    QPointer<AskingPage> alive(devices);
    main.removeTab(0);
    EXPECT_EQ(main.titleBar()->count(), 1);
    EXPECT_EQ(main.pageStack()->indexOf(devices), 0);
    EXPECT_EQ(lastToast(), LoadStringFromID(1869));
    main.removeDragTab(0, false);
    EXPECT_EQ(main.titleBar()->count(), 1);
    EXPECT_EQ(lastToast(), QStringLiteral("Searhing device and can not be close now!"));
    devices->closable = true;
    main.removeTab(0);
    EXPECT_EQ(main.titleBar()->count(), 0);
    EXPECT_TRUE(alive.isNull());
}

// The AI scene pages show their floating bar only while shown, and place it again when their
// window moves (and no longer once they left it).
TEST_F(WindBase, SceneBarsFollowThePageShownAndTheWindowsMoves)
{
    auto *scene = new AskingPage(&main);
    scene->setObjectName(QStringLiteral("AI_Scene"));
    main.addTab(scene, QStringLiteral("Scene"));
    main.addTab(page(QStringLiteral("Local_Log")), QStringLiteral("Log"));
    scene->bars.clear();
    main.setWidget(main.titleBar()->indexOfData(QVariant::fromValue<void *>(scene)));
    main.setWidget(main.titleBar()->indexOfData(QVariant::fromValue<void *>(main.pageStack()->widget(1))));
    EXPECT_EQ(scene->bars, QList<bool>({true, false}));
    main.MoveWindow(QPoint(1, 1));
    EXPECT_EQ(scene->moves, 1);
    main.removeDragTab(main.titleBar()->indexOfData(QVariant::fromValue<void *>(scene)), false);
    main.MoveWindow(QPoint(1, 1));
    EXPECT_EQ(scene->moves, 1);
    delete scene;
}

// The live page's sound follows its page: off while hidden, on again when shown. The two playback
// pages stop what they play both when hidden and when shown, so one that a drag brings into
// another window arrives there stopped.
TEST_F(WindBase, PlaybackPagesStopWhenShownAsWhenHidden)
{
    struct Case
    {
        const char *name;
        bool hiddenWhenShown;
    };
    for (const Case &c : {Case{"Mainview", false}, Case{"Remote_PlayBack", true}, Case{"Local_PlayBack", true}}) {
        BvWindBase window(nullptr, true);
        QWidget *log = page(QStringLiteral("Local_Log"), &window);
        window.addTab(log, QStringLiteral("Log"));
        auto *sound = new AskingPage(&window);
        sound->setObjectName(QLatin1String(c.name));
        window.addTab(sound, QStringLiteral("Sound"));
        window.setWidget(window.titleBar()->indexOfData(QVariant::fromValue<void *>(log)));
        EXPECT_EQ(sound->visibility, QList<bool>({c.hiddenWhenShown, true})) << c.name;
    }
}

// A later start of the client brings the running window forward: centred on the desktop, active
// and back from the task bar.
TEST_F(WindBase, ALaterStartBringsTheWindowBackCentred)
{
    const QRect desktop = QApplication::desktop()->geometry();
    for (const bool minimised : {false, true}) {
        main.setGeometry(10, 10, 1100, 760);
        main.show();
        if (minimised)
            main.showMinimized();
        CSingleApp::raiseWindow(&main);
        EXPECT_FALSE(main.isMinimized()) << minimised;
        EXPECT_EQ(main.size(), QSize(1100, 760)) << minimised;
        EXPECT_EQ(main.pos(), QPoint((desktop.width() - 1100) / 2, (desktop.height() - 760) / 2)) << minimised;
    }
    CSingleApp::raiseWindow(nullptr);  // before the main window exists: nothing
}

#include "WindBaseTest.moc"
