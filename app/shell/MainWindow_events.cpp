// The main window while the client runs: the start-up wait, its custom events, the alarm bar,
// the lock and the hot keys.
#include "shell/MainWindow.h"

#include "filemanage/Widget_Menu_OpenVideo.h"

#include "alarm/DevMsgDistributor.h"
#include "alarm/Widget_StatusBar.h"
#include "alarm/alarm_tablemodel.h"
#include "alarm/alarm_widget.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "devices/DeviceIteminfo.h"
#include "localrecord/repairRecFile.h"
#include "preview/BvPreview.h"
#include "shell/BvDockWidget.h"
#include "shell/Model_ServiceLocator.h"
#include "shell/window/BvHomepage.h"
#include "shell/window/TitleBar.h"
#include "tree/BvEquipmentModel.h"
#include "users/BvCurUserRight.h"
#include "users/BvUserLog.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QStorageInfo>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLayout>
#include <QStackedWidget>
#include <QTimer>

Dialog_Base *MainWindow::m_LocalVideoPlay = nullptr;

namespace {
constexpr int kMainEventStartupDone = 1039;
constexpr int kMainEventP2PStatus = 1051;
}  // namespace

void MainWindow::setWaitLimits(int minimumMs, int maximumMs)
{
    m_minimumWaitMs = minimumMs;
    m_maximumWaitMs = maximumMs;
}

void MainWindow::WaitForSplashsreen()
{
    m_serviceReady = false;
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < m_maximumWaitMs) {
        if (m_serviceReady && elapsed.elapsed() >= m_minimumWaitMs)
            return;
        QEventLoop slice;
        QTimer::singleShot(100, &slice, &QEventLoop::quit);
        slice.exec();
    }
    qDebug() << (m_serviceReady ? "done" : "not done");
}

void MainWindow::showMaxReq()
{
    maxWindowRespone();
    show();
    for (BvWindBase *w : m_windows)
        w->show();
}

void MainWindow::customEvent(QEvent *event)
{
    const int type = int(event->type());
    if (type == kMainEventStartupDone) {
        if (Model_ServiceLocator::bv_nLoginType == 1)
            m_serviceReady = true;
        else if (m_repair)
            m_repair->repairLocalRecFiles();
        return;
    }
    if (type == kMainEventP2PStatus) {
        // The first report after start-up never resets; a later one with "success" does.
        if (m_p2p.update(static_cast<QDevDataEvent *>(event)->m_text)) {
            if (Model_ServiceLocator::bv_nLoginType == 0) {
                BvEquipmentModel *devices = Model_ServiceLocator::getDevicesModel();
                if (devices)
                    devices->resetP2PNet();
            } else if (DeviceIteminfo *dev = Model_ServiceLocator::getDevForDevLogin()) {
                dev->resetP2PNet();
            }
        }
        return;
    }
    BvWindBase::customEvent(event);
}

// ---- alarm bar ------------------------------------------------------------------------------

void MainWindow::placeAlarmDock(int h)
{
    if (m_alarmDock)
        m_alarmDock->setGeometry(0, height() - h, width(), h);
}

void MainWindow::keepPagesAboveAlarmDock()
{
    // The docked bar, and the alarm list once opened, lie over the window's bottom edge: the
    // pages end above them instead of hiding their bottom rows (Local Recording's Start and Stop).
    // The urgent bar sits in the corner just above the dock; while it shows, the pages end above
    // it too, so it never lies over their bottom-right controls (Start and Stop, the zoom).
    QLayout *own = layout();
    if (!own || !m_alarmDock)
        return;
    const bool docked = pageStack()->indexOf(m_alarmDock) < 0;
    const bool urgent = Alarmdialog && Alarmdialog->parentWidget() == this && !Alarmdialog->isHidden();
    own->setContentsMargins(1, 1, 1, 1 + (docked ? m_alarmDock->height() : 0) + (urgent ? Alarmdialog->height() : 0));
}

void MainWindow::setAlarmPos()
{
    keepPagesAboveAlarmDock();
    if (Model_ServiceLocator::bv_nLoginType != 0 || !Alarmdialog || !m_alarmDock)
        return;
    // With the alarm list a tab of its own there is no dock at the bottom edge: its page height
    // would lift the bar to the window's top.
    const bool docked = pageStack()->indexOf(m_alarmDock) < 0;
    const int below = docked ? m_alarmDock->height() : 1;
    Alarmdialog->move(width() - Alarmdialog->width(), height() - below - Alarmdialog->height());
    Alarmdialog->raise();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The urgent bar shown or hidden by its raisers: the pages make room for it or take it back.
    if (watched == Alarmdialog && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        keepPagesAboveAlarmDock();
    return BvWindBase::eventFilter(watched, event);
}

void MainWindow::btnHideClicked(bool status)
{
    if (status) {
        m_alarmDock->setGeometry(0, height() - 31, width(), 30);
        m_alarmList->hide();
    } else {
        m_alarmDock->setGeometry(0, height() - 230, width(), 230);
        m_alarmList->show();
    }
    hideAlarmKindsTheDeviceLacks();
    setAlarmPos();
}

void MainWindow::btnMaxClicked()
{
    if (pageStack()->indexOf(m_alarmDock) >= 0)
        return;
    m_alarmBar->setTabMode(true);
    m_alarmBar->setButtonVisiable(false);
    m_alarmList->show();
    if (QLayout *l = m_alarmDock->layout())
        l->setContentsMargins(0, 0, 0, 0);
    insertTab(titleBar()->currentIndex() + 1, m_alarmDock,
              ResFun::GetPngResUrlByName(QStringLiteral("home/Header/AlarmTab"), true),
              ResFun::GetPngResUrlByName(QStringLiteral("home/Header/AlarmTab_on"), true), LoadStringFromID(4), true);
    hideAlarmKindsTheDeviceLacks();
    setAlarmPos();
}

QWidget *MainWindow::alarmList() const { return m_alarmList; }

void MainWindow::connectAlarmBar()
{
    connect(m_alarmBar, &Widget_StatusBar::AlarmClicked, this, &MainWindow::btnAlarmClicked);
    connect(m_alarmBar, &Widget_StatusBar::HideClicked, this, &MainWindow::btnHideClicked);
    connect(m_alarmBar, &Widget_StatusBar::MaxClicked, this, &MainWindow::btnMaxClicked);
    connect(m_alarmBar, &Widget_StatusBar::ClearClicked, this, &MainWindow::btnClearClicked);
    connect(m_alarmBar, &Widget_StatusBar::AlarmSoundClicked, this, &MainWindow::btnAlarmSoundClicked);
    connect(m_alarmBar, &Widget_StatusBar::AlarmPopupClicked, this, &MainWindow::btnAlarmPopupClicked);
    // Restore closes the alarm tab itself: the title bar's current tab is that tab only while the
    // panel is in this window, and a panel dragged into a window of its own must not close
    // whatever page this window shows.
    connect(m_alarmBar, &Widget_StatusBar::RestoreClicked, this, [this] { closePage(m_alarmDock); });
    connect(m_alarmDock, &BvDockWidget::hide, m_alarmBar, &Widget_StatusBar::setAutoHide);
    connect(this, &MainWindow::HideIoAlarm, m_alarmList, &alarm_widget::SetHideIoAlarm);
    connect(this, &MainWindow::HidePirAlarm, m_alarmList, &alarm_widget::SetHidePirAlarm);
    // The alarm tab closed: the panel is docked again, as collapsed or open as the bar says.
    connect(this, &BvWindBase::widgetRemoved, this, [this](QWidget *page) {
        if (page != m_alarmDock)
            return;
        m_alarmBar->setTabMode(false);
        m_alarmBar->setButtonVisiable(true);
        btnHideClicked(m_alarmBar->isHide());
    });
}

void MainWindow::btnAlarmClicked() { m_alarmList->setCurrentIndex(0); }

void MainWindow::btnClearClicked()
{
    alarm_tablemodel::getATModel()->clearList();
    m_alarmList->setColumnWidth();
}

void MainWindow::btnAlarmSoundClicked(bool on)
{
    if (DevMsgDistributor *d = DevMsgDistributor::serviceInstance())
        d->alarmSoundControl(on);
}

void MainWindow::btnAlarmPopupClicked(bool on)
{
    if (DevMsgDistributor *d = DevMsgDistributor::serviceInstance())
        d->alarmPopupControl(on);
}

bool MainWindow::isCtrBarShow(int top, int x, int h)
{
    const int limit = height() - (m_alarmBar ? m_alarmBar->height() : 0) - 230;
    const bool room = (top < limit && top + h < limit) || !m_alarmList || m_alarmList->isHidden();
    // Over a live view the bar also keeps clear of the wall's face-alarm list.
    if (auto *live = qobject_cast<BvPreview *>(pageStack()->currentWidget())) {
        const int faceX = live->getFaceWidgetXPos();
        return room && (faceX == 0 || faceX >= x);
    }
    return room;
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    BvWindBase::resizeEvent(event);
    if (m_alarmDock && pageStack()->indexOf(m_alarmDock) < 0)
        placeAlarmDock(m_alarmDock->height());
    setAlarmPos();
    m_webWidth = width() - 2;
    m_webHeight = height() - 88;
    m_maximized = false;
    titleBar()->showMaxBtn();
    emit resizeBtnsReq(height());
    emit WebPageSizeChange(m_webWidth, m_webHeight);
}

void MainWindow::diskFullResponse(const QString &path)
{
    if (!m_diskFull.shouldShow(QDateTime::currentDateTime()))
        return;
    // The volume is named by its mount point, as drives are elsewhere: the first character of a
    // path is only ever "/" here.
    const QStorageInfo volume(path);
    Msg() << (volume.isValid() ? volume.rootPath() : path) + QLatin1Char(' ') + LoadStringFromID(1240);
}

// ---- lock -----------------------------------------------------------------------------------

void MainWindow::LockResponse()
{
    m_locked = true;
    BvUserLog::Lock();
    m_alarmDock->setEnabled(false);
    if (m_home)
        m_home->SetBtnDisable(true);
}

void MainWindow::UnlockResponse()
{
    // The lock strip has already written the unlock row when it accepted the password.
    m_locked = false;
    m_alarmDock->setEnabled(true);
    if (m_home)
        m_home->SetBtnDisable(false);
}

// ---- hot keys -------------------------------------------------------------------------------

void MainWindow::InitHotKeyBindValue(QMap<int, int> &map)
{
    map = MainWindowRules::bindHotKeys(MainWindowRules::currentHotKeySettings());
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    if (m_locked)
        return;
    const int index = MainWindowRules::hotKeyIndex(event->key(), event->modifiers());
    if (index < 0)
        return;
    QMap<int, int> map;
    InitHotKeyBindValue(map);
    if (map.contains(index))
        SwitchFunc(map.value(index));
}

void MainWindow::SwitchFunc(int action)
{
    if (Model_ServiceLocator::bv_nLoginType == 1)
        return;
    switch (action) {
    case 0: emit MAXWindowHotKeyReq(); break;
    case 1: openSubWindow(0, true); break;
    case 2: openSubWindow(1, true); break;
    case 3: openSubWindow(11, true); break;
    case 4: m_alarmBar->btnMaxClicked(); break;
    case 5: openSubWindow(8, true); break;
    case 6: {
        BvCurUserRight *right = Model_ServiceLocator::getCurUserRight();
        if (right && right->isPermissionDevice())
            openSubWindow(6, true);
        else
            Msg() << LoadStringFromID(300);
        break;
    }
    case 7: titleBar()->openlock(); break;
    case 8: titleBar()->switchUser(); break;
    case 9: m_alarmBar->btnAlarmSoundClicked(); break;
    case 10: {
        openSubWindow(10, true);
        QString name = QStringLiteral("Local_Record");
        if (!isPageExist(name))
            Msg() << LoadStringFromID(1486);
        else
            localRecordHotKey();
        break;
    }
    default: break;
    }
}

// ---- local player ---------------------------------------------------------------------------

void MainWindow::OpenLocalPlayer()
{
    if (!m_LocalVideoPlay)
        return;
    m_LocalVideoPlay->activateWindow();
    m_LocalVideoPlay->raise();
    m_LocalVideoPlay->show();
}

void MainWindow::openVideo(QString file)
{
    if (file.isEmpty() || !m_LocalVideoPlay || m_LocalVideoPlay->isVisible())
        return;
    m_LocalVideoPlay->show();
    if (auto *player = m_LocalVideoPlay->findChild<Widget_Menu_OpenVideo *>())
        player->setFileName(file);
}
