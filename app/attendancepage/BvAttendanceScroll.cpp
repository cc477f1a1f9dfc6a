/*
 * Places the time line and its four buttons by hand on resize and draws the duty times and hour
 * axis around the scrolled line. A click goes straight to a slot of the time line, which changes
 * its scale and then updates this widget too, so paintEvent reads the new window. The scale itself
 * is not kept here, only the axis texts of the last paint.
 */
#include "attendancepage/BvAttendanceScroll.h"

#include "attendancepage/BvAttendanceTimeLine.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "settings/BvAppSettings.h"
#include "widgets/buttons/SSToolButton.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QPainter>
#include <QScrollArea>

BvAttendanceScroll::BvAttendanceScroll(QWidget *parent) : QWidget(parent)
{
    // The time line keeps this pointer as its frame and calls update() on it after a zoom or page
    // step. setWidget below reparents the line, but that pointer still leads here.
    m_line = new BvAttendanceTimeLine(this);
    m_line->setFixedSize(880, 775);
    m_line->setFrameShape(QFrame::NoFrame);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_line);
    // The grey edition gives the frame its own grey; the others keep the default background.
    if (const BvAppSettings *settings = BvAppSettings::instance())
        if (settings->isEdition(81)) {
            m_scroll->setBackgroundRole(QPalette::Window);
            m_scroll->setStyleSheet(QStringLiteral("background-color: #777777;"));
        }
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_scroll);
    struct Def { SSToolButton **button; const char *picture; int step; int tip; };
    const Def defs[] = {{&m_earlier, "faceID/prev", 16, 848}, {&m_later, "faceID/next", 16, 849},
                        {&m_finer, "faceID/ZoomSumTimeline", 20, 322}, {&m_coarser, "faceID/ZoomSubTimeline", 20, 319}};
    for (const Def &d : defs) {
        auto *b = new SSToolButton(this);
        b->setBorderImage(ResFun::GetPngResUrlByName(QString::fromLatin1(d.picture), true), 3, d.step, 6, 0);
        b->setToolTip(LoadStringFromID(d.tip));
        *d.button = b;
    }
    CreateConnection();
}

void BvAttendanceScroll::CreateConnection()
{
    // btnNext pages the scale earlier and btnForward later, so the pairing follows what the slots
    // do, not their names.
    connect(m_earlier, &SSToolButton::clicked, m_line, &BvAttendanceTimeLine::btnNext);
    connect(m_later, &SSToolButton::clicked, m_line, &BvAttendanceTimeLine::btnForward);
    connect(m_finer, &SSToolButton::clicked, m_line, &BvAttendanceTimeLine::btnZoomOut);
    connect(m_coarser, &SSToolButton::clicked, m_line, &BvAttendanceTimeLine::btnZoomIn);
}

void BvAttendanceScroll::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    const int w = width(), h = height();
    const int top = (m_barHeight - 20) / 2;
    // Replaces the full-size rectangle the layout gives the scroll area: 30 px stay free above and
    // 34 below. A height of 839 leaves 775, the fixed height of the line.
    m_scroll->setGeometry(0, m_barHeight, w, h - 64);
    m_earlier->setGeometry(36, top, 20, 20);
    m_later->setGeometry(w - 69, top, 20, 20);
    m_finer->setGeometry(w - 45, top, 20, 20);
    m_coarser->setGeometry(w - 21, top, 20, 20);
}

void BvAttendanceScroll::paintEvent(QPaintEvent *)
{
    if (!m_line)
        return;
    QPainter p(this);
    QFont f = p.font();
    f.setPixelSize(12);
    p.setFont(f);
    const int A = (height() - 1) - m_line->scaleBand;
    auto hhmm = [](int h, int m) { return QString::asprintf("%02d:%02d", h, m); };
    // The time line sets these positions to -1 when a duty time is null or outside the visible
    // window, and then no label is drawn.
    const struct { int x; QTime t; } duty[] = {{m_line->onDutyX, m_line->onDutyTime}, {m_line->offDutyX, m_line->offDutyTime}};
    for (const auto &d : duty)
        if (d.x > 0)
            p.drawText(QRect(d.x - 12, 8, 35, 10), Qt::AlignCenter, hhmm(d.t.hour(), d.t.minute()));
    const AttendanceTimeScale &s = m_line->scale;
    p.setPen(QPen(Qt::black, 2));
    m_axis.clear();
    for (int i = 0; i <= AttendanceTimeScale::kDivisions; ++i) {
        const int x = AttendanceTimeScale::kLabelWidth + i * s.divisionWidth;
        // Minutes may run past midnight, and the modulo below wraps the hour: from 20:00 with
        // 60-minute divisions, i = 5 gives 1500 minutes, hour 25 % 24, label 01:00.
        const int m = s.windowStart.hour() * 60 + s.windowStart.minute() + i * s.minutesPerDivision;
        const QString label = hhmm((m / 60) % 24, m % 60);
        m_axis << label;
        p.drawText(QRect(x - 8, A, 39, 12), Qt::AlignCenter, label);
        p.drawLine(x, A, x, A - 6);
    }
    p.drawLine(AttendanceTimeScale::kLabelWidth, A, AttendanceTimeScale::kLabelWidth + s.scaleWidth(), A);
}
