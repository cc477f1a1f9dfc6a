#pragma once
// The GUI thread's responsiveness, measured from inside: when the environment variable
// BV_STALL_PROBE is set, a 10 ms timer on the GUI thread notes the longest gap between two of
// its turns. Every period (1000 ms, or the variable's value in milliseconds when it is a number
// of at least 100) and at exit it prints one debug line
//   "stall probe: longest gap <ms> ms in the last <ms> ms, <ms> ms overall"
// so a benchmark reading the output with time stamps can tell the phases apart. A gap includes
// the timer's own 10 ms. Off (nothing created) when the variable is not set.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class StallProbe : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 10;

    // Starts the probe when BV_STALL_PROBE asks for it; null otherwise. GUI thread only.
    static StallProbe *startIfAsked(QObject *parent);

    explicit StallProbe(int periodMs, QObject *parent = nullptr);
    ~StallProbe() override;

    qint64 longestGapMs() const { return m_overall; }
    qint64 periodGapMs() const { return m_inPeriod; }
    // Prints the line for the period that ends now and starts the next one.
    void report();

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    QElapsedTimer m_sincePeriod;
    int m_periodMs;
    qint64 m_inPeriod = 0;
    qint64 m_overall = 0;
};
