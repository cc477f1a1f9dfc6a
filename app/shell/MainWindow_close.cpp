// The orderly end of the client: the confirmation, the close path, the quit step once the
// workers have stopped, the closing screen, and the window status of the live-view pages.
#include "shell/MainWindow.h"
#include "switches/bvEventHandlingModel.h"

#include "alarm/DevMsgDistributor.h"
#include "alarm/alarm_tablemodel.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "database/BvLocalManualRecordFileInfoTable.h"
#include "preview/BvPreview.h"
#include "settings/BvAppSettings.h"
#include "shell/Model_ServiceLocator.h"
#include "shell/StartupDatabases.h"
#include "shell/window/BvCloseFlash.h"
#include "shell/window/TabStripMath.h"
#include "shell/window/TitleBar.h"
#include "shell/window/Widget_Status.h"
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "tree/BvEquipmentModel.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "webconfig/bvWebPage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopWidget>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QVector>
#include <QScreen>
#include <QStackedWidget>

std::function<void(const QString &)> MainWindow::s_closeTrace;
std::function<void(BvCloseFlash *)> MainWindow::s_closeFlashSetup;

namespace {
const QString kLiveViewName = QStringLiteral("Mainview");
}

void MainWindow::trace(const char *step)
{
    if (s_closeTrace)
        s_closeTrace(QLatin1String(step));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (Model_ServiceLocator::s_simpleLogout || !m_askBeforeClose) {
        BvWindBase::closeEvent(event);
        return;
    }
    if (Model_ServiceLocator::bv_nLoginType == 1) {
        m_askBeforeClose = false;
        closeWindowRespone();
        event->accept();
        return;
    }
    // A close asked by the program itself (a termination signal) takes the close path without
    // a question nobody may be there to answer; the window system's close asks first.
    if (!event->spontaneous()) {
        closeWindowRespone();
        event->ignore();
        return;
    }
    auto *box = new Widget_ConfirmBox(LoadStringFromID(206));
    Dialog_Base dialog(box, LoadStringFromID(108), nullptr, true, 0);
    dialog.activateWindow();
    if (dialog.exec() == Widget_ConfirmBox::Yes) {
        m_askBeforeClose = false;
        closeWindowRespone();
    }
    event->ignore();
}

void MainWindow::closeWindowRespone()
{
    m_askBeforeClose = false;
    trace("stop alarm timers");
    if (DevMsgDistributor *d = DevMsgDistributor::serviceInstance())
        d->StopTimer();
    if (Model_ServiceLocator::bv_nLoginType == 1) {
        if (auto *web = qobject_cast<bvWebPage *>(m_singleWebPage.data()))
            web->closeJsonHandle();
        trace("close pages");
        // The playback pages stop their sessions before the device goes: a session left
        // running kept the libraries' release (and so the process) waiting for good.
        closePageVideos();
        closeOwnWindows();
        trace("log out device");
        if (DeviceIteminfo *dev = Model_ServiceLocator::getDevForDevLogin())
            dev->logout(false);
        if (Alarmdialog) {
            delete Alarmdialog;
            Alarmdialog = nullptr;
        }
        trace("release databases");
        StartupDatabases::releaseAll();
        trace("stop face files");
        FaceOperateObj::stopSharedDisk();
        close();
        return;
    }
    trace("stop recordings");
    stopLocalRecording();
    trace("write record indexes");
    // Manual recordings still running are indexed up to now.
    BvLocalManualRecordFileInfoTable::instance()->getAllToDb();
    trace("save switch events");
    bvEventHandlingModel::instance()->saveDataBase();
    trace("close pages");
    closePageVideos();
    closeOwnWindows();
    trace("stop face files");
    FaceOperateObj::stopSharedDisk();
    trace("save window status");
    saveWindowsStatus();
    trace("show closing screen");
    auto *flash = new BvCloseFlash(nullptr);
    flash->setAttribute(Qt::WA_DeleteOnClose);
    if (s_closeFlashSetup)
        s_closeFlashSetup(flash);
    connect(flash, &BvCloseFlash::closeMain, this, &MainWindow::closeMainResponse);
    flash->show();
    // No local recorder thread reports its end here, so the quit step follows at once.
    QMetaObject::invokeMethod(this, &MainWindow::quitMain, Qt::QueuedConnection);
}

void MainWindow::closePageVideos()
{
    // A playback wall in full screen comes home first: closing it alone would be refused. Pages
    // that hold settings (the e-map, the attendance rules of the face configuration window)
    // write them now, while the databases are still open. The pages of every window count,
    // those dragged into windows of their own too; local playback stops its files first, while
    // the play library still runs.
    QList<QWidget *> pages = m_pPages;
    for (QWidget *w : findChildren<QWidget *>())
        if (!pages.contains(w))
            pages << w;
    for (const QPointer<QWidget> &page : QVector<QPointer<QWidget>>(pages.cbegin(), pages.cend())) {
        if (!page)
            continue;
        if (page->objectName() == QLatin1String("Local_PlayBack")
            && page->metaObject()->indexOfMethod("stopAllPlayBack(bool)") >= 0)
            QMetaObject::invokeMethod(page, "stopAllPlayBack", Qt::DirectConnection, Q_ARG(bool, true));
        if (page->metaObject()->indexOfMethod("closeVideos()") >= 0)
            QMetaObject::invokeMethod(page, "closeVideos", Qt::DirectConnection);
        if (page->metaObject()->indexOfMethod("savedata()") >= 0)
            QMetaObject::invokeMethod(page, "savedata", Qt::DirectConnection);
    }
}

void MainWindow::closeOwnWindows()
{
    // Windows of their own (a device's configuration window, a camera's settings window, the
    // local player) close with the client, before its devices log out: one left open kept the
    // process running with nothing but that window after the main window had gone. Live
    // windows close at the end.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && !qobject_cast<BvWindBase *>(w))
            w->close();
}

void MainWindow::quitMain()
{
    if (m_quitDone)
        return;
    m_quitDone = true;
    trace("log out devices");
    if (BvEquipmentModel *devices = Model_ServiceLocator::getDevicesModel())
        devices->LogoutAllDevice();
    if (Alarmdialog) {
        delete Alarmdialog;
        Alarmdialog = nullptr;
    }
    // Queued alarm snapshots go; a running one ends while the closing screen waits for it.
    trace("stop alarm pictures");
    if (alarm_tablemodel::exists())
        alarm_tablemodel::getATModel()->endAlarmPic();
    trace("release databases");
    // The log-off row goes to the log before the databases are released.
    StartupDatabases::writeLogOff();
    StartupDatabases::releaseAll();
}

void MainWindow::closeMainResponse()
{
    trace("close windows");
    m_askBeforeClose = false;
    const QList<BvWindBase *> windows = m_windows;
    for (BvWindBase *w : windows)
        w->close();
    close();
}

void MainWindow::OnStopWait()
{
    BvAppSettings *settings = Model_ServiceLocator::getSettings();
    const QString cache = settings ? settings->facePicCacheFolder : QString();
    const QString appDir = QCoreApplication::applicationDirPath();
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // The main window keeps no waiting dialog of its own (none of its steps shows one), so there
    // is none to stop here. The face worker emptied the cache on the close path; what it left,
    // the next start removes.
    if (!cache.isEmpty() && QDir(cache).exists())
        QDir().rmdir(cache);
    if (Model_ServiceLocator::s_simpleLogout) {
        const QString script = appDir + QStringLiteral("/v.sh");
        if (QFile::exists(script))
            QProcess::startDetached(script, {pid, QCoreApplication::applicationName(), appDir});
    }
}

// ---- window status --------------------------------------------------------------------------

void MainWindow::saveWindowsStatus()
{
    if (Model_ServiceLocator::bv_nLoginType == 1)
        return;
    QList<WindowStatus> list;
    QList<BvWindBase *> owners;
    for (QWidget *page : m_pPages) {
        if (page->objectName() != kLiveViewName)
            continue;
        auto *w = qobject_cast<BvWindBase *>(page->window());
        if (!w || owners.contains(w))
            continue;
        owners << w;
        WindowStatus status;
        // A window maximised by geometry (to its screen's free area) reports that area as its
        // normal geometry: the rectangle it returns to is its own normal rectangle.
        status.windowGeometry = w->isMaxed() && w->normalRect().isValid() ? w->normalRect() : w->normalGeometry();
        status.isFullScreen = w->isMaxed();
        status.isCurWindow = w->isActiveWindow();
        status.isMainWindow = !w->isDetached();
        status.maxTabIndex = w->titleBar()->count() - 1;
        list << status;
    }
    if (list.isEmpty())
        return;  // no live view open: the file keeps its earlier content
    for (int k = 0; k < m_pPages.size(); ++k) {
        QWidget *page = m_pPages[k];
        if (page->objectName() != kLiveViewName)
            continue;
        auto *w = qobject_cast<BvWindBase *>(page->window());
        const int at = owners.indexOf(w);
        if (at < 0)
            continue;
        ViewStatus view;
        view.viewType = 1;
        view.isCurView = w->titleBar()->getData(w->titleBar()->currentIndex()) == QVariant::fromValue<void *>(page);
        view.order = k;
        MainViewStatus mainView;
        if (auto *live = qobject_cast<BvPreview *>(page)) {
            live->getLastStatus(mainView);
            live->closeScreen();
        }
        view.mainViews << mainView;
        list[at].views << view;
    }
    Widget_Status::saveWidgetsStatus(list);
}

void MainWindow::restoreWindowsStatus()
{
    if (Model_ServiceLocator::bv_nLoginType == 1)
        return;
    const QList<WindowStatus> list = Widget_Status::readWidgetsStatus();
    for (const WindowStatus &status : list) {
        BvWindBase *window = this;
        if (!status.isMainWindow) {
            window = new BvWindBase(nullptr, true);
            window->setSubWindowFlag();
            m_windows.append(window);
            QList<QRect> screens;
            for (QScreen *s : QGuiApplication::screens())
                screens << s->geometry();
            const QRect primary = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                                    : QRect(0, 0, 1920, 1080);
            bool maximise = false;
            const QRect r = TabStripMath::restoredWindowGeometry(status.windowGeometry, primary, screens,
                                                                 status.isFullScreen, &maximise);
            window->setGeometry(r);
            window->setNormalRect(r);
            if (maximise)
                window->maxWindowRespone();
            window->hide();
        }
        int current = -1;
        int n = 0;
        for (const ViewStatus &view : status.views) {
            if (view.viewType != 1)
                continue;
            QWidget *page = buildPage(0, window);
            const QString title = LoadStringFromID(132);
            openPage(page, kLiveViewName, QStringLiteral("home/Header/MainViewTab"),
                     QStringLiteral("home/Header/MainViewTab_on"), title);
            s_bOpenPreview = true;
            if (auto *live = qobject_cast<BvPreview *>(page)) {
                for (MainViewStatus mainView : view.mainViews)
                    live->restoreLastStatus(mainView);
            }
            if (view.isCurView)
                current = n;
            ++n;
        }
        if (n == 0)
            continue;
        int index = current < 0 ? 0 : n - 1 - current;
        if (window == this && current >= 0)
            index += 1;
        window->titleBar()->setCurrentIndex(index);
    }
}
