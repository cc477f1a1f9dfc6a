#include "attendancepage/BvAttendanceTimeLine.h"

#include "attendance/AttendanceServices.h"
#include "attendance/BvAttendanceTableModel.h"
#include "widgets/paint/DirectPaint.h"

#include <QMouseEvent>
#include <QFontMetrics>
#include <QImage>
#include <QHash>
#include <QPainter>

#include <cmath>
#include <limits>
#include <numeric>
#include <cstring>
#include <cwchar>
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
    m_newPerson = true;
    personId = id;
    BvAttendanceTableModel *m = model ? model : AttendanceServices::attendModel();
    BvAttendanceObj *rec = m ? m->getAttendanceForId(id) : nullptr;
    if (!rec)
        return;
    dates = newDates;
    onDutyTime = onDuty;
    offDutyTime = offDuty;
    captures = rec->captures;
    m_layout = rec->marks();  // made when the captures were loaded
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

// QTime orders a null time before every valid one.
int msOf(const QTime &t) { return t.isValid() ? t.msecsSinceStartOfDay() : -1; }

constexpr int kMarkHeight(int half) { return 2 * half + 1; }

}  // namespace

void BvAttendanceTimeLine::layOut()
{
    // The members are public: a caller that replaced them without updateData is noticed too.
    const bool marksFit = m_layout && captures.isSharedWith(m_layout->of);
    if (marksFit && !m_newPerson && dates == m_laidDates)
        return;
    if (!marksFit)
        m_layout = BvAttendanceObj::layOutMarks(captures);
    m_newPerson = false;
    m_laidDates = dates;
    ++m_layoutGeneration;
    // Each date's marks go to its row (the first, should a date be listed twice); a date not
    // listed goes below the last row. Within a row they stay in the captures' (drawing) order.
    QHash<QDate, int> rowOf;
    for (int i = dates.size() - 1; i >= 0; --i)
        rowOf.insert(dates.at(i), i);
    const size_t rowCount = size_t(dates.size()) + 1;
    std::vector<int> rowOfDay;
    rowOfDay.reserve(m_layout->days.size());
    m_rowSpan.assign(rowCount + 1, 0);
    for (const BvAttendanceObj::Marks::Day &d : m_layout->days) {
        rowOfDay.push_back(rowOf.value(d.date, dates.size()));
        ++m_rowSpan[size_t(rowOfDay.back()) + 1];
    }
    for (size_t r = 1; r < m_rowSpan.size(); ++r)
        m_rowSpan[r] += m_rowSpan[r - 1];
    m_spans.assign(m_layout->days.size(), {0, 0});
    std::vector<int> next(m_rowSpan.begin(), m_rowSpan.end() - 1);
    for (size_t i = 0; i < m_layout->days.size(); ++i)
        m_spans[size_t(next[size_t(rowOfDay[i])]++)] = {m_layout->days[i].first, m_layout->days[i].end};
}

namespace {

// n pixels of one colour. wchar_t is 32 bits here, and glibc's wmemset stores whole vectors:
// faster than a fill loop, and than memset or memcpy, whose large sizes take the string
// instructions.
static_assert(sizeof(wchar_t) == sizeof(QRgb), "wmemset fills 32-bit pixels");
inline void fill32(QRgb *p, QRgb v, int n)
{
    if (n > 8) {
        std::wmemset(reinterpret_cast<wchar_t *>(p), wchar_t(v), size_t(n));
        return;
    }
    for (int i = 0; i < n; ++i)
        p[i] = v;
}

// n / d for 0 <= n < 2^31 by a multiply and a shift (the quotient exact for every such n: the
// multiplier is 2^(31 + l) / d rounded up, l the bits of d).
class Divider
{
public:
    explicit Divider(qint64 d) : d(d)
    {
        int bits = 0;
        while ((qint64(1) << bits) < d)
            ++bits;
        shift = 31 + bits;
        multiplier = d > 0 ? ((quint64(1) << shift) + quint64(d) - 1) / quint64(d) : 0;
    }
    [[gnu::always_inline]] qint64 quotient(qint64 n) const { return qint64((quint64(n) * multiplier) >> shift); }
    qint64 d;

private:
    quint64 multiplier = 0;
    int shift = 0;
};

// The column of a time `a` seconds after the window start, as AttendanceTimeScale::posOfOffset
// gives it: the nearest to a * dw / D, an exact half decided by that function's floating-point
// arithmetic. Here without a division: the quotient of (2 a dw + D) / 2D; at an exact half
// (remainder 0) the function's own sum with its fraction of a % D from `halves`. A time before
// the start, or too far for the quotient, goes the function's own way. For D > 0.
class ColumnOfOffset
{
public:
    // The fractions at exact halves: a % D is then one of gcd(D, dw) remainders spaced
    // D / gcd(D, dw) apart, whatever a is; entry k holds the fraction for the remainder in
    // [k * step, (k + 1) * step).
    static std::vector<double> halves(int D, int dw)
    {
        std::vector<double> fractions;
        if (D <= 0 || dw <= 0)
            return fractions;
        const int g = std::gcd(D, dw), step = D / g;
        fractions.assign(size_t(g), 0.0);
        // The first remainder where a * dw is D / 2 (mod D), if any: the rest follow by steps.
        for (int r = 0; r < step; ++r) {
            if ((2 * qint64(r) * dw + D) % (2 * qint64(D)) != 0)
                continue;
            for (int k = 0; k < g; ++k)
                fractions[size_t(k)] = double(r + k * step) / double(D) * dw;
            break;
        }
        return fractions;
    }

    // The columns at exact halves for the first kTableDivisions divisions after the start, as
    // the sum below gives them: entry qa * g + k for a / D == qa in fraction k's class.
    static constexpr int kTableDivisions = 64;
    static std::vector<int> halfColumns(const std::vector<double> &fractions, int dw)
    {
        const size_t g = fractions.size();
        std::vector<int> columns(g * kTableDivisions);
        for (int qa = 0; qa < kTableDivisions; ++qa)
            for (size_t k = 0; k < g; ++k)
                columns[size_t(qa) * g + k] = int(fractions[k] + double(qa) * dw + 0.5);
        return columns;
    }

    ColumnOfOffset(int D, int dw, const std::vector<double> &fractions, const std::vector<int> &columns)
        : D(D), dw(dw), classes(qint64(fractions.size())), atHalfColumn(columns.data()), byTwoD(2 * qint64(qMax(1, D))), byD(qMax(1, D)),
          byStep(qMax(1, D) / std::gcd(qMax(1, D), qMax(1, dw))), atHalf(fractions.data()),
          maxOffset(dw > 0 ? ((qint64(1) << 31) - 1 - qMax(0, D)) / (2 * qint64(dw)) : 0)
    {
    }
    [[gnu::always_inline]] int operator()(int a) const
    {
        if (quint64(qint64(a)) > quint64(maxOffset))  // before the start, or too far
            return int(std::trunc(double(a % D) / double(D) * dw + double(a / D) * dw + 0.5));
        const qint64 n = 2 * qint64(a) * dw + D;
        const qint64 q = byTwoD.quotient(n);
        if (n - q * byTwoD.d != 0)
            return int(q);
        const qint64 qa = byD.quotient(a);
        const qint64 ra = a - qa * D;
        const qint64 k = byStep.quotient(ra);
        if (qa < kTableDivisions)
            return atHalfColumn[qa * classes + k];
        return int(atHalf[k] + double(qa) * dw + 0.5);  // truncated, as std::trunc
    }

private:
    int D;
    int dw;
    qint64 classes;
    const int *atHalfColumn;
    Divider byTwoD, byD, byStep;
    const double *atHalf;
    qint64 maxOffset;
};

}  // namespace

void BvAttendanceTimeLine::rebuildStrips(const StripKey &key)
{
    prepareStrips(key);
    composeRows(0, dates.size() + 1);
}

void BvAttendanceTimeLine::prepareStrips(const StripKey &key)
{
    const int w = width();
    const int rankRows = dates.size() + 1;
    const int D = scale.minutesPerDivision * 60;
    const int dw = scale.divisionWidth;
    const int opaqueFrom = qMax(0, labelWidth - 1);

    // The fractions at exact halves, per zoom step, kept while the division width stays.
    if (m_memoDw != dw) {
        m_memoDw = dw;
        m_fracMemos.clear();
        m_halfColumnMemos.clear();
    }
    auto memo = m_fracMemos.find(D);
    if (memo == m_fracMemos.end()) {
        memo = m_fracMemos.emplace(D, ColumnOfOffset::halves(D, dw)).first;
        m_halfColumnMemos[D] = ColumnOfOffset::halfColumns(memo->second, dw);
    }
    m_halves = &memo->second;
    m_halfColumns = &m_halfColumnMemos[D];

    // The lines right of the labels, as runs of one colour: the background with the edge and
    // duty lines, and the same with a date row's line under those.
    const int scaleW = scale.scaleWidth();
    const QRgb bg = key.background;
    const QRgb lineColour = QColor(199, 214, 222).rgba(), black = QColor(Qt::black).rgba();
    const int labelCol = qBound(0, labelWidth - 1, w);
    auto runsOf = [&](bool rowLine) {
        std::vector<QRgb> line(size_t(qMax(1, w)), bg);
        if (rowLine)
            for (int x = qMax(labelWidth, labelCol); x <= qMin(w - 1, labelWidth + scaleW); ++x)
                line[size_t(x)] = lineColour;
        for (int x : {key.onDutyX, key.offDutyX, labelWidth})
            if (x >= 0)
                for (int c : {x - 1, x})
                    if (c >= labelCol && c < w)
                        line[size_t(c)] = black;
        std::vector<Run> runs;
        for (int x = labelCol; x < w;) {
            int end = x + 1;
            while (end < w && line[size_t(end)] == line[size_t(x)])
                ++end;
            runs.push_back({x, end, line[size_t(x)]});
            x = end;
        }
        return runs;
    };
    m_baseRuns = runsOf(false);
    m_rowRuns = runsOf(true);

    if (m_strips.width() != qMax(1, w) || m_strips.height() != rankRows * 2)
        m_strips = QImage(qMax(1, w), rankRows * 2, QImage::Format_ARGB32_Premultiplied);
    if (m_leftStrips.width() != qMax(1, opaqueFrom) || m_leftStrips.height() != rankRows)
        m_leftStrips = QImage(qMax(1, opaqueFrom), rankRows, QImage::Format_ARGB32_Premultiplied);
    m_bands.assign(size_t(rankRows), Band());
}

void BvAttendanceTimeLine::composeRows(int rowFrom, int rowTo)
{
    const int w = width();
    const QRgb green = QColor(Qt::green).rgba(), red = QColor(Qt::red).rgba();
    const int start = scale.startSeconds();
    const int D = scale.minutesPerDivision * 60;
    const int dw = scale.divisionWidth;
    const int opaqueFrom = qMax(0, labelWidth - 1);
    const ColumnOfOffset column(D, dw, *m_halves, *m_halfColumns);

    // Each row's band is two lines (the row's line runs through the middle one only), laid with
    // what lies under the marks (the lines above) and the marks drawn over it in one pass, in
    // drawing order, the later winning where they overlap. Left of the edge line the date label
    // shows through: the marks there are a transparent line of their own.
    const int stride = m_strips.bytesPerLine() / int(sizeof(QRgb));
    const int leftStride = m_leftStrips.bytesPerLine() / int(sizeof(QRgb));
    // The engine's pixels of images not shared: bits() would detach nothing, constBits is enough.
    QRgb *strips = reinterpret_cast<QRgb *>(const_cast<uchar *>(m_strips.constBits()));
    QRgb *leftStrips = reinterpret_cast<QRgb *>(const_cast<uchar *>(m_leftStrips.constBits()));
    for (int r = rowFrom; r < rowTo; ++r) {
        QRgb *plain = strips + size_t(2 * r) * size_t(stride);
        for (const Run &run : m_baseRuns)
            fill32(plain + run.from, run.colour, run.to - run.from);
        for (const Run &run : r < dates.size() ? m_rowRuns : m_baseRuns)
            fill32(plain + stride + run.from, run.colour, run.to - run.from);
        fill32(leftStrips + size_t(r) * size_t(leftStride), 0, opaqueFrom);
    }
    const int rows = rowTo - rowFrom;
    std::vector<int> lo(size_t(qMax(0, rows)), w), hi(size_t(qMax(0, rows)), -1);
    // A mark whose two ends lie this far after the window start lies wholly right of the widget.
    const qint64 offRight = dw > 0 ? (qint64(w - labelWidth) + 1) * D / dw + 1 : std::numeric_limits<int>::max();
    const int lw = labelWidth;
    // A mark is red inside the duty hours, green outside them.
    const int onMs = m_key.onDutyMs, offMs = m_key.offDutyMs;
    // Nothing laid out yet (a line never given a person) has no marks.
    const bool laid = m_layout && m_rowSpan.size() > size_t(rowTo);
    const BvAttendanceObj::Mark *marks = laid ? m_layout->marks.data() : nullptr;
    for (int row = rowFrom; laid && row < rowTo; ++row) {
        for (int sp = m_rowSpan[size_t(row)]; sp < m_rowSpan[size_t(row) + 1]; ++sp) {
            for (int i = m_spans[size_t(sp)].first; i < m_spans[size_t(sp)].second; ++i) {
                const BvAttendanceObj::Mark &m = marks[i];
                if (m.startSec - start > offRight && m.drawEndSec - start > offRight)
                    continue;
                int left = lw, right = lw;
                if (D > 0) {
                    left += column(m.startSec - start);
                    right += column(m.drawEndSec - start);
                }
                if (right < left)
                    std::swap(left, right);
                left = qMax(0, left);
                right = qMin(w - 1, right);
                if (left > right)
                    continue;
                const size_t k = size_t(row - rowFrom);
                lo[k] = qMin(lo[k], left);
                hi[k] = qMax(hi[k], right);
                const bool inDuty = !(m.midnight || m.startMs < onMs || m.endMs > offMs);
                const QRgb colour = inDuty ? red : green;
                QRgb *plain = strips + size_t(2 * row) * size_t(stride);
                QRgb *middle = plain + stride;
                for (int x = qMax(left, opaqueFrom); x <= right; ++x)
                    plain[x] = middle[x] = colour;
                if (left < opaqueFrom) {
                    QRgb *line = leftStrips + size_t(row) * size_t(leftStride);
                    for (int x = left; x <= qMin(right, opaqueFrom - 1); ++x)
                        line[x] = colour;
                }
            }
        }
    }
    for (int r = rowFrom; r < rowTo; ++r) {
        const int first = lo[size_t(r - rowFrom)], last = hi[size_t(r - rowFrom)];
        if (first > last)
            continue;
        Band &b = m_bands[size_t(r)];
        b.first = qMax(first, opaqueFrom);
        b.last = last;
        if (first < opaqueFrom) {
            b.leftFirst = first;
            b.leftLast = qMin(last, opaqueFrom - 1);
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
    p.end();
    // Per line, the columns [first, second) that differ from the background: the rest is filled.
    const QRgb bg = background.rgba();
    m_labelInk.assign(size_t(size.height()), {0, 0});
    for (int y = 0; y < size.height(); ++y) {
        const QRgb *px = reinterpret_cast<const QRgb *>(m_labelImage.constScanLine(y));
        int first = 0, last = size.width();
        while (first < last && px[first] == bg)
            ++first;
        while (last > first && px[last - 1] == bg)
            --last;
        m_labelInk[size_t(y)] = {first, last};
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
    bool redraw = false, compose = false;
    if (!m_stripsValid || !(key == m_key)) {
        m_key = key;
        m_stripsValid = true;
        compose = redraw = true;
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
    if (redraw)
        ++layerBuilds;
    QPainter p(this);
    // Every pixel written once, straight into the window's (or image's) own pixels, from the
    // prepared lines, labels and bands.
    if (background.alpha() == 255 && drawDirectly(p, e->region(), compose)) {
        ++directPaints;
        m_layerValid = false;
        drawFrame(&p);  // what QFrame::paintEvent draws, with this painter instead of another
        return;
    }
    // Elsewhere a changed picture is drawn through the painter: copying a whole cached picture
    // costs about two fills, more than drawing it. A repaint of an unchanged one copies the
    // picture kept from the first such repaint.
    if (compose)
        rebuildStrips(key);
    if (redraw) {
        m_layerValid = false;
        drawPicture(p, background);
    } else {
        if (!m_layerValid || m_layer.size() != size()) {
            if (m_layer.size() != size())
                m_layer = QImage(size(), QImage::Format_ARGB32_Premultiplied);
            QPainter lp(&m_layer);
            drawPicture(lp, background);
            m_layerValid = true;
        }
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, m_layer);
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawFrame(&p);
}

bool BvAttendanceTimeLine::drawDirectly(QPainter &p, const QRegion &region, bool compose)
{
    const DirectPaintTarget target = directPaintTarget(p, region & rect());
    if (!target)
        return false;
    const int labelCol = qBound(0, labelWidth - 1, width());
    if (labelCol > 0 && (m_labelImage.width() < labelCol || int(m_labelInk.size()) < height()))
        return false;
    if (compose)
        prepareStrips(m_key);
    if (m_strips.width() < width())
        return false;
    // Bands of rows, each composed where the scale changed and then written while its lines are
    // still in the cache. All on this thread: handing bands to a helper thread cost more than it
    // saved here (a picture of this size on two processors shared with other work).
    const int rankRows = dates.size() + 1;
    const int bands = qMin(rankRows, 4);
    for (int b = 0; b < bands; ++b) {
        const int rowFrom = rankRows * b / bands, rowTo = rankRows * (b + 1) / bands;
        if (compose)
            composeRows(rowFrom, rowTo);
        writeLines(target, b == 0 ? 0 : rowFrom * rowHeight, b == bands - 1 ? height() : rowTo * rowHeight);
    }
    return true;
}

void BvAttendanceTimeLine::writeLines(const DirectPaintTarget &target, int yFrom, int yTo) const
{
    const int w = width();
    const int markHeight = kMarkHeight(markHalfHeight);
    const int labelCol = qBound(0, labelWidth - 1, w);
    const QRgb background = m_key.background;
    const int leftStride = m_leftStrips.bytesPerLine() / int(sizeof(QRgb));
    const QRgb *leftStrips = reinterpret_cast<const QRgb *>(m_leftStrips.constBits());
    const int stripStride = m_strips.bytesPerLine() / int(sizeof(QRgb));
    const QRgb *strips = reinterpret_cast<const QRgb *>(m_strips.constBits());
    for (const QRect &r : target.area) {
        const QRect widgetRect = r.translated(-target.offset) & QRect(0, yFrom, width(), yTo - yFrom);
        if (widgetRect.isEmpty())
            continue;
        const int x0 = widgetRect.left(), x1 = widgetRect.right() + 1;
        int row = rowHeight > 0 ? widgetRect.top() / rowHeight : 0;
        int within = widgetRect.top() - row * rowHeight;
        for (int y = widgetRect.top(); y <= widgetRect.bottom(); ++y, ++within) {
            if (rowHeight > 0 && within == rowHeight) {
                ++row;
                within = 0;
            }
            // Pixels [from, to) in widget columns.
            QRgb *const dst = reinterpret_cast<QRgb *>(target.pixel(x0 + target.offset.x(), y + target.offset.y()));
            auto copy = [&](const QRgb *src, int from, int to) {
                if (from < to)
                    std::memcpy(dst + (from - x0), src + from, size_t(to - from) * sizeof(QRgb));
            };
            auto fill = [&](QRgb colour, int from, int to) {
                if (from < to)
                    fill32(dst + (from - x0), colour, to - from);
            };
            auto runs = [&](const std::vector<Run> &line, int from, int to) {
                for (const Run &run : line)
                    fill(run.colour, qMax(from, run.from), qMin(to, run.to));
            };
            const Band *band = row < int(m_bands.size()) && within < markHeight ? &m_bands[size_t(row)] : nullptr;

            if (x0 < labelCol) {
                // The background around the label's ink, the ink copied.
                const int to = qMin(x1, labelCol);
                const auto ink = m_labelInk[size_t(y)];
                const int inkFrom = qBound(x0, ink.first, to), inkTo = qBound(inkFrom, ink.second, to);
                fill(background, x0, inkFrom);
                copy(reinterpret_cast<const QRgb *>(m_labelImage.constScanLine(y)), inkFrom, inkTo);
                fill(background, inkTo, to);
                if (band && band->leftFirst <= band->leftLast) {
                    // Marks over the date labels: opaque where set, the label showing through elsewhere.
                    const QRgb *marks = leftStrips + size_t(row) * size_t(leftStride);
                    for (int x = qMax(x0, band->leftFirst), end = qMin(to, band->leftLast + 1); x < end; ++x)
                        if (qAlpha(marks[x]))
                            dst[x - x0] = marks[x];
                }
            }
            const int from = qMax(x0, labelCol);
            if (from >= x1)
                continue;
            const std::vector<Run> &line = (within == markHalfHeight && row < dates.size()) ? m_rowRuns : m_baseRuns;
            if (band && band->first <= band->last) {
                // The band's line is whole (what lies under the marks included): one copy.
                copy(strips + size_t(2 * row + (within == markHalfHeight ? 1 : 0)) * size_t(stripStride), from, x1);
            } else {
                runs(line, from, x1);
            }
        }
    }
}

void BvAttendanceTimeLine::drawPicture(QPainter &p, const QColor &background)
{
    const int w = width(), h = height();
    const int markHeight = kMarkHeight(markHalfHeight);
    const int scaleW = scale.scaleWidth();
    const int labelCol = qBound(0, labelWidth - 1, w);
    // One fill right of the labels: short fills around the mark bands cost more per line than
    // the pixels the bands cover again.
    p.fillRect(QRect(labelCol, 0, w - labelCol, h), background);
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
            for (int y = 0; y < markHeight; ++y)
                p.drawImage(QPoint(b.leftFirst, top + y), m_leftStrips, QRect(b.leftFirst, r, b.leftLast - b.leftFirst + 1, 1));
        }
        if (b.first <= b.last) {
            // The band's lines above and below the middle one are all the same: one composed
            // line, tiled down, instead of copies of it.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            const int len = b.last - b.first + 1;
            const QImage plain(m_strips.constScanLine(2 * r), m_strips.width(), 1, m_strips.bytesPerLine(),
                               m_strips.format());
            QBrush brush(plain);
            brush.setTransform(QTransform::fromTranslate(0, top));
            p.fillRect(QRect(b.first, top, len, markHalfHeight), brush);
            p.fillRect(QRect(b.first, top + markHalfHeight + 1, len, markHeight - markHalfHeight - 1), brush);
            p.drawImage(QPoint(b.first, top + markHalfHeight), m_strips, QRect(b.first, 2 * r + 1, len, 1));
        }
    }
}
