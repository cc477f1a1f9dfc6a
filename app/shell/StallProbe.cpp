#include "shell/StallProbe.h"

#include <QDebug>

StallProbe *StallProbe::startIfAsked(QObject *parent)
{
    if (!qEnvironmentVariableIsSet("BV_STALL_PROBE"))
        return nullptr;
    bool isNumber = false;
    const int asked = qEnvironmentVariableIntValue("BV_STALL_PROBE", &isNumber);
    return new StallProbe(isNumber && asked >= 100 ? asked : 1000, parent);
}

StallProbe::StallProbe(int periodMs, QObject *parent) : QObject(parent), m_periodMs(periodMs)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &StallProbe::tick);
    m_sinceTick.start();
    m_sincePeriod.start();
    m_timer.start();
}

// The last line covers what happened since the previous one, up to the exit.
StallProbe::~StallProbe()
{
    m_timer.stop();
    m_inPeriod = qMax(m_inPeriod, m_sinceTick.elapsed());
    m_overall = qMax(m_overall, m_inPeriod);
    qInfo().noquote() << QStringLiteral("stall probe: longest gap %1 ms in the last %2 ms, %3 ms overall, at exit")
                              .arg(m_inPeriod)
                              .arg(m_sincePeriod.elapsed())
                              .arg(m_overall);
}

void StallProbe::tick()
{
    const qint64 gap = m_sinceTick.restart();
    m_inPeriod = qMax(m_inPeriod, gap);
    m_overall = qMax(m_overall, gap);
    if (m_sincePeriod.elapsed() >= m_periodMs)
        report();
}

void StallProbe::report()
{
    qInfo().noquote() << QStringLiteral("stall probe: longest gap %1 ms in the last %2 ms, %3 ms overall")
                              .arg(m_inPeriod)
                              .arg(m_sincePeriod.restart())
                              .arg(m_overall);
    m_inPeriod = 0;
}
