#include "attendancepage/BvAttendanceTimeLine.h"

#include "attendance/AttendanceServices.h"
#include "attendance/BvAttendanceTableModel.h"

#include <QMouseEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <algorithm>
#include <vector>

BvAttendanceTimeLine::BvAttendanceTimeLine(QWidget *parent) : QFrame(parent), frame(parent)
{
    // paintEvent covers every pixel with its own picture, background included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    qRegisterMetaType<BvAttendanceObj::HumanType>();
}

void BvAttendanceTimeLine::updateData(long long id, QList<QDate> newDates, QTime onDuty, QTime offDuty)
{
    dates.clear();
    captures.clear();
    ++m_capturesVersion;
    personId = id;
    BvAttendanceTableModel *m = model ? model : AttendanceServices::attendModel();
    BvAttendanceObj *rec = m ? m->getAttendanceForId(id) : nullptr;
    if (!rec)
        return;
    dates = newDates;
    onDutyTime = onDuty;
    offDutyTime = offDuty;
    captures = rec->captures;
    ++m_capturesVersion;
    update();
}

void BvAttendanceTimeLine::setDutyTime(QTime onDuty, QTime offDuty)
{
    onDutyTime = onDuty;
    offDutyTime = offDuty;
}

int BvAttendanceTimeLine::getRank(const QDate &d) const
{
    const int i = dates.indexOf(d);
    return i < 0 ? dates.size() : i;
}

void BvAttendanceTimeLine::changed()
{
    update();
    if (frame)
        frame->update();
}

void BvAttendanceTimeLine::btnZoomOut()
{
    if (scale.zoomOut())
        changed();
}

void BvAttendanceTimeLine::btnZoomIn()
{
    if (scale.zoomIn())
        changed();
}

void BvAttendanceTimeLine::btnNext()
{
    if (scale.pageEarlier())
        changed();
}

void BvAttendanceTimeLine::btnForward()
{
    if (scale.pageLater())
        changed();
}

void BvAttendanceTimeLine::mousePressEvent(QMouseEvent *e)
{
    const int y = int(std::floor(e->localPos().y() + 0.5));
    const int r = rowHeight > 0 ? y / rowHeight : 0;
    if (r * rowHeight - 6 < y && y < r * rowHeight + 12 && r >= 0 && r < dates.size()) {
        rowSelected = true;
        selectedDate = dates.at(r);
    } else {
        rowSelected = false;
    }
    update();
}

void BvAttendanceTimeLine::mouseReleaseEvent(QMouseEvent *e)
{
    if (!rowSelected)
        return;
    QTime t(0, 0, 0, 0);
    GetCurTimeByPos(int(std::floor(e->localPos().x() + 0.5)), t);
    // values() lists a date's newest capture first; scan from the oldest.
    const QList<BvAttendanceObj::HumanType> day = captures.values(selectedDate);
    for (int i = day.size() - 1; i >= 0; --i) {
        if (day.at(i).endTime > t) {
            BvAttendanceObj::HumanType c = day.at(i);
            c.startTime = t;
            emit readyPlay(c);
            return;
        }
    }
}

void BvAttendanceTimeLine::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    scale.divisionWidth = (width() - 150) / AttendanceTimeScale::kDivisions;
    rows = dates.isEmpty() ? 7 : dates.size();
    rowHeight = qMax(25, (height() - scaleBand) / rows);
}

void BvAttendanceTimeLine::paintEvent(QPaintEvent *e)
{
    if (!dates.isEmpty())
        rows = dates.size();
    rowHeight = qMax(25, (height() - scaleBand) / qMax(1, rows));
    const int scaleW = scale.scaleWidth();
    auto dutyX = [&](const QTime &t) {
        const int pos = t.isValid() ? scale.posOf(t) : -1;
        return pos < 0 || pos > scaleW ? -1 : labelWidth + pos;
    };
    onDutyX = dutyX(onDutyTime);
    offDutyX = dutyX(offDutyTime);

    // The picture changes only with the person, the scale, the duty times or the selection; a
    // repaint in between (scrolling, exposure) copies the last one.
    const LayerKey key{size(), dates, rowSelected, selectedDate, onDutyTime, offDutyTime, scale.zoomIndex,
                       scale.windowStart, scale.divisionWidth, rowHeight, m_capturesVersion,
                       palette().color(backgroundRole()).rgba()};
    if (m_layer.size() != size() || !(key == m_key)) {
        m_key = key;
        rebuildLayer();
    }
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, m_layer);
    p.end();
    QFrame::paintEvent(e);
}

namespace {

// Whether the end's day of the year is after the start's. Calendar dates are dear to take from
// a QDateTime, so a capture whose two ends fall on the same UTC day skips them.
bool passesMidnight(const BvAttendanceObj::HumanType &c)
{
    if (c.startDateTime.timeSpec() == Qt::UTC && c.endDateTime.timeSpec() == Qt::UTC) {
        const qint64 day = 86400000;
        const qint64 a = c.startDateTime.toMSecsSinceEpoch(), b = c.endDateTime.toMSecsSinceEpoch();
        if ((a >= 0 ? a / day : (a - day + 1) / day) == (b >= 0 ? b / day : (b - day + 1) / day))
            return false;
    }
    return c.endDateTime.date().dayOfYear() > c.startDateTime.date().dayOfYear();
}

}  // namespace

void BvAttendanceTimeLine::rebuildLayer()
{
    ++layerBuilds;
    if (m_layer.size() != size())
        m_layer = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_layer.fill(palette().color(backgroundRole()));
    QPainter p(&m_layer);
    const int scaleW = scale.scaleWidth();

    QFont f = p.font();
    f.setPixelSize(12);
    p.setFont(f);
    const QFontMetrics metrics(f);
    for (int r = 0; r < dates.size(); ++r) {
        const bool sel = rowSelected && dates.at(r) == selectedDate;
        p.setPen(sel ? QColor(Qt::red) : QColor(0, 43, 54));
        // Right-aligned at the label column's edge, top at the row's top.
        const QString label = dates.at(r).toString(QStringLiteral("MM.dd"));
        p.drawText(QPoint(labelWidth - metrics.horizontalAdvance(label), r * rowHeight + metrics.ascent()), label);
        // Lines as fills: the same pixels, without the stroker.
        p.fillRect(QRect(labelWidth, r * rowHeight + markHalfHeight, scaleW + 1, 1), QColor(199, 214, 222));
    }

    // A 2-px pen centred on x covers the columns x - 1 and x.
    for (int x : {onDutyX, offDutyX})
        if (x >= 0)
            p.fillRect(QRect(x - 1, 0, 2, height()), Qt::black);
    p.fillRect(QRect(labelWidth - 1, 0, 2, height()), Qt::black);

    // Thousands of marks overlap on a few rows: each row's marks are laid into one colour per
    // pixel column first, in drawing order (the later mark wins), and filled as runs.
    const int w = width();
    const int rankRows = dates.size() + 1;  // a date not listed goes below the last row
    std::vector<QRgb> spans(size_t(rankRows) * size_t(qMax(0, w)), 0);  // 0: no mark
    const QRgb green = QColor(Qt::green).rgba(), red = QColor(Qt::red).rgba();
    for (auto it = captures.constBegin(); it != captures.constEnd(); ++it) {
        const BvAttendanceObj::HumanType &c = it.value();
        if (c.startTime.isNull() || c.endTime.isNull())
            break;  // a person without captures holds only a placeholder
        QTime end = c.endTime;
        if (c.startTime.hour() == c.endTime.hour() && c.startTime.minute() == c.endTime.minute()
            && c.startTime.second() - c.endTime.second() <= 14)
            end = c.startTime.addSecs(30);
        int right;
        QRgb colour;
        if (passesMidnight(c)) {
            colour = green;
            right = labelWidth + scale.posOf(c.startTime.hour() + 24, c.startTime.minute(), c.startTime.second());
        } else {
            colour = (c.startTime < onDutyTime || c.endTime > offDutyTime) ? green : red;
            right = labelWidth + scale.posOf(end);
        }
        int left = labelWidth + scale.posOf(c.startTime);
        if (right < left)
            std::swap(left, right);
        left = qMax(0, left);
        right = qMin(w - 1, right);
        QRgb *row = spans.data() + size_t(getRank(it.key())) * size_t(w);
        for (int x = left; x <= right; ++x)
            row[x] = colour;
    }
    // One strip image per row, written pixel by pixel and drawn once: far cheaper than a fill
    // call per mark when a row holds hundreds of them.
    const int markHeight = 2 * markHalfHeight + 1;
    QImage strip(qMax(1, w), markHeight, QImage::Format_ARGB32_Premultiplied);
    for (int r = 0; r < rankRows && w > 0; ++r) {
        const QRgb *row = spans.data() + size_t(r) * size_t(w);
        int first = 0, last = w - 1;
        while (first < w && !row[first])
            ++first;
        while (last >= first && !row[last])
            --last;
        if (first > last)
            continue;
        for (int y = 0; y < markHeight; ++y)
            std::copy(row + first, row + last + 1, reinterpret_cast<QRgb *>(strip.scanLine(y)));
        p.drawImage(QPoint(first, r * rowHeight), strip, QRect(0, 0, last - first + 1, markHeight));
    }
}
