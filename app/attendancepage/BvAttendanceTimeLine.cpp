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
#include <cstring>
#include <cwchar>
#include <algorithm>
#include <array>
#include <vector>
#ifdef __x86_64__
#include <immintrin.h>
#endif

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

// n pixels of one colour. wchar_t is 32 bits here, and glibc's wmemset stores whole vectors.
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

// n pixels copied from a line hot in the cache into the picture. A plain vector loop: glibc's
// memcpy of these sizes (a line of a few kilobytes, again and again from the same source) costs
// nearly two fills here, the loop about one. 32-byte moves where the processor has them, as Qt's
// own fill.
#ifdef __x86_64__
__attribute__((target("avx2"))) void copyAvx2(QRgb *dst, const QRgb *src, int n)
{
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i + 8));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i + 16));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i + 24));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i + 8), b);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i + 16), c);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i + 24), d);
    }
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i)));
    for (; i < n; ++i)
        dst[i] = src[i];
}

void copySse2(QRgb *dst, const QRgb *src, int n)
{
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i + 4));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i + 8));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), a);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i + 4), b);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i + 8), c);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i + 12), d);
    }
    for (; i < n; ++i)
        dst[i] = src[i];
}
#endif

using CopyPixels = void (*)(QRgb *, const QRgb *, int);

CopyPixels pixelCopier()
{
#ifdef __x86_64__
    return __builtin_cpu_supports("avx2") ? copyAvx2 : copySse2;
#else
    return [](QRgb *dst, const QRgb *src, int n) { std::memcpy(dst, src, size_t(qMax(0, n)) * sizeof(QRgb)); };
#endif
}

// Columns past the table's end lie right of the widget, whatever their exact value.
constexpr int kPastRight = std::numeric_limits<qint16>::max();

// Marks whose both ends lie in the column table (most of them): right of the labels, in the
// widget from the left. Apart from the general case, so that its loop keeps what it needs in
// registers.
struct MarkPlacer
{
    const qint16 *table;
    unsigned lastOffset;
    int start, labelWidth, lastColumn;
    int onMs, offMs;
    QRgb red, green;

    // Places marks[i .. end) into both lines, skipping those wholly right of the widget, up to
    // the first with an end before the window start or one end past the table; returns that
    // one's index, or end.
    int place(const BvAttendanceObj::Mark *marks, int i, int end, QRgb *plain, QRgb *middle) const
    {
        const qint16 *const t = table;
        const unsigned last = lastOffset;
        const int s = start, lw = labelWidth, rightmost = lastColumn, on = onMs, off = offMs;
        const QRgb r = red, g = green;
        for (; i < end; ++i) {
            const BvAttendanceObj::Mark &m = marks[i];
            const unsigned a0 = unsigned(m.startSec - s), a1 = unsigned(m.drawEndSec - s);
            if (a0 > last || a1 > last) {
                if (int(a0) > int(last) && int(a1) > int(last))
                    continue;  // wholly right of the widget
                return i;
            }
            const bool inDuty = !(m.midnight | (m.startMs < on) | (m.endMs > off));
            const QRgb colour = inDuty ? r : g;
            int c0 = t[a0], c1 = t[a1];
            if (c1 < c0)
                std::swap(c0, c1);
            const int left = lw + c0, right = qMin(rightmost, lw + c1);
            if (right - left <= 1) {
                if (left <= right) {  // one or two columns: no loop
                    plain[left] = middle[left] = colour;
                    plain[right] = middle[right] = colour;
                }
                continue;
            }
            for (int x = left; x <= right; ++x)
                plain[x] = middle[x] = colour;
        }
        return end;
    }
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

    // A mark's columns looked up per offset from the window start: the scale's own arithmetic
    // (floating point, exact halves its way), computed once per zoom step and widths. Offsets
    // past the right edge stay out of the table; a widget too wide for its entries, or a scale
    // without divisions, has none.
    if (m_memoDw != dw || m_memoWidth != w || m_memoLabelWidth != labelWidth) {
        m_memoDw = dw;
        m_memoWidth = w;
        m_memoLabelWidth = labelWidth;
        m_columnMemos.clear();
    }
    m_columns = nullptr;
    if (D > 0 && dw > 0 && w < kPastRight / 2) {
        auto memo = m_columnMemos.find(D);
        if (memo == m_columnMemos.end()) {
            // The last offset whose column can still lie on the widget.
            const qint64 last = (qint64(qMax(0, w - labelWidth)) + 1) * D / dw + 1;
            std::vector<qint16> columns;
            if (last < (qint64(1) << 22)) {
                columns.resize(size_t(last) + 1);
                for (int a = 0; a <= int(last); ++a)
                    columns[size_t(a)] = qint16(qMin(kPastRight, scale.posOfOffset(a)));
            }
            memo = m_columnMemos.emplace(D, std::move(columns)).first;
        }
        if (!memo->second.empty())
            m_columns = &memo->second;
    }

    // The lines without marks, the whole width: the background (also under the labels) with the
    // edge and duty lines, and the same with a date row's line under those.
    const int scaleW = scale.scaleWidth();
    const QRgb bg = key.background;
    const std::array<int, 6> linesKey{w, int(bg), key.onDutyX, key.offDutyX, labelWidth, scaleW};
    if (linesKey != m_linesKey) {
        m_linesKey = linesKey;
        const QRgb lineColour = QColor(199, 214, 222).rgba(), black = QColor(Qt::black).rgba();
        const int labelCol = qBound(0, labelWidth - 1, w);
        for (bool rowLine : {false, true}) {
            std::vector<QRgb> &line = rowLine ? m_rowLine : m_baseLine;
            line.assign(size_t(qMax(1, w)), bg);
            if (rowLine)
                for (int x = qMax(labelWidth, labelCol); x <= qMin(w - 1, labelWidth + scaleW); ++x)
                    line[size_t(x)] = lineColour;
            for (int x : {key.onDutyX, key.offDutyX, labelWidth})
                if (x >= 0)
                    for (int c : {x - 1, x})
                        if (c >= labelCol && c < w)
                            line[size_t(c)] = black;
        }
    }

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
    const int opaqueFrom = qMax(0, labelWidth - 1);

    // Each row's band is two lines (the row's line runs through the middle one only), laid with
    // what lies under the marks (the lines above) and the marks drawn over it in one pass, in
    // drawing order, the later winning where they overlap. Left of the edge line the date label
    // shows through: the marks there are a transparent line of their own.
    const int stride = m_strips.bytesPerLine() / int(sizeof(QRgb));
    const int leftStride = m_leftStrips.bytesPerLine() / int(sizeof(QRgb));
    // The engine's pixels of images not shared: bits() would detach nothing, constBits is enough.
    QRgb *strips = reinterpret_cast<QRgb *>(const_cast<uchar *>(m_strips.constBits()));
    QRgb *leftStrips = reinterpret_cast<QRgb *>(const_cast<uchar *>(m_leftStrips.constBits()));
    const int lineWidth = qMin(w, m_strips.width());
    static const CopyPixels copy = pixelCopier();
    for (int r = rowFrom; r < rowTo; ++r) {
        QRgb *plain = strips + size_t(2 * r) * size_t(stride);
        copy(plain, m_baseLine.data(), lineWidth);
        copy(plain + stride, (r < dates.size() ? m_rowLine : m_baseLine).data(), lineWidth);
        fill32(leftStrips + size_t(r) * size_t(leftStride), 0, opaqueFrom);
        Band &b = m_bands[size_t(r)];
        b.first = opaqueFrom;
        b.last = w - 1;
    }
    // The columns of offsets from the window start: looked up, past the table right of the
    // widget, before the start (or without a table) the scale's own arithmetic.
    const qint16 *table = m_columns ? m_columns->data() : nullptr;
    const unsigned lastOffset = m_columns ? unsigned(m_columns->size() - 1) : 0;
    auto column = [&](int a) -> int {
        if (unsigned(a) <= lastOffset && table)
            return table[a];
        if (table && a > 0)
            return kPastRight;
        return D > 0 ? scale.posOfOffset(a) : 0;
    };
    const int lw = labelWidth;
    // Columns from the table lie right of the labels' transparent part.
    const bool inTable = table && lw >= opaqueFrom;
    // A mark is red inside the duty hours, green outside them.
    const int onMs = m_key.onDutyMs, offMs = m_key.offDutyMs;
    const MarkPlacer placer{table, lastOffset, start, lw, w - 1, onMs, offMs, red, green};
    // Nothing laid out yet (a line never given a person) has no marks.
    const bool laid = m_layout && m_rowSpan.size() > size_t(rowTo);
    const BvAttendanceObj::Mark *marks = laid ? m_layout->marks.data() : nullptr;
    for (int row = rowFrom; laid && row < rowTo; ++row) {
        QRgb *plain = strips + size_t(2 * row) * size_t(stride);
        QRgb *middle = plain + stride;
        int leftFirst = w, leftLast = -1;
        for (int sp = m_rowSpan[size_t(row)]; sp < m_rowSpan[size_t(row) + 1]; ++sp) {
            const int end = m_spans[size_t(sp)].second;
            for (int i = m_spans[size_t(sp)].first; i < end; ++i) {
                if (inTable && (i = placer.place(marks, i, end, plain, middle)) == end)
                    break;
                const BvAttendanceObj::Mark &m = marks[i];
                const int a0 = m.startSec - start, a1 = m.drawEndSec - start;
                const bool inDuty = !(m.midnight || m.startMs < onMs || m.endMs > offMs);
                const QRgb colour = inDuty ? red : green;
                if (table && unsigned(a0) > lastOffset && unsigned(a1) > lastOffset && a0 > 0 && a1 > 0)
                    continue;  // wholly right of the widget
                int left = lw + column(a0), right = lw + column(a1);
                if (right < left)
                    std::swap(left, right);
                left = qMax(0, left);
                right = qMin(w - 1, right);
                if (left > right)
                    continue;
                if (left < opaqueFrom) {
                    QRgb *line = leftStrips + size_t(row) * size_t(leftStride);
                    const int to = qMin(right, opaqueFrom - 1);
                    for (int x = left; x <= to; ++x)
                        line[x] = colour;
                    leftFirst = qMin(leftFirst, left);
                    leftLast = qMax(leftLast, to);
                    left = opaqueFrom;
                }
                for (int x = left; x <= right; ++x)
                    plain[x] = middle[x] = colour;
            }
        }
        if (leftFirst <= leftLast) {
            m_bands[size_t(row)].leftFirst = leftFirst;
            m_bands[size_t(row)].leftLast = leftLast;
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
    const int leftStride = m_leftStrips.bytesPerLine() / int(sizeof(QRgb));
    const QRgb *leftStrips = reinterpret_cast<const QRgb *>(m_leftStrips.constBits());
    const int stripStride = m_strips.bytesPerLine() / int(sizeof(QRgb));
    const QRgb *strips = reinterpret_cast<const QRgb *>(m_strips.constBits());
    static const CopyPixels copy = pixelCopier();
    const uchar *labels = m_labelImage.constBits();
    const qsizetype labelStride = m_labelImage.bytesPerLine();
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
            QRgb *const dst = reinterpret_cast<QRgb *>(target.pixel(x0 + target.offset.x(), y + target.offset.y()));
            // Every line is one prepared line of the whole width (a band's, or one without marks)
            // copied once, the date label's ink copied over it.
            const bool middle = within == markHalfHeight;
            const Band *band = row < int(m_bands.size()) && within < markHeight ? &m_bands[size_t(row)] : nullptr;
            const QRgb *src = band && band->first <= band->last
                                  ? strips + size_t(2 * row + (middle ? 1 : 0)) * size_t(stripStride)
                                  : (middle && row < dates.size() ? m_rowLine : m_baseLine).data();
            copy(dst, src + x0, x1 - x0);
            if (x0 >= labelCol)
                continue;
            const int to = qMin(x1, labelCol);
            const auto ink = m_labelInk[size_t(y)];
            const int inkFrom = qMax(x0, ink.first), inkTo = qMin(to, ink.second);
            if (inkFrom < inkTo)
                copy(dst + (inkFrom - x0), reinterpret_cast<const QRgb *>(labels + y * labelStride) + inkFrom, inkTo - inkFrom);
            if (band && band->leftFirst <= band->leftLast) {
                // Marks over the date labels: opaque where set, the label showing through elsewhere.
                const QRgb *marks = leftStrips + size_t(row) * size_t(leftStride);
                for (int x = qMax(x0, band->leftFirst), end = qMin(to, band->leftLast + 1); x < end; ++x)
                    if (qAlpha(marks[x]))
                        dst[x - x0] = marks[x];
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
