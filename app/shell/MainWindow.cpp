#include "shell/MainWindow.h"

#include "localrecord/repairRecFile.h"
#include "settings/BvSplashScreen.h"
#include "settings/GlobalArg.h"
#include "shell/DeviceLibraries.h"
#include "shell/Model_ServiceLocator.h"
#include "shell/StartupDatabases.h"
#include "tree/BvEquipmentModel.h"

#include <QCloseEvent>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>

bool MainWindow::s_bOpenPreview = false;

namespace {
constexpr int kEventStartupDone = 1039;
}

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), m_central(new QLabel(this))
{
    setObjectName(QStringLiteral("MainWindow"));
    if (const QString *name = GlobalArg::programName())
        setWindowTitle(*name);
    m_central->setAlignment(Qt::AlignCenter);
    setCentralWidget(m_central);
    resize(1280, 800);

    m_repair = new repairRecFile(this);
    connect(m_repair, &repairRecFile::sendRepairFishToUI, this, [this] { m_serviceReady = true; });
    if (BvSplashScreen *splash = Model_ServiceLocator::getStartSplashScreen()) {
        connect(m_repair, &repairRecFile::repairNullFsCount, splash, &BvSplashScreen::updateRepairLocalRecFiles);
        connect(m_repair, &repairRecFile::repairCurNullFsNumber, splash,
                &BvSplashScreen::updateCurRepairLocalRecFile);
    }
}

MainWindow::~MainWindow()
{
    if (Model_ServiceLocator::m_hMainWnd == this)
        Model_ServiceLocator::m_hMainWnd = nullptr;
    // The device libraries go with the main window, through their guards.
    DeviceLibraries::releaseAll();
}

void MainWindow::setWaitLimits(int minimumMs, int maximumMs)
{
    m_minimumWaitMs = minimumMs;
    m_maximumWaitMs = maximumMs;
}

void MainWindow::WaitForSplashsreen()
{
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

void MainWindow::showMaxReq() { showMaximized(); }

void MainWindow::openSubWindow(int pageId, bool activate)
{
    Q_UNUSED(activate);
    // The pages arrive with the main window issue; the live view (0) is remembered so that
    // start-up opens it once.
    m_openedPage = pageId;
    if (pageId == 0)
        s_bOpenPreview = true;
}

void MainWindow::customEvent(QEvent *event)
{
    if (int(event->type()) == kEventStartupDone) {
        startLocalRecordRepair();
        return;
    }
    QMainWindow::customEvent(event);
}

void MainWindow::startLocalRecordRepair() { m_repair->repairLocalRecFiles(); }

void MainWindow::closeEvent(QCloseEvent *event)
{
    quitStep();
    event->accept();
}

// Least quit path: the log-off goes to the log before the databases are released, then the
// databases are flushed and released.
void MainWindow::quitStep()
{
    if (m_quitDone)
        return;
    m_quitDone = true;
    if (BvEquipmentModel *devices = Model_ServiceLocator::getDevicesModel())
        devices->LogoutAllDevice();
    StartupDatabases::writeLogOff();
    StartupDatabases::releaseAll();
}
