#pragma once
// The title bar's clock and CPU-load gauge; hovering it shows who is logged in.
//
// Who is logged in comes from the users subsystem through a provider that start-up
// installs (Widget_Cpu::setLoginInfoProvider); without one the tool tip rows stay empty.
#include "widgets/chrome/CpuLoad.h"

#include <QFrame>

#include <functional>

class BvCpuToolTip;
class QHBoxLayout;
class QLabel;
class QTimer;
class myProgressBar1;

struct CpuLoginInfo
{
    int loginType = 0;        // 0 the client's own accounts, non-zero single-device login
    QString userName;         // normal login
    int userType = 0;
    QString userLastLogin;
    QString deviceP2PID;      // single-device login
    QString deviceAddress;
    int deviceLoginType = 0;  // non-zero: reached by P2P ID
    int deviceType = 0;
    QString deviceLastLogin;
};

class Widget_Cpu : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_Cpu(QWidget *parent = nullptr);

    void Init();
    bool isToolTipShow() const;
    static QString getStringDevType(int type);

    static void setLoginInfoProvider(std::function<CpuLoginInfo()> provider);
    // The tool tip's five texts for a login (row 1, 2, 3 values, row 1 and 2 titles).
    static QStringList toolTipTexts(const CpuLoginInfo &info);
    // Where the tool tip goes for a gauge at this global rectangle.
    static QRect toolTipRect(const QRect &gaugeGlobal, int toolTipHeight);

    myProgressBar1 *bar() const { return m_bar; }
    BvCpuToolTip *toolTip() const { return m_toolTip; }
    QLabel *timeLabel() const { return m_time; }
    QLabel *dateLabel() const { return m_date; }
    quint64 lastLoad() const { return m_lastLoad; }

    // One sample from the given counters (the timer feeds /proc/stat).
    void takeSample(const CpuTicks &current);

public slots:
    void xytimerUpDate();
    void cpuUpDate();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QHBoxLayout *m_outer = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_date = nullptr;
    QLabel *m_caption = nullptr;
    myProgressBar1 *m_bar = nullptr;
    BvCpuToolTip *m_toolTip = nullptr;
    quint64 m_lastLoad = 0;
    CpuTicks m_current;
    CpuTicks m_previous;
    QTimer *m_timer = nullptr;
};
