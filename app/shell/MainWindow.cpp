#include "shell/MainWindow.h"

#include "alarm/Dialog_Alarm.h"
#include "alarm/Widget_StatusBar.h"
#include "alarm/alarm_widget.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "localrecord/repairRecFile.h"
#include "playback/Widget_Playback.h"
#include "videowindow/bvcustomcutwidget.h"
#include "filemanage/Widget_FileSearch_Video.h"
#include "filemanage/Widget_Menu_OpenVideo.h"
#include "settings/BvAppSettings.h"
#include "settings/BvSplashScreen.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "settings/GlobalArg.h"
#include "shell/BvDockWidget.h"
#include "shell/DeviceLibraries.h"
#include "shell/Model_ServiceLocator.h"
#include "shell/PageTable.h"
#include "shell/window/BvHomepage.h"
#include "shell/window/TitleBar.h"
#include "sdkwrapper/devBase.h"
#include "userpages/Widget_Account_Lock.h"
#include "webconfig/bvWebPage.h"
#include "widgets/messages/Widget_Popup.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QStackedWidget>
#include <QVBoxLayout>

bool MainWindow::s_bOpenPreview = false;

namespace {
QByteArray bmpOf(const char *name)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage(ResFun::GetBmpResUrlByName(QLatin1String(name), true)).save(&buffer, "BMP");
    return bytes;
}

// A page whose subsystem has not been written yet: its name over an empty area.
QWidget *placeholderPage(QWidget *parent, const QString &title)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(title, page);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: rgb(129,147,163); font-size: 24px;"));
    layout->addWidget(label);
    return page;
}
}  // namespace

MainWindow::MainWindow(QWidget *parent) : BvWindBase(parent, false)
{
    if (!s_mainwindow)
        s_mainwindow = this;
    if (const QString *name = GlobalArg::programName())
        setWindowTitle(*name);
    resize(1280, 800);
    InitWindows();
    CreateWidget();
    CreateLayout();
    restoreWindowsStatus();
    CreateConnection();
    SetStyle();
    m_loadingPicture = bmpOf("common/Loading");
    m_normalPicture = bmpOf("common/normal");
    devBase::registP2PNetStatus(this);
}

MainWindow::~MainWindow()
{
    if (Model_ServiceLocator::m_hMainWnd == this)
        Model_ServiceLocator::m_hMainWnd = nullptr;
    devBase::registP2PNetStatus(nullptr);
    // The local player stops its file before the libraries go.
    delete m_LocalVideoPlay;
    m_LocalVideoPlay = nullptr;
    // The device libraries go with the main window, through their guards.
    DeviceLibraries::releaseAll();
    OnStopWait();
    // Detached windows have no parent: they go with the main window.
    const QList<BvWindBase *> windows = m_windows;
    m_windows.clear();
    qDeleteAll(windows);
}

QString MainWindow::pageName(int id)
{
    const PageTable::Row *row = PageTable::row(id);
    return row ? QLatin1String(row->objectName) : QString();
}

void MainWindow::InitWindows()
{
    m_serviceReady = false;
    if (Model_ServiceLocator::bv_nLoginType == 1)
        return;
    m_repair = new repairRecFile(this);
    connect(m_repair, &repairRecFile::sendRepairFishToUI, this, [this] { m_serviceReady = true; });
    if (BvSplashScreen *splash = Model_ServiceLocator::getStartSplashScreen()) {
        connect(m_repair, &repairRecFile::repairNullFsCount, splash, &BvSplashScreen::updateRepairLocalRecFiles);
        connect(m_repair, &repairRecFile::repairCurNullFsNumber, splash, &BvSplashScreen::updateCurRepairLocalRecFile);
    }
    startLocalRecording();
}

void MainWindow::CreateWidget()
{
    if (Model_ServiceLocator::bv_nLoginType == 0) {
        m_home = new BvHomepage(this);
        addTab(m_home, ResFun::GetPngResUrlByName(QStringLiteral("home/Header/HomeTab"), true),
               ResFun::GetPngResUrlByName(QStringLiteral("home/Header/HomeTab_on"), true), LoadStringFromID(1151));
    } else {
        // Single-device login: the fixed pages of that one device, each made once, and its
        // configuration window. Remote playback needs the camera's SD card; a device without a
        // capability record has none.
        for (int id : {0, 11})
            openBuiltPage(id, buildPage(id, this));
        auto *web = new bvWebPage(this);
        connect(this, &MainWindow::WebPageSizeChange, web, &bvWebPage::SendChangeSize);
        m_singleWebPage = web;
        openPage(web, QStringLiteral("Remote_Setting"), QStringLiteral("home/Header/DeviceTab"),
                 QStringLiteral("home/Header/DeviceTab_on"), LoadStringFromID(219));
        if (loginDeviceHasSdCard()) {
            QWidget *playback = buildPage(1, this);
            m_singlePlayback = playback;
            openBuiltPage(1, playback);
        }
        titleBar()->setCurrentIndex(0);
        setWidget(0);
    }
    // The one local video player of the run, hidden between uses.
    if (!m_LocalVideoPlay) {
        auto *player = new Widget_Menu_OpenVideo(nullptr, nullptr);
        // Not counted as an open dialog: alarm pop-ups still open while a file plays here.
        m_LocalVideoPlay = new Dialog_Base(player, QStringLiteral("video player"), nullptr, false, 0);
        m_LocalVideoPlay->setTitleIcon(QStringLiteral("common/CustomDialog/info_player"));
        m_LocalVideoPlay->setModal(false);
        connect(m_LocalVideoPlay, &Dialog_Base::sendCloseReq, player, &Widget_Menu_OpenVideo::closeRsp);
    }
    Widget_FileSearch_Video::openVideo() = [](const QString &path) { MainWindow::openVideo(path); };
    // The custom split-screen layouts reach the editor's list and their catalogue slots once.
    bvcustomcutwidget::ImportInfo();
    m_widgetsCreated = true;
}

void MainWindow::CreateLayout()
{
    // The alarm bar: a 30 px bar over the alarm list, across the bottom.
    m_alarmDock = new BvDockWidget(this);
    m_alarmDock->setObjectName(QStringLiteral("alarm"));
    m_alarmBar = new Widget_StatusBar(false, true, m_alarmDock);
    m_alarmBar->setStyleSheet(QStringLiteral("#widget_statusbar { background: rgb(40, 48, 56); }"));
    m_alarmList = new alarm_widget(m_alarmDock);
    m_alarmDock->setTitleBarWidget(m_alarmBar);
    m_alarmDock->setWidget(m_alarmList);
    m_alarmList->hide();
    m_alarmDock->resize(width(), 30);
    placeAlarmDock(m_alarmDock->height());
    m_alarmDock->raise();
    m_alarmDock->activateWindow();
    keepPagesAboveAlarmDock();
    connectAlarmBar();
    // The urgent alarm popup of tree mode, in the bottom-right corner above the dock.
    if (Model_ServiceLocator::bv_nLoginType == 0 && !Alarmdialog) {
        Alarmdialog = new Dialog_Alarm(LoadStringFromID(60), this);
        // It goes with this window; the shared pointer must not outlive it.
        connect(Alarmdialog, &QObject::destroyed, [] { Alarmdialog = nullptr; });
        Alarmdialog->installEventFilter(this);
        Widget_Popup::keepClear() = [] {
            QWidget *bar = Alarmdialog;
            return bar && bar->isVisible() ? QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()) : QRect();
        };
        Alarmdialog->hide();
        setAlarmPos();
    }
}

void MainWindow::onShowctrl()
{
    if (m_alarmBar)
        m_alarmBar->setPopVisiable(true);
}

void MainWindow::CreateConnection()
{
    if (m_home)
        connect(m_home, &BvHomepage::openPageRequest, this, qOverload<int>(&MainWindow::openSubWindow));
    if (m_home)
        connect(this, &MainWindow::resizeBtnsReq, m_home, &BvHomepage::resizeBtnsRsp);
    // While smart playback runs the alarm bar refuses to open or resize the dock over it.
    if (Widget_Playback *playback = singleDevicePlayback())
        connect(playback, &Widget_Playback::smartPlayBackSig, m_alarmBar, &Widget_StatusBar::smartPalyBackResp,
                Qt::UniqueConnection);
    connect(this, &BvWindBase::closeWindowRequest, this, &MainWindow::closeWindowRespone);
    connect(this, &BvWindBase::moveAlarmBar, this, &MainWindow::setAlarmPos);
    connect(titleBar(), &TitleBar::lockApp, this, &MainWindow::LockResponse);
    connect(lockWidget(), &Widget_Account_Lock::UnlockApp, this, &MainWindow::UnlockResponse);
}

QByteArray MainWindow::getImage(int kind) const { return kind == 0 ? m_loadingPicture : m_normalPicture; }

// ---- pages ----------------------------------------------------------------------------------

void MainWindow::openPage(QWidget *page, QString objectName, const QString &icon, const QString &iconOn,
                          const QString &title)
{
    if (!page)
        return;
    page->setObjectName(objectName);
    auto *window = qobject_cast<BvWindBase *>(page->parentWidget());
    if (!window && page->parentWidget()) {
        // A page may also be made inside its window's page stack.
        window = qobject_cast<BvWindBase *>(page->parentWidget()->window());
        if (window && window->pageStack() != page->parentWidget())
            window = nullptr;
    }
    if (!window)
        return;
    const int before = window->pageStack()->count();
    window->addTab(page, ResFun::GetPngResUrlByName(icon, true, QStringLiteral("svg")),
                   ResFun::GetPngResUrlByName(iconOn, true, QStringLiteral("svg")), title);
    if (window->pageStack()->count() > before)
        m_pPages.append(page);
    else
        delete page;  // refused (limit) or brought an open one forward: the new one is not needed
}

QWidget *MainWindow::isPageExist(QString &objectName)
{
    for (int i = 0; i < pageStack()->count(); ++i) {
        if (pageStack()->widget(i)->objectName() == objectName)
            return pageStack()->widget(i);
    }
    for (QWidget *page : m_pPages) {
        if (page->objectName() == objectName)
            return page;
    }
    return nullptr;
}

void MainWindow::bringForward(QWidget *page)
{
    auto *window = qobject_cast<BvWindBase *>(page->window());
    if (!window)
        return;
    if (window == this && !isHidden()) {
        raise();
        show();
    }
    window->titleBar()->setCurrentByData(QVariant::fromValue<void *>(page));
    window->pageStack()->setCurrentWidget(page);
}

QWidget *MainWindow::buildPage(int id, QWidget *parent)
{
    const PageTable::Row *row = PageTable::row(id);
    if (!row)
        return nullptr;
    if (row->factory)
        return row->factory(parent, PageTable::host());
    return placeholderPage(parent, LoadStringFromID(row->title));
}

void MainWindow::openSubWindow(int btn, bool activate)
{
    QString name = pageName(btn);
    if (name.isEmpty())
        return;
    m_openedPage = btn;
    if (!openableRow(btn))
        return;
    if (QWidget *page = isPageExist(name)) {
        bool forward = true;
        if (name == QLatin1String("Mainview")) {
            const bool inMain = pageStack()->indexOf(page) >= 0;
            forward = (activate && inMain) || isBeyondPreViewNum();
        }
        if (forward) {
            bringForward(page);
            return;
        }
    }
    openBuiltPage(btn, buildPage(btn, this));
}

// A name without a page, or a page the user may not open (the home page hides its button;
// nothing else opens it either), gives null.
const PageTable::Row *MainWindow::openableRow(int btn)
{
    const PageTable::Row *row = pageName(btn).isEmpty() ? nullptr : PageTable::row(btn);
    if (!row || !row->icon || !PageTable::allowed(*row, Model_ServiceLocator::getCurUserRight()))
        return nullptr;
    return row;
}

QWidget *MainWindow::buildAllowedPage(int btn)
{
    return openableRow(btn) ? buildPage(btn, this) : nullptr;
}

void MainWindow::openBuiltPage(int btn, QWidget *page)
{
    const PageTable::Row *row = openableRow(btn);
    if (!row) {
        delete page;
        return;
    }
    m_openedPage = btn;
    // While a remote playback page runs smart playback, the alarm bar keeps its dock shut.
    if (auto *playback = qobject_cast<Widget_Playback *>(page); playback && m_alarmBar)
        connect(playback, &Widget_Playback::smartPlayBackSig, m_alarmBar, &Widget_StatusBar::smartPalyBackResp,
                Qt::UniqueConnection);
    const QString icon = QLatin1String(row->icon);
    openPage(page, pageName(btn), icon, icon + QStringLiteral("_on"), LoadStringFromID(row->title));
    // The start-up chain builds its live page over several event-loop turns: a live page the
    // user opened meanwhile is the one it would have opened, so it opens none of its own.
    if (btn == 0)
        s_bOpenPreview = true;
}

Widget_Playback *MainWindow::singleDevicePlayback() const
{
    return qobject_cast<Widget_Playback *>(m_singlePlayback.data());
}

void MainWindow::selPage(QWidget *page, int)
{
    if (!m_widgetsCreated || !page)
        return;
    auto *web = qobject_cast<bvWebPage *>(page);
    if (web && Model_ServiceLocator::bv_nLoginType == 1 && page->objectName() == QLatin1String("Remote_Setting")) {
        if (DeviceIteminfo *device = Model_ServiceLocator::getDevForDevLogin()) {
            web->setDev(device);
            const BvAppSettings *settings = BvAppSettings::instance();
            web->startPage(0, settings ? settings->companyName : QString(), settings ? settings->languageCode : QString(),
                           device->m_nCustomerIndex);
        }
    }
    // The one device serves few streams: on its live view or its web page, its playback ends.
    Widget_Playback *playback = singleDevicePlayback();
    if (playback && (page == m_singleWebPage.data() || (Model_ServiceLocator::bv_nLoginType == 1
                                                         && page->objectName() == QLatin1String("Mainview"))))
        playback->stopAllPlayBack(false);
}
