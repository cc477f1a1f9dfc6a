/*
 * Keeps four half-hour boundaries for each of seven days and turns mouse drags and grade switches
 * into changes of them. Drawing and hit testing both take their coordinates from geometry(), so a
 * painted handle and the spot that reacts to the mouse agree. Hovering chooses the boundary in
 * m_selected, a press freezes that choice, and moves while pressed go to drag(). The grid is
 * cached in m_background until the size changes, and paintEvent lays bars and handles over a copy
 * of it. Neighbouring grades share a boundary, so moving the end of one moves the start of the
 * next.
 */
#include "attendancerules/bvAttendanceScheduleFrame.h"

#include "base/XmlLanguage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QColor kGrey(135, 135, 135);
const QColor kBackground(214, 226, 236);

}  // namespace

QColor bvAttendanceScheduleFrame::gradeColor(int grade)
{
    switch (grade) {
    case 1: return QColor(255, 211, 76);
    case 2: return QColor(59, 237, 139);
    default: return QColor(114, 195, 252);
    }
}

bvAttendanceScheduleFrame::bvAttendanceScheduleFrame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("bvAttendanceScheduleFrame"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(0);
    auto *labels = new QVBoxLayout;
    labels->setSpacing(0);
    labels->setContentsMargins(0, 0, 0, 0);
    m_labTime = new QLabel(LoadStringFromID(1344), this);
    m_labTime->setObjectName(QStringLiteral("Time"));
    // geometry() takes the bottom of this label as the top of the grid, so its height also sets
    // the band that holds the hour captions.
    m_labTime->setFixedHeight(30);
    m_labTime->setAlignment(Qt::AlignCenter);
    labels->addWidget(m_labTime);
    static const char *const names[7] = {"m_labMon", "m_labTue", "m_labWed", "m_labThu", "m_labFri", "m_labSat", "m_labSun"};
    for (int d = 0; d < 7; ++d) {
        auto *l = new QLabel(LoadStringFromID(1702 + d), this);
        l->setObjectName(QString::fromLatin1(names[d]));
        l->setAlignment(Qt::AlignCenter);
        labels->addWidget(l, 1);
    }
    row->addLayout(labels);
    row->addStretch(1);
    // Handles are chosen by hovering, which needs move events while no button is held.
    setMouseTracking(true);
}

// Hides QWidget::geometry() in this class: a plain call gives the grid measures, while
// m_labTime->geometry() still gives a rectangle.
bvAttendanceScheduleFrame::Geometry bvAttendanceScheduleFrame::geometry() const
{
    Geometry g;
    const QRect l = m_labTime->geometry();
    const double L = l.x() + l.width() - 1;
    g.T = l.y() + l.height();
    g.C = L + 11;
    g.W = width();
    g.H = height();
    // Seven rows of three units and six gaps of one unit make 7 * 3 + 6 = 27, so rows start 4 * u
    // apart.
    g.u = (g.H - g.T) / 27.0;
    g.w = (g.W - g.C) / 48.0;
    return g;
}

// Hours are cut down to half-hour units, not rounded: 8.75 becomes 17, which getData returns as
// 8.5. Grade 2 on day 3 writes m_b[9] and m_b[10]; m_b[9] is also the end of grade 1, so the grade
// set last decides a shared boundary.
void bvAttendanceScheduleFrame::setData(int grade, int day, double start, double end)
{
    if (grade >= 1 && grade <= 3 && day >= 1 && day <= 7) {
        const double s = std::trunc(start * 2), e = std::trunc(end * 2);
        if (s <= e && s >= 0 && e <= 48) {
            m_b[4 * (day - 1) + grade - 1] = int(s);
            m_b[4 * (day - 1) + grade] = int(e);
        }
    }
    update();
}

// With a grade or day out of range, start and end keep what the caller put in them.
void bvAttendanceScheduleFrame::getData(int grade, int day, double &start, double &end) const
{
    if (grade < 1 || grade > 3 || day < 1 || day > 7)
        return;
    start = m_b[4 * (day - 1) + grade - 1] * 0.5;
    end = m_b[4 * (day - 1) + grade] * 0.5;
}

void bvAttendanceScheduleFrame::setGradeState(int grade, bool enabled)
{
    if (grade >= 1 && grade <= 3)
        m_enabled[grade - 1] = enabled;
    update();
}

// Applies the same change to all seven days. Switching on grades 1, 2 and 3 in turn from an empty
// week gives 0 4 4 4, then 0 4 8 8, then 0 4 8 16: two, two and four hours. The cap at 48 shortens
// a default length that would pass 24 h.
void bvAttendanceScheduleFrame::initGradeData(int grade, bool enabled)
{
    auto none = [this] { return !m_enabled[0] && !m_enabled[1] && !m_enabled[2]; };
    // With no grade on, leftover boundaries would offset the default lengths, so the first grade
    // starts from zeros.
    if (none())
        std::fill(std::begin(m_b), std::end(m_b), 0);
    if (grade < 1 || grade > 3) {
        update();
        return;
    }
    for (int d = 0; d < 7; ++d) {
        int *b = m_b + 4 * d;
        switch (grade * 2 + (enabled ? 1 : 0)) {
        case 3:  // grade 1 on
            b[0] = 0;
            // An end already above 0 is kept, and grade 1 then fills the time from 0 h up to it
            // without pushing the later grades.
            if (b[1] == 0) {
                b[1] = 4;
                b[2] = std::min(b[2] + 4, 48);
                b[3] = std::min(b[3] + 4, 48);
            }
            break;
        case 2: b[0] = b[1]; break;
        case 5:
            b[2] = std::min(b[2] + 4, 48);
            b[3] = std::min(b[3] + 4, 48);
            break;
        case 4:
            // Grade 1, if on, takes over these hours: 0 4 8 16 becomes 0 8 8 16. If it is off,
            // b[0] has to follow, or grade 1 would gain a span.
            b[1] = b[2];
            if (!m_enabled[0])
                b[0] = b[2];
            break;
        case 7: b[3] = std::min(b[3] + 8, 48); break;
        case 6: b[3] = b[2]; break;
        default: break;
        }
    }
    m_enabled[grade - 1] = enabled;
    if (none())
        std::fill(std::begin(m_b), std::end(m_b), 0);
    update();
}

QPoint bvAttendanceScheduleFrame::handlePos(int index) const
{
    if (index < 0 || index >= 28)
        return QPoint();
    const Geometry g = geometry();
    const int r = index / 4;
    const double rowY = g.T + int(4 * g.u * r);
    return QPoint(int(m_b[index] * g.w + g.C), int(g.u / 4 + rowY));
}

// Six pixels wide around the line and about 2.5 units high, which stays inside the three units of
// its row.
bool bvAttendanceScheduleFrame::hit(int index, const QPoint &p) const
{
    const QPoint h = handlePos(index);
    const double u = geometry().u;
    return p.x() >= h.x() - 3 && p.x() <= h.x() + 2 && p.y() >= h.y() && p.y() <= h.y() + int(2.5 * u) - 1;
}

// Later boundaries are painted over earlier ones, so the search runs backwards to find the one the
// user sees.
int bvAttendanceScheduleFrame::hitFromTop(const QPoint &p) const
{
    for (int i = 27; i >= 0; --i)
        if (hit(i, p))
            return i;
    return -1;
}

void bvAttendanceScheduleFrame::restoreCursor()
{
    // Override cursors form one stack for the whole application; checking the shape avoids
    // removing a different cursor set elsewhere.
    if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::SizeHorCursor)
        QApplication::restoreOverrideCursor();
}

void bvAttendanceScheduleFrame::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    event->accept();
}

void bvAttendanceScheduleFrame::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    m_pressed = false;
    if (m_selected < 0)
        return;
    // A release away from the handle, as after pulling past a limit, drops the selection; on the
    // handle it stays selected.
    if (hitFromTop(event->pos()) != m_selected) {
        m_selected = -1;
        restoreCursor();
        update();
    }
}

void bvAttendanceScheduleFrame::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    const QPoint p = event->pos();
    if (m_pressed) {
        if (m_selected >= 0)
            drag(p);
        return;
    }
    const int before = m_selected;
    m_selected = hitFromTop(p);
    if (m_selected >= 0 && m_b[m_selected] == 48) {
        // Of boundaries stacked at 24 h the lowest, the one that can move left.
        for (int i = 0; i < 28; ++i)
            if (hit(i, p)) {
                m_selected = i;
                break;
            }
    }
    if (m_selected < 0) {
        restoreCursor();
    } else if (!QApplication::overrideCursor() || QApplication::overrideCursor()->shape() != Qt::SizeHorCursor) {
        // Pushed only when not already on top, because each push needs its own restore.
        QApplication::setOverrideCursor(Qt::SizeHorCursor);
    }
    if (before != m_selected)
        update();
}

// Moves the selected boundary by at most one half hour per mouse event, and only once the pointer
// is a full step away from it.
void bvAttendanceScheduleFrame::drag(const QPoint &p)
{
    const Geometry g = geometry();
    const QPoint h = handlePos(m_selected);
    if (std::abs(p.x() - h.x()) < g.w)
        return;
    int *b = m_b + 4 * (m_selected / 4);
    const int k = m_selected % 4;
    const int d = b[k] + (p.x() > h.x() ? 1 : -1);
    const bool e1 = m_enabled[0], e2 = m_enabled[1], e3 = m_enabled[2];
    int lo = 0, hi = 48;
    // The limits are the nearest boundaries that an enabled grade separates from this one. Those
    // of a disabled grade between them are passed over, since they travel along.
    switch (k) {
    case 0: hi = e1 ? b[1] : e2 ? b[2] : e3 ? b[3] : 48; break;
    case 1:
        lo = e1 ? b[0] : 0;
        hi = e2 ? b[2] : e3 ? b[3] : 48;
        break;
    case 2:
        lo = e2 ? b[1] : e1 ? b[0] : 0;
        hi = e3 ? b[3] : 48;
        break;
    default: lo = e3 ? b[2] : e2 ? b[1] : e1 ? b[0] : 0; break;
    }
    if (d < lo || d > hi)
        return;
    b[k] = d;
    // Boundaries joined by a disabled grade move together, which keeps that grade empty and the
    // four values in order. With grades 1 and 3 on, pulling k = 2 right in 0 8 8 16 gives 0 9 9
    // 16.
    switch (k) {
    case 0:
        if (!e1) {
            b[1] = d;
            if (!e2) {
                b[2] = d;
                if (!e3)
                    b[3] = d;
            }
        }
        break;
    case 1:
        if (!e1)
            b[0] = d;
        if (!e2) {
            b[2] = d;
            if (!e3)
                b[3] = d;
        }
        break;
    case 2:
        if (!e3)
            b[3] = d;
        if (!e2) {
            b[1] = d;
            if (!e1)
                b[0] = d;
        }
        break;
    default:
        if (!e3) {
            b[2] = d;
            if (!e2) {
                b[1] = d;
                if (!e1)
                    b[0] = d;
            }
        }
        break;
    }
    update();
}

void bvAttendanceScheduleFrame::resizeEvent(QResizeEvent *event)
{
    m_backgroundDirty = true;
    QFrame::resizeEvent(event);
}

void bvAttendanceScheduleFrame::paintBackground()
{
    const Geometry g = geometry();
    m_background = QPixmap(size());
    QPainter p(&m_background);
    p.setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), kBackground);
    p.setPen(kGrey);
    p.drawLine(0, 0, g.W, 0);
    p.drawLine(0, 0, 0, g.H);
    p.drawLine(0, g.H - 1, g.W, g.H - 1);
    p.drawLine(QPointF(0, g.T), QPointF(g.W, g.T));
    p.drawLine(QPointF(g.W - 1, 0), QPointF(g.W - 1, g.T));
    p.drawLine(QPointF(g.C, g.T), QPointF(g.C, g.H));
    p.setFont(QFont(QStringLiteral("Verdana"), 7));
    const QFontMetrics fm(p.font());
    for (int j = 0; j <= 12; ++j) {
        const QString text = QStringLiteral("%1h").arg(2 * j);
        const int tw = fm.horizontalAdvance(text);
        double x = g.C + 4 * g.w * j - tw / 2.0;
        // The first and last captions are shifted inwards to stay within the grid; the others are
        // centred on their line.
        if (j == 0)
            x = g.C;
        else if (j == 12)
            x = g.C + 48 * g.w - tw - 2;
        const int h = fm.boundingRect(text).height();
        p.drawText(QPointF(x, (g.T - 2) - int((g.T - h) / 2)), text);
    }
    for (int r = 0; r < 7; ++r) {
        p.save();
        p.translate(g.C, g.T + int(4 * g.u * r));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(0, 0, g.W - g.C - 2, int(3 * g.u - 1) - 1));
        p.setBrush(Qt::NoBrush);
        for (int j = 1; j <= 23; ++j)
            p.drawLine(QPointF(2 * g.w * j, 3 * g.u), QPointF(2 * g.w * j, -3));
        QPen dashed(kGrey, 1, Qt::DashLine);
        p.setPen(dashed);
        for (int j = 0; j <= 23; ++j)
            p.drawLine(QPointF(2 * g.w * j + g.w, 3 * g.u), QPointF(2 * g.w * j + g.w, 0));
        p.setPen(kGrey);
        p.restore();
    }
    m_backgroundDirty = false;
}

void bvAttendanceScheduleFrame::paintEvent(QPaintEvent *)
{
    if (m_backgroundDirty || m_background.size() != size())
        paintBackground();
    if (m_background.isNull())
        return;
    // Painting detaches this copy, so the cached grid stays free of bars and handles.
    QPixmap frame = m_background;
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    const Geometry g = geometry();
    int first = 0, last = 0;
    for (int gr = 1; gr <= 3; ++gr)
        if (m_enabled[gr - 1]) {
            if (!first)
                first = gr;
            last = gr;
        }
    for (int r = 0; r < 7; ++r) {
        p.save();
        p.translate(g.C, g.T + int(4 * g.u * r));
        const int *b = m_b + 4 * r;
        p.setPen(Qt::NoPen);
        if (first) {
            for (int gr = 1; gr <= 3; ++gr) {
                // Equal boundaries leave nothing to draw, which also drops a grade that was
                // collapsed when switched off.
                if (b[gr - 1] == b[gr])
                    continue;
                const double s = b[gr - 1] * g.w, e = b[gr] * g.w, u = g.u;
                p.setBrush(gradeColor(gr));
                const bool isF = gr == first, isG = gr == last;
                double left = s, right = e;
                // Only the outer ends of the enabled range are rounded. A single half-hour bar
                // that is both first and last becomes one ellipse, as left and right meet in its
                // middle.
                if (isF) {
                    p.drawEllipse(QRectF(s, u - 2, g.w, u + 4));
                    left = s + g.w / 2;
                }
                if (isG) {
                    p.drawEllipse(QRectF(e - g.w, u - 2, g.w, u + 4));
                    right = e - g.w / 2;
                }
                p.drawRect(QRectF(QPointF(left, u - 2), QPointF(right, 2 * u + 2)));
            }
        }
        p.setBrush(Qt::white);
        for (int k = 0; k < 4; ++k) {
            const double x = b[k] * g.w;
            p.setPen(4 * r + k == m_selected ? QColor(255, 0, 0) : QColor(Qt::black));
            p.drawEllipse(QRectF(x - 2, 0, 4, 4));
            p.drawEllipse(QRectF(x - 2, 3 * g.u - 4, 4, 4));
            p.drawLine(QPointF(x, 6), QPointF(x, 3 * g.u - 6));
        }
        p.restore();
    }
    // The painter has to let go of the pixmap before it is drawn onto the widget.
    p.end();
    QPainter out(this);
    out.drawPixmap(0, 0, frame);
}
