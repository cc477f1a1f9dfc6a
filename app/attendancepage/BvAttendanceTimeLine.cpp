#include "attendancepage/BvAttendanceTimeLine.h"

#include "attendance/AttendanceServices.h"
#include "attendance/BvAttendanceTableModel.h"

#include <QMouseEvent>
#include <QFontMetrics>
#include <QImage>
#include <QHash>
#include <QPainter>

#include <cmath>
#include <cstring>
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
    layOut();  // once per person: zoom, paging and duty times reuse it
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

// QTime orders a null time before every valid one.
int msOf(const QTime &t) { return t.isValid() ? t.msecsSinceStartOfDay() : -1; }

constexpr int kMarkHeight(int half) { return 2 * half + 1; }

}  // namespace

void BvAttendanceTimeLine::layOut()
{
    // The members are public: a caller that replaced them without updateData is noticed too.
    if (m_laidOut == m_capturesVersion && captures.isSharedWith(m_laidCaptures) && dates == m_laidDates)
        return;
    m_laidOut = m_capturesVersion;
    m_laidCaptures = captures;
    m_laidDates = dates;
    ++m_layoutGeneration;
    m_marks.clear();
    m_marks.reserve(size_t(captures.size()));
    // Rows by date once, not a list search per capture; a date not listed goes below the last row.
    QHash<QDate, int> rowOf;
    for (int i = dates.size() - 1; i >= 0; --i)
        rowOf.insert(dates.at(i), i);
    QDate lastKey;
    int lastRow = dates.size();
    for (auto it = captures.constBegin(); it != captures.constEnd(); ++it) {
        const BvAttendanceObj::HumanType &c = it.value();
        if (c.startTime.isNull() || c.endTime.isNull())
            break;  // a person without captures holds only a placeholder
        if (it.key() != lastKey) {
            lastKey = it.key();
            lastRow = rowOf.value(lastKey, dates.size());
        }
        Mark m;
        m.row = lastRow;
        m.startMs = c.startTime.msecsSinceStartOfDay();
        m.endMs = c.endTime.msecsSinceStartOfDay();
        m.startSec = m.startMs / 1000;
        const int endSec = m.endMs / 1000;
        m.midnight = passesMidnight(c);
        if (m.midnight) {
            m.drawEndSec = m.startSec + 86400;
        } else {
            // A capture shorter than its minute's seconds shows as half a minute.
            const int sh = m.startSec / 3600, sm = m.startSec / 60 % 60, ss = m.startSec % 60;
            const int eh = endSec / 3600, em = endSec / 60 % 60, es = endSec % 60;
            m.drawEndSec = (sh == eh && sm == em && ss - es <= 14) ? (m.startSec + 30) % 86400 : endSec;
        }
        m_marks.push_back(m);
    }
}

void BvAttendanceTimeLine::rebuildStrips(const StripKey &key)
{
    const int w = width();
    const int rankRows = dates.size() + 1;
    const int markHeight = kMarkHeight(markHalfHeight);
    const QRgb green = QColor(Qt::green).rgba(), red = QColor(Qt::red).rgba();
    // Each row's marks are laid into one colour per pixel column first, in drawing order (the
    // later mark wins), so thousands of overlapping marks cost one pass over the row.
    std::vector<QRgb> spans(size_t(rankRows) * size_t(qMax(0, w)), 0);  // 0: no mark
    const int start = scale.startSeconds();
    const int D = scale.minutesPerDivision * 60;
    const int dw = scale.divisionWidth;
    // AttendanceTimeScale::posOfOffset written out: the same arithmetic, without a call per end.
    auto pos = [D, dw](int d) {
        if (D <= 0)
            return 0;
        const double frac = double(d % D) / double(D);
        return int(std::trunc(frac * dw + double(d / D) * dw + 0.5));
    };
    for (const Mark &m : m_marks) {
        const QRgb colour = (m.midnight || m.startMs < key.onDutyMs || m.endMs > key.offDutyMs) ? green : red;
        int left = labelWidth + pos(m.startSec - start);
        int right = labelWidth + pos(m.drawEndSec - start);
        if (right < left)
            std::swap(left, right);
        left = qMax(0, left);
        right = qMin(w - 1, right);
        QRgb *row = spans.data() + size_t(m.row) * size_t(w);
        for (int x = left; x <= right; ++x)
            row[x] = colour;
    }

    // The opaque part of a band holds what lies under the marks there: the background, the row's
    // line and the duty and edge lines. Left of the edge line the date label shows through, so
    // the marks there stay a transparent strip of their own.
    const int scaleW = scale.scaleWidth();
    const QRgb bg = key.background;
    const QRgb lineColour = QColor(199, 214, 222).rgba(), black = QColor(Qt::black).rgba();
    const int opaqueFrom = qMax(0, labelWidth - 1);
    m_bands.assign(size_t(rankRows), Band());
    if (m_strips.width() != qMax(1, w) || m_strips.height() != rankRows * markHeight)
        m_strips = QImage(qMax(1, w), rankRows * markHeight, QImage::Format_ARGB32_Premultiplied);
    if (m_leftStrips.width() != qMax(1, opaqueFrom) || m_leftStrips.height() != rankRows * markHeight)
        m_leftStrips = QImage(qMax(1, opaqueFrom), rankRows * markHeight, QImage::Format_ARGB32_Premultiplied);
    for (int r = 0; r < rankRows && w > 0; ++r) {
        const QRgb *row = spans.data() + size_t(r) * size_t(w);
        int first = 0, last = w - 1;
        while (first < w && !row[first])
            ++first;
        while (last >= first && !row[last])
            --last;
        if (first > last)
            continue;
        Band &b = m_bands[size_t(r)];
        b.first = qMax(first, opaqueFrom);
        b.last = last;
        if (b.first <= b.last) {
            // Two scanlines make the band: the row's line runs through the middle one only.
            QRgb *plain = reinterpret_cast<QRgb *>(m_strips.scanLine(r * markHeight));
            QRgb *middle = reinterpret_cast<QRgb *>(m_strips.scanLine(r * markHeight + markHalfHeight));
            std::fill(plain + b.first, plain + b.last + 1, bg);
            std::fill(middle + b.first, middle + b.last + 1, bg);
            if (r < dates.size()) {
                const int a = qMax(b.first, labelWidth), z = qMin(b.last, labelWidth + scaleW);
                if (a <= z)
                    std::fill(middle + a, middle + z + 1, lineColour);
            }
            auto black2 = [&](int x) {  // the two columns of a 2-px line ending at x
                for (int c : {x - 1, x})
                    if (c >= b.first && c <= b.last)
                        plain[c] = middle[c] = black;
            };
            for (int dx : {key.onDutyX, key.offDutyX})
                if (dx >= 0)
                    black2(dx);
            black2(labelWidth);
            for (int x = b.first; x <= b.last; ++x)
                if (row[x])
                    plain[x] = middle[x] = row[x];
            const size_t bytes = size_t(b.last - b.first + 1) * sizeof(QRgb);
            for (int y = 1; y < markHeight; ++y)
                if (y != markHalfHeight)
                    std::memcpy(reinterpret_cast<QRgb *>(m_strips.scanLine(r * markHeight + y)) + b.first,
                                plain + b.first, bytes);
        }
        if (first < opaqueFrom) {
            b.leftFirst = first;
            b.leftLast = qMin(last, opaqueFrom - 1);
            for (int y = 0; y < markHeight; ++y)
                std::copy(row + b.leftFirst, row + b.leftLast + 1,
                          reinterpret_cast<QRgb *>(m_leftStrips.scanLine(r * markHeight + y)) + b.leftFirst);
        }
    }
}

void BvAttendanceTimeLine::rebuildLabels(const QColor &background)
{
    const QSize size = m_labelKey.size;
    if (m_labelImage.size() != size)
        m_labelImage = QImage(size.isEmpty() ? QSize(1, 1) : size, QImage::Format_ARGB32_Premultiplied);
    m_labelImage.fill(background);
    if (size.isEmpty())
        return;
    QFont f = font();
    f.setPixelSize(12);
    const QFontMetrics metrics(f);
    QPainter p(&m_labelImage);
    p.setFont(f);
    const QColor normalPen(0, 43, 54), selectedPen(Qt::red);
    for (int r = 0; r < dates.size(); ++r) {
        const bool sel = rowSelected && dates.at(r) == selectedDate;
        p.setPen(sel ? selectedPen : normalPen);
        // Right-aligned at the label column's edge, top at the row's top.
        const QString label = dates.at(r).toString(QStringLiteral("MM.dd"));
        p.drawText(QPoint(labelWidth - metrics.horizontalAdvance(label), r * rowHeight + metrics.ascent()), label);
    }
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

    layOut();
    const QColor background = palette().color(backgroundRole());
    const StripKey key{size(), rowHeight, scale.startSeconds(), scale.minutesPerDivision, scale.divisionWidth,
                       msOf(onDutyTime), msOf(offDutyTime), onDutyX, offDutyX, m_layoutGeneration,
                       background.rgba()};
    bool redraw = m_layer.size() != size();
    if (!m_stripsValid || !(key == m_key)) {
        m_key = key;
        m_stripsValid = true;
        rebuildStrips(key);
        redraw = true;
    }

    const int w = width(), h = height();
    // The date labels left of the edge line: their own picture, drawn anew only when the dates,
    // the selection, the rows or the font change.
    const int labelCol = qBound(0, labelWidth - 1, w);
    const LabelKey labelKey{QSize(labelCol, h), rowHeight, dates, rowSelected, selectedDate, font(),
                            background.rgba()};
    if (!(labelKey == m_labelKey) || m_labelImage.size() != labelKey.size) {
        m_labelKey = labelKey;
        rebuildLabels(background);
        redraw = true;
    }
    // A repaint of an unchanged picture (scrolling, exposure) copies the last one.
    if (redraw) {
        ++layerBuilds;
        if (m_layer.size() != size())
            m_layer = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        drawPicture(m_layer, background);
    }
    QPainter out(this);
    out.setCompositionMode(QPainter::CompositionMode_Source);
    out.drawImage(0, 0, m_layer);
    out.end();
    QFrame::paintEvent(e);
}

void BvAttendanceTimeLine::drawPicture(QImage &target, const QColor &background)
{
    const int w = width(), h = height();
    const int markHeight = kMarkHeight(markHalfHeight);
    const int scaleW = scale.scaleWidth();
    const int labelCol = qBound(0, labelWidth - 1, w);
    QPainter p(&target);
    // Every pixel is written once where possible: the background goes around the labels and the
    // opaque mark bands, which are copied over it afterwards.
    int y = 0;
    for (int r = 0; r < int(m_bands.size()) && y < h; ++r) {
        const Band &b = m_bands[size_t(r)];
        if (b.first > b.last)
            continue;
        const int top = r * rowHeight;
        if (top >= h)
            break;
        if (top > y)
            p.fillRect(QRect(labelCol, y, w - labelCol, top - y), background);
        const int bh = qMin(markHeight, h - top);
        if (b.first > labelCol)
            p.fillRect(QRect(labelCol, top, b.first - labelCol, bh), background);
        if (b.last < w - 1)
            p.fillRect(QRect(b.last + 1, top, w - 1 - b.last, bh), background);
        y = top + bh;
    }
    if (y < h)
        p.fillRect(QRect(labelCol, y, w - labelCol, h - y), background);
    if (labelCol > 0) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, m_labelImage);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    const QColor lineColour(199, 214, 222);
    // Lines as fills: the same pixels, without the stroker.
    for (int r = 0; r < dates.size(); ++r)
        p.fillRect(QRect(labelWidth, r * rowHeight + markHalfHeight, scaleW + 1, 1), lineColour);
    // A 2-px pen centred on x covers the columns x - 1 and x.
    for (int x : {onDutyX, offDutyX})
        if (x >= 0)
            p.fillRect(QRect(x - 1, 0, 2, h), Qt::black);
    p.fillRect(QRect(labelWidth - 1, 0, 2, h), Qt::black);

    for (int r = 0; r < int(m_bands.size()); ++r) {
        const Band &b = m_bands[size_t(r)];
        const int top = r * rowHeight;
        if (top >= h)
            break;
        if (b.leftFirst <= b.leftLast) {
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.drawImage(QPoint(b.leftFirst, top), m_leftStrips,
                        QRect(b.leftFirst, r * markHeight, b.leftLast - b.leftFirst + 1, markHeight));
        }
        if (b.first <= b.last) {
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QPoint(b.first, top), m_strips, QRect(b.first, r * markHeight, b.last - b.first + 1, markHeight));
        }
    }
}
