/*
 * Holds a splash frame on screen during shutdown and decides when the main window may go. The
 * constructor builds the picture, starts a clock and a repeating timer, and each tick asks a list
 * of yes-or-no probes whether a worker still runs. The probes and both time limits can be replaced
 * while it waits, since every tick reads them afresh. The decision is taken once: closeMain goes
 * out, then the frame closes itself.
 */
#include "shell/window/BvCloseFlash.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "settings/BvAppSettings.h"
#include "shell/Model_ServiceLocator.h"
#include "database/DataBaseWrap.h"
#include "face/FaceOperateObj.h"
#include "alarm/alarm_tablemodel.h"
#include "localrecord/BvLocalRecordOperator.h"
#include "localrecord/BvLocalRecordService.h"
#include "localrecord/bvLocalDiskMng.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QSvgWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
bool closeEdition(int flag)
{
    BvAppSettings *s = Model_ServiceLocator::getSettings();
    return s && s->isEdition(flag);
}

// The returned row has no parent yet; the caller's addLayout takes ownership of it. A null widget
// is skipped, so a single logo is still centred.
QHBoxLayout *centredRow(QWidget *a, QWidget *b = nullptr)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    if (a)
        row->addWidget(a);
    if (b)
        row->addWidget(b);
    row->addStretch();
    return row;
}
}  // namespace

BvCloseFlash::BvCloseFlash(QWidget *parent) : QFrame(parent), m_probes(defaultProbes())
{
    setFixedSize(598, 366);
    setWindowFlags(Qt::SplashScreen | Qt::WindowStaysOnTopHint);
    // The style sheet set below selects this name, which keeps the border image off the child
    // labels.
    setObjectName(QStringLiteral("myframe"));
    CreateLayout();

    m_timer = new QTimer(this);
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, &BvCloseFlash::checkThreadexit);
    m_start.start();
    m_timer->start();

    const QString name = closeEdition(2) ? QStringLiteral("splash/splash_tarvo") : QStringLiteral("splash/splash");
    setStyleSheet(QStringLiteral("QFrame#myframe{border-image: url(%1);}")
                      .arg(ResFun::GetPngResUrlByName(name, true, QStringLiteral("png"))));
}

void BvCloseFlash::CreateLayout()
{
    QWidget *svgLogo = nullptr;
    // The first matching edition ends the loop, so at most one SVG widget is made. Edition 19 is
    // tested apart and may put its label beside it.
    for (int flag : {7, 35, 47, 63, 78, 88, 91, 95, 98, 99}) {
        if (closeEdition(flag)) {
            svgLogo = new QSvgWidget(ResFun::GetSvgResUrlByName(QStringLiteral("login/Logo"), true), this);
            break;
        }
    }
    QLabel *picLogo = nullptr;
    if (closeEdition(19)) {
        picLogo = new QLabel(this);
        picLogo->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("login/Logo"), true, QStringLiteral("svg"))));
    }
    m_LabText = new QLabel(LoadStringFromID(1048), this);
    m_LabGif = new QLabel(this);
    auto *movie = new QMovie(ResFun::GetGifResUrlByName(QStringLiteral("splash/splash_load"), true), QByteArray(), this);
    m_LabGif->setMovie(movie);
    movie->start();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 100, 0, 0);
    layout->addStretch(0);
    if (svgLogo || picLogo)
        layout->addLayout(centredRow(svgLogo, picLogo));
    // With stretch 100 against 0, the spare height goes here: a logo stays near the 100-pixel top
    // margin, the text and animation sit at the bottom.
    layout->addStretch(100);
    layout->addLayout(centredRow(m_LabText));
    layout->addSpacing(2);
    layout->addLayout(centredRow(m_LabGif));
    layout->addSpacing(6);
}

QList<BvCloseFlash::ThreadProbe> BvCloseFlash::defaultProbes()
{
    QList<ThreadProbe> probes;
    for (const char *name : {"base", "Alarm", "Local"}) {
        const QString db = QLatin1String(name);
        // Captured by value, because the probe runs after this loop's string is gone.
        probes << [db] {
            DataBaseWrap *wrap = DataBaseWrap::getSqlDB(db);
            return wrap && wrap->isDataThreadWork();
        };
    }
    // The face-data file worker: its running write finishes before the client goes.
    probes << [] { return FaceOperateObj::sharedDiskWorking(); };
    // The local disk manager's and the recorder's workers, and the alarm list's snapshots.
    probes << [] {
        BvLocalRecordService *service = BvLocalRecordService::instance();
        return service && service->disks() && service->disks()->isThreadRun();
    };
    probes << [] {
        BvLocalRecordService *service = BvLocalRecordService::instance();
        return service && service->recorder() && service->recorder()->isThreadRun();
    };
    // exists() is asked first, so a poll does not call getATModel() when there is no model.
    probes << [] { return alarm_tablemodel::exists() && alarm_tablemodel::getATModel()->alarmPicRunning(); };
    return probes;
}

void BvCloseFlash::setTimes(int minimumMs, int maximumMs)
{
    m_minimumMs = minimumMs;
    m_maximumMs = maximumMs;
}

void BvCloseFlash::checkThreadexit()
{
    if (m_done)
        return;
    // With the default limits and idle workers, the ticks up to about 3000 ms return and the one
    // near 3200 ms closes. With a stuck worker, the first tick at or after 30000 ms closes.
    const qint64 elapsed = m_start.elapsed();
    // One busy worker is enough, so later probes are not called after the first yes; an empty
    // probe counts as ended.
    bool running = false;
    for (const ThreadProbe &probe : m_probes)
        running = running || (probe && probe());
    // A worker that never ends would keep a client that the user closed running for good. By
    // now the close path has saved the settings, pages, indexes and window status and released
    // the databases, so closing at the limit loses none of it.
    if (running && elapsed < m_maximumMs)
        return;
    if (elapsed < m_minimumMs)
        return;
    if (running) {
        m_timedOut = true;
        qWarning() << "closing screen: a worker did not end in" << m_maximumMs << "ms, closing anyway";
    }
    // Set before the signal, so a slot that calls back into this method cannot send closeMain
    // twice.
    m_done = true;
    m_timer->stop();
    emit closeMain();
    close();
}
