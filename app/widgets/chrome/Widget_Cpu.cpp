/*
 * Shows the time, the date and the CPU load, refreshed by one timer each second, and a login tool
 * tip while the mouse is over it. cpuUpDate reads a tick sample, and takeSample compares it with
 * the one before and moves the bar. On entry enterEvent asks the installed provider for the login,
 * toolTipTexts turns the answer into five texts and toolTipRect places the window; leaving hides
 * it again.
 */
#include "widgets/chrome/Widget_Cpu.h"

#include "base/XmlLanguage.h"
#include "widgets/chrome/BvCpuToolTip.h"
#include "widgets/chrome/myProgressBar1.h"

#include <QDateTime>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace {

// The provider is shared by all gauges. As a local static it is built on first use, so it can be
// installed before any gauge exists.
std::function<CpuLoginInfo()> &loginInfoProvider()
{
    static std::function<CpuLoginInfo()> provider;
    return provider;
}

}  // namespace

Widget_Cpu::Widget_Cpu(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Widget_Cpu"));
    resize(220, 38);
    setMinimumSize(220, 38);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_outer = new QHBoxLayout(this);
    m_outer->setSpacing(4);
    m_outer->setContentsMargins(0, 3, 3, 3);
    auto *inner = new QHBoxLayout();
    inner->setSpacing(5);
    QFont arial(QStringLiteral("Arial"), 10);
    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("m_pLbTime"));
    m_time->setMinimumSize(50, 17);
    m_date = new QLabel(this);
    m_date->setObjectName(QStringLiteral("m_pLbDate"));
    m_date->setFixedSize(76, 17);
    for (QLabel *l : {m_time, m_date}) {
        l->setAlignment(Qt::AlignCenter);
        l->setFont(arial);
        inner->addWidget(l);
    }
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("Cpu_label"));
    arial.setWeight(QFont::Normal);
    m_caption->setFont(arial);
    inner->addWidget(m_caption);
    m_outer->addLayout(inner);

    // Init() uses m_outer and the three labels, so it has to come after their creation.
    Init();
    m_caption->setText(LoadStringFromID(670));
}

// Meant to run once, from the constructor: a second call would add another bar, tool tip and
// timer.
void Widget_Cpu::Init()
{
    // Fills the labels now; otherwise they would stay empty until the first tick a second later.
    xytimerUpDate();
    m_bar = new myProgressBar1(this);
    m_bar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_outer->setSpacing(3);
    m_outer->addWidget(m_bar);
    m_bar->setVisible(true);
    m_toolTip = new BvCpuToolTip(this);
    m_toolTip->hide();
    m_time->setStyleSheet(QStringLiteral("QLabel{font:10px;}"));
    m_date->setStyleSheet(QStringLiteral("QLabel{font:11px;}"));
    m_caption->setStyleSheet(QStringLiteral("QLabel{font:12px;}"));
    CpuLoad::readProcStat(&m_current);  // the first sample a second from now has a base
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &Widget_Cpu::xytimerUpDate);
    connect(m_timer, &QTimer::timeout, this, &Widget_Cpu::cpuUpDate);
    m_timer->start();
}

void Widget_Cpu::xytimerUpDate()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_time->setText(now.toString(QStringLiteral("hh:mm:ss")));
    m_date->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
}

void Widget_Cpu::cpuUpDate()
{
    CpuTicks now;
    if (!CpuLoad::readProcStat(&now)) {
        qDebug() << "Error in reading /proc/stat";
        return;
    }
    takeSample(now);
}

void Widget_Cpu::takeSample(const CpuTicks &current)
{
    // The samples move on even when load() rejects the pair, so after a counter went back the next
    // tick has a fresh base. The bar and m_lastLoad keep their values meanwhile.
    m_previous = m_current;
    m_current = current;
    int load = 0;
    if (!CpuLoad::load(m_previous, m_current, &load))
        return;
    m_lastLoad = static_cast<quint64>(load);
    m_bar->setValue(load);
}

bool Widget_Cpu::isToolTipShow() const
{
    return !m_toolTip->isHidden();
}

QString Widget_Cpu::getStringDevType(int type)
{
    switch (type) {
    case 0: return QStringLiteral("DVR");
    case 1: return QStringLiteral("MVR");
    case 2: return QStringLiteral("INTEL");
    case 3: return QStringLiteral("NVR");
    case 4: return QStringLiteral("IPC");
    case 6: return QStringLiteral("HDVR");
    default: return QStringLiteral("Unknow");
    }
}

void Widget_Cpu::setLoginInfoProvider(std::function<CpuLoginInfo()> provider)
{
    loginInfoProvider() = std::move(provider);
}

QStringList Widget_Cpu::toolTipTexts(const CpuLoginInfo &info)
{
    // A default CpuLoginInfo, which enterEvent uses when no provider is installed, has loginType 0
    // and takes this branch.
    if (info.loginType == 0) {
        const int typeText = info.userType == 0 ? 672 : info.userType == 1 ? 718 : 673;
        // enterEvent passes these on by position, three values and then two titles, so both
        // branches must give five texts in this order.
        return {info.userName, LoadStringFromID(typeText), info.userLastLogin,
                LoadStringFromID(303) + QStringLiteral(":"), LoadStringFromID(671)};
    }
    return {info.deviceLoginType != 0 ? info.deviceP2PID : info.deviceAddress,
            getStringDevType(info.deviceType), info.deviceLastLogin,
            LoadStringFromID(65) + QStringLiteral(":"), LoadStringFromID(69)};
}

QRect Widget_Cpu::toolTipRect(const QRect &gaugeGlobal, int toolTipHeight)
{
    // The tip overlaps the gauge's lower edge by 5 pixels, and the right edges meet: a gauge at
    // (100, 10) of 220 by 38 gives x 95, y 43 and width 225, which ends at 320 like the gauge.
    return QRect(gaugeGlobal.x() - 5, gaugeGlobal.y() + gaugeGlobal.height() - 5,
                 gaugeGlobal.width() + 5, toolTipHeight);
}

void Widget_Cpu::enterEvent(QEvent *event)
{
    // Asked on each entry, so the tip shows the login of that moment.
    const CpuLoginInfo info = loginInfoProvider() ? loginInfoProvider()() : CpuLoginInfo();
    const QStringList t = toolTipTexts(info);
    m_toolTip->setTexts(t.at(0), t.at(1), t.at(2), t.at(3), t.at(4));
    // Fits the tip to its new texts first, because its height goes into the rectangle below.
    m_toolTip->adjustSize();
    m_toolTip->setGeometry(toolTipRect(QRect(mapToGlobal(QPoint(0, 0)), size()), m_toolTip->height()));
    m_toolTip->show();
    QFrame::enterEvent(event);
}

void Widget_Cpu::leaveEvent(QEvent *event)
{
    m_toolTip->hide();
    QFrame::leaveEvent(event);
}
