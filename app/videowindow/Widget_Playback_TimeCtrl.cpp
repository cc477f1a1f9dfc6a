/*
 * Draws one or four rows of recorded segments on a time scale of the day that can be zoomed and
 * scrolled, and turns clicks on them into play requests. The view is m_viewStart, which lies on an
 * interval border, plus the pixel offset m_offset; GetStartSecondTime joins the two and the
 * conversions between time and pixel build on it. Changes of records, zoom or scroll clear
 * m_layerValid, so the next paintTo redraws the cached layer before putting pointers and hover
 * marks on top. A press remembers its row, moves follow it, and the release emits SendChangePos.
 */
#include "videowindow/Widget_Playback_TimeCtrl.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "model/bvNodeEnv.h"
#include "settings/EditionFlags.h"
#include "widgets/buttons/SSToolButton.h"

#include <QCloseEvent>
#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstring>

namespace {

// Minutes per interval at each zoom level, coarse to fine. The scale is twelve intervals wide, so
// level 0 shows 12 * 120 minutes, the whole day, and the last level 12 * 5, one hour.
constexpr int kMinutes[Widget_Playback_TimeCtrl::kZoomLevels] = {120, 60, 30, 15, 10, 5};

bool edition(int flag)
{
    return bvNodeEnv::editionFlag(flag);
}

QColor background() { return edition(EditionFlag::kFirstGrey) ? QColor(119, 119, 119) : QColor(245, 247, 248); }

QColor rowColour()
{
    if (edition(EditionFlag::kGreenAccent) || edition(EditionFlag::kStepsGreen2))
        return QColor(211, 229, 218);
    if (edition(EditionFlag::kFirstGrey))
        return QColor(65, 67, 69);
    return QColor(199, 214, 222);
}

// Priority of a segment's record-type bits: a higher one may cover the last pixel of a lower.
int priorityOf(unsigned bits)
{
    // The value is compared whole, not bit by bit: a mix such as 2 + 4 = 6 matches no case and
    // gets the lowest priority, 1.
    switch (bits) {
    case 2: return 8;
    case 4: return 7;
    case 8: return 6;
    case 256: return 5;
    case 16: return 4;
    case 32: return 3;
    case 64: return 2;
    default: return 1;
    }
}

QString hms(const QTime &t)
{
    return QString::asprintf("%02d:%02d:%02d", t.hour(), t.minute(), t.second());
}

SSToolButton *makeButton(QWidget *parent, int tip, const char *picture)
{
    auto *b = new SSToolButton(parent);
    b->setToolTip(LoadStringFromID(tip));
    b->setBorderImage(ResFun::GetPngResUrlByName(QString::fromLatin1(picture), true), 3, 20, 0, 0);
    b->resize(20, 20);
    return b;
}

// The row's recorded span ends with the latest end of its segments: the segments are in order
// of their begins, and a short recording made inside a longer one (a clip by hand during a
// scheduled file) comes after it but ends first.
QTime latestEnd(const QList<_recfile_info_t> &segments)
{
    // An empty list gives 00:00:00, so a caller's test "t < latest" then fails for any time.
    QTime latest(0, 0, 0);
    for (const _recfile_info_t &s : segments)
        latest = std::max(latest, PlaybackRecords::timeOf(s.detail.end));
    return latest;
}

}  // namespace

Widget_Playback_TimeCtrl::Widget_Playback_TimeCtrl(QWidget *parent, int windows) : QWidget(parent)
{
    // The limit is applied before the cast: a negative count would otherwise become a huge size,
    // and zero would leave no window at all.
    m_wnds.resize(size_t(std::max(windows, 1)));
    setAttribute(Qt::WA_MouseTracking);
    // Moves must arrive without a button held: they show the hover time, and they keep m_prev
    // current, from which the first step of a drag is measured.
    setMouseTracking(true);
    setMinimumHeight(135);
    m_zoomPlus = makeButton(this, 322, "playback/Zoom+Timeline");
    m_zoomMinus = makeButton(this, 319, "playback/Zoom-Timeline");
    m_left = makeButton(this, 848, "playback/LeftTimeline");
    m_right = makeButton(this, 849, "playback/RightTimeline");
    // The slot names run against the buttons: plus is served by btnZoomOut and minus by btnZoomIn.
    connect(m_zoomMinus, &QAbstractButton::clicked, this, &Widget_Playback_TimeCtrl::btnZoomIn);
    connect(m_zoomPlus, &QAbstractButton::clicked, this, &Widget_Playback_TimeCtrl::btnZoomOut);
    connect(m_left, &QAbstractButton::clicked, this, &Widget_Playback_TimeCtrl::btnNext);
    connect(m_right, &QAbstractButton::clicked, this, &Widget_Playback_TimeCtrl::btnForward);
    makeClipChecks();
}

Widget_Playback_TimeCtrl::~Widget_Playback_TimeCtrl() = default;

int Widget_Playback_TimeCtrl::minutesPerInterval() const { return kMinutes[m_zoom]; }

// Only 4 gives several rows, with row j showing window j. Any other number gives a single row that
// shows the selected window, whichever it is. With four rows a selection of 4 or more has no row,
// so it falls back to window 0.
void Widget_Playback_TimeCtrl::setSearchChlNum(int n)
{
    m_layerValid = false;
    m_rows = n;
    if (n == 4) {
        setFixedHeight(130);
        m_singleRow = false;
        if (m_selected >= 4)
            m_selected = 0;
    } else {
        setFixedHeight(55);
        m_singleRow = true;
    }
    update();
}

void Widget_Playback_TimeCtrl::AddWndRecTime(int w, const _recfile_info_t &seg, unsigned bits)
{
    // Both caches are dropped because the layer holds the painted segments and m_cache the values
    // computed from them; clearing only one would leave old records on screen.
    m_layerValid = false;
    m_cache.clear();
    if (w < 0 || w >= windowCount())
        return;
    m_wnds[size_t(w)].segments.append(seg);
    // The bits replace those of the previous call and are not merged with them, so the caller
    // passes the full set for the window.
    m_wnds[size_t(w)].recordBits = bits;
    update();
}

void Widget_Playback_TimeCtrl::AddWndRecTimes(int w, const QList<_recfile_info_t> &segs, unsigned bits)
{
    m_layerValid = false;
    m_cache.clear();
    if (w < 0 || w >= windowCount() || segs.isEmpty())
        return;
    m_wnds[size_t(w)].segments.append(segs);
    m_wnds[size_t(w)].recordBits = bits;
    update();
}

// Hands out the window's data for direct changes, which is why both caches are dropped first. They
// are dropped at the call and not at the write, so the caller has to finish its changes before the
// next paint and ask for that repaint itself. Fetch the pointer again for later changes. A bad
// index gives null.
_WndInfo *Widget_Playback_TimeCtrl::getWndRecTime(int w)
{
    m_layerValid = false;
    m_cache.clear();
    return w < 0 || w >= windowCount() ? nullptr : &m_wnds[size_t(w)];
}

unsigned Widget_Playback_TimeCtrl::getRecordFileType(int w) const
{
    return w < 0 || w >= windowCount() ? 0 : m_wnds[size_t(w)].recordBits;
}

const QList<_recfile_info_t> *Widget_Playback_TimeCtrl::getAllRecFiles(int w) const
{
    return w < 0 || w >= windowCount() ? nullptr : &m_wnds[size_t(w)].segments;
}

int Widget_Playback_TimeCtrl::getAllRecFilesCount(int w) const
{
    return w < 0 || w >= windowCount() ? 0 : m_wnds[size_t(w)].segments.size();
}

void Widget_Playback_TimeCtrl::ClearWndRecFile(int w)
{
    m_layerValid = false;
    m_cache.clear();
    if (w < 0 || w >= windowCount())
        return;
    // Only the segments go; the window's record bits, type filter and pointer stay as they are.
    m_wnds[size_t(w)].segments.clear();
    update();
}

void Widget_Playback_TimeCtrl::setRectType(int index, int type)
{
    if (index < 0 || index >= windowCount())
        return;
    m_wnds[size_t(index)].recordTypeFilter = type;
}

int Widget_Playback_TimeCtrl::getRectType(int w) const
{
    return w >= 0 && w < windowCount() ? m_wnds[size_t(w)].recordTypeFilter : -1;
}

// The time of day in seconds at the left end of the scale. A positive m_offset has pushed the
// border of m_viewStart to the right, so the left end is earlier. With a view start of 08:00,
// 30-minute intervals, P() = 60 and an offset of 20, it is 28800 - 1800 * 20 / 60 = 28200, or
// 07:50.
int Widget_Playback_TimeCtrl::GetStartSecondTime() const
{
    // Without an interval width the offset has no meaning in time and the division below would be
    // by zero.
    if (P() <= 0)
        return m_viewStart.hour() * 3600 + m_viewStart.minute() * 60;
    const double v = m_viewStart.hour() * 3600 + m_viewStart.minute() * 60
                     - double(minutesPerInterval()) * 60.0 * m_offset / P();
    return int(v + 0.5);
}

// Pixels from the left end of the scale, without kLeft; negative for times well before the view.
// Whole intervals and the rest are converted apart: with a view from 00:00, 120-minute intervals
// and P() = 60, 03:00 is 10800 s, one interval (60) and half of another (30), so 90.
int Widget_Playback_TimeCtrl::ChangeTimeToPos(int h, int m, int s) const
{
    const int span = 60 * minutesPerInterval();
    const int d = h * 3600 + m * 60 + s - GetStartSecondTime();
    const double pos = double(d % span) / span * P() + double(P()) * (d / span) + 0.5;
    return int(pos);
}

// The reverse of ChangeTimeToPos, but x counts from the widget's edge. The result is added to t,
// so callers pass midnight; outside the scale t stays untouched and the result is false.
bool Widget_Playback_TimeCtrl::GetCurTimeByPos(int x, QTime &t) const
{
    const QRect r(QPoint(kLeft, 0), QPoint(12 * P() + kLeft - 1, height() - 1));
    if (P() <= 0 || !r.contains(QPoint(x, 1)))
        return false;
    // 86400 is 720 * 120, so the formula counts from pixel 120 and must agree with kLeft. With a
    // view from 00:00, 120-minute intervals and P() = 60, x = 210 gives 64800 * 120 / 720 = 10800
    // s, or 03:00.
    const qint64 secs = GetStartSecondTime() + (720LL * x - 86400) * minutesPerInterval() / (12LL * P());
    t = t.addSecs(int(secs));
    return true;
}

QStringList Widget_Playback_TimeCtrl::labels() const
{
    QStringList out;
    // Thirteen borders fit when the view starts exactly on one; once shifted right, the last would
    // lie beyond the end of the scale. The border at 24:00 is written 00:00 by the % 24 below.
    const int last = m_offset <= 0 ? 12 : 11;
    for (int i = 0; i <= last; ++i) {
        const int k = 60 * m_viewStart.hour() + m_viewStart.minute() + i * minutesPerInterval();
        out << QString::asprintf("%02d:%02d", (k / 60) % 24, k % 60);
    }
    return out;
}

int Widget_Playback_TimeCtrl::rowCount() const { return m_rows == 4 ? 4 : 1; }

// Rows and windows are the same only with four rows; code that starts from a row has to pass here
// before it uses m_wnds.
int Widget_Playback_TimeCtrl::windowOfRow(int row) const { return m_rows == 4 ? row : m_selected; }

QRect Widget_Playback_TimeCtrl::topBand() const { return QRect(QPoint(kLeft, 0), QPoint(12 * P() + kLeft - 1, kTop - 1)); }

QRect Widget_Playback_TimeCtrl::rowsRect() const
{
    return QRect(QPoint(kLeft, kTop), QPoint(12 * P() + kLeft - 1, kTop + kPitch * windowCount() - 1));
}

// Values computed from a window's segments, built at first use and kept until a record change
// clears m_cache. The reference is good only until then, so nothing called while it is held may
// add or clear records.
const Widget_Playback_TimeCtrl::RowCache &Widget_Playback_TimeCtrl::rowCache(int w) const
{
    if (m_cache.size() != m_wnds.size())
        m_cache.assign(m_wnds.size(), RowCache());
    RowCache &c = m_cache[size_t(w)];
    if (c.valid)
        return c;
    const QList<_recfile_info_t> &segs = m_wnds[size_t(w)].segments;
    c.segs.clear();
    c.segs.reserve(size_t(segs.size()));
    c.ordered = true;
    // A sort key, not a count of seconds: 13 and 32 exceed the highest month and day, so a later
    // date and time gets a larger key, which is all the comparisons need.
    auto key = [](const DateTime &d) {
        return ((((qint64(d.year) * 13 + d.month) * 32 + d.day) * 24 + d.hour) * 60 + d.minute) * 60 + d.second;
    };
    for (const _recfile_info_t &s : segs) {
        TimeBarSegment t;
        t.beginKey = key(s.detail.begin);
        t.endKey = key(s.detail.end);
        t.beginSec = s.detail.begin.hour * 3600 + s.detail.begin.minute * 60 + s.detail.begin.second;
        t.endSec = s.detail.end.hour * 3600 + s.detail.end.minute * 60 + s.detail.end.second;
        t.priority = priorityOf(unsigned(s.detail.type));
        t.colour = s.colour.rgba();
        // Ordered means that neither the begins nor the ends ever go back. One short clip inside a
        // longer file breaks it, and forEachRect then walks the whole row without its shortcuts.
        if (!c.segs.empty() && (t.beginKey < c.segs.back().beginKey || t.endKey < c.segs.back().endKey))
            c.ordered = false;
        c.segs.push_back(t);
    }
    c.valid = true;
    return c;
}

// The rectangles of row j in drawing order: overlaps start at the previous end, a lower
// priority never covers the last filled pixel of a higher one, one-pixel spans are two wide.
template <typename Fill>
void Widget_Playback_TimeCtrl::forEachRect(int j, Fill &&fill) const
{
    const int w = windowOfRow(j);
    if (w < 0 || w >= windowCount())
        return;
    const RowCache &c = rowCache(w);
    const std::vector<TimeBarSegment> &segs = c.segs;
    const int span = 60 * minutesPerInterval();
    const int V = GetStartSecondTime();
    const int P = this->P();
    const int scale = 12 * P;
    auto pos = [span, V, P](int t) {
        const int d = t - V;
        return int(double(d % span) / span * P + double(P) * (d / span) + 0.5);
    };
    int prevPriority = 1;
    int prevRight = 0;
    bool hasLast = false;
    qint64 lastEnd = 0;
    int lastEndSec = 0;
    const int y = kTop + kPitch * j;
    size_t k = 0;
    // In a row in time order the segments that end an interval or more before the view draw
    // nothing and change nothing but the last end: start after them.
    if (c.ordered && !segs.empty() && V > span) {
        // One interval of margin keeps segments that end just before the view, whose end may round
        // to the first pixel. The search relies on the ends being in order, which c.ordered
        // guarantees.
        const int from = V - span;
        k = size_t(std::lower_bound(segs.begin(), segs.end(), from,
                                    [](const TimeBarSegment &s, int t) { return s.endSec < t; })
                   - segs.begin());
        if (k > 0) {
            // The skipped segments leave only their last end behind; without it, an overlap with
            // the first visited segment would be missed.
            hasLast = true;
            lastEnd = segs[k - 1].endKey;
            lastEndSec = segs[k - 1].endSec;
        }
    }
    for (; k < segs.size(); ++k) {
        const TimeBarSegment &s = segs[k];
        int beginSec = s.beginSec;
        if (hasLast) {
            // A segment that ends no later than the last one adds nothing and is dropped without
            // changing lastEnd. After 08:00 to 10:00, a clip of 08:30 to 08:40 is dropped, while
            // 09:30 to 11:00 is drawn from 10:00.
            if (s.endKey <= lastEnd)
                continue;
            if (s.beginKey < lastEnd)
                beginSec = lastEndSec;
        }
        const int xs = pos(beginSec);
        // In time order, a segment that begins past the scale ends the row.
        if (c.ordered && xs > scale)
            break;
        const int xe = std::min(pos(s.endSec), scale);
        // Both corners of the rectangle belong to it. A span that starts and ends at pixel 30
        // becomes 30 to 31; without the extra pixel the test right > left below would drop so
        // short a recording.
        const int right = xe + kLeft + (xs == xe ? 1 : 0);
        int left = xs < 0 ? kLeft : xs + kLeft;
        // This matters after a widened span. If a segment of priority 8 fills pixels 10 and 11 and
        // one of priority 4 begins at 10, the second starts at 11 and the first stays visible;
        // with an equal or higher priority it would start at 10.
        if (s.priority < prevPriority && left < prevRight)
            left = prevRight;
        if (right > left) {
            fill(QRect(QPoint(left, y), QPoint(right, y + kBar - 1)), s.colour);
            prevRight = right;
            prevPriority = s.priority;
        }
        // The last end moves on even if nothing was drawn, since a segment left of the view still
        // cuts the begin of the next one.
        hasLast = true;
        lastEnd = s.endKey;
        lastEndSec = s.endSec;
    }
}

QList<QPair<QRect, QColor>> Widget_Playback_TimeCtrl::segmentRects(int j) const
{
    QList<QPair<QRect, QColor>> out;
    forEachRect(j, [&out](const QRect &r, QRgb c) { out.append({r, QColor::fromRgba(c)}); });
    return out;
}

void Widget_Playback_TimeCtrl::drawPointer(QPainter &p, int x, int y, int length, const QColor &c, bool arrow,
                                           bool image)
{
    p.setPen(QPen(c, 1));
    p.drawLine(x, y, x, y + length - 5);
    if (image) {
        static const QPixmap pic(ResFun::GetPngResUrlByName(QStringLiteral("playback/Pointer"), true));
        if (!pic.isNull())
            p.drawPixmap(QRect(x - 4, y - 5, 9, 5), pic);
    } else if (arrow) {
        p.drawLine(x - 3, y + 3, x, y);
        p.drawLine(x + 3, y + 3, x, y);
    }
}

// The layer's texts repeat from one drawing to the next (hours, window names): each is drawn
// once into a small image with the painter's font and pen and then only blitted.
void Widget_Playback_TimeCtrl::drawCachedText(QPainter &p, const QRect &r, const QString &text)
{
    // The layer uses two fonts only (labels by pixel size, rows by point size): size, pen colour
    // and box name the style; the text names the image within it.
    const QFont &f = p.font();
    // A font set by point size reports a pixel size of -1, and the other way round; adding 1 turns
    // that into 0 before the cast to eight bits.
    const quint64 style = (quint64(p.pen().color().rgba()) << 32) ^ (quint64(quint16(r.width())) << 16)
        ^ quint64(quint16(r.height())) ^ (quint64(quint8(f.pixelSize() + 1)) << 40)
        ^ (quint64(quint8(f.pointSize() + 1)) << 48);
    QHash<QString, QImage> &bucket = m_textCache[style];
    auto it = bucket.constFind(text);
    if (it == bucket.constEnd()) {
        // A simple limit on memory: the style's images are all dropped and made again when next
        // needed. The iterator is not used after the clear, as insert returns a new one.
        if (bucket.size() > 256)
            bucket.clear();
        QImage img(r.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter tp(&img);
        tp.setFont(f);
        tp.setPen(p.pen());
        tp.drawText(QRect(QPoint(0, 0), r.size()), Qt::AlignCenter, text);
        tp.end();
        it = bucket.insert(text, img);
    }
    p.drawImage(r.topLeft(), *it);
}

void Widget_Playback_TimeCtrl::drawLayer(QPainter &p)
{
    const int W = width();
    const int H = height();
    const QColor bg = background();
    p.fillRect(QRect(QPoint(0, 0), QPoint(W - 1, kTop)), bg);
    p.fillRect(QRect(QPoint(0, kTop), QPoint(W - 1, H - 1)), bg);
    // Time labels.
    QFont labelFont = p.font();
    labelFont.setPixelSize(10);
    p.setFont(labelFont);
    p.setPen(QPen(QColor(175, 188, 195), 2));
    const QStringList texts = labels();
    for (int i = 0; i < texts.size(); ++i) {
        // Each label is centred on its interval border, so it moves with m_offset during a drag.
        const int X = m_offset + i * P() + kLeft;
        drawCachedText(p, QRect(QPoint(X - 15, 12), QPoint(X + 15, 21)), texts[i]);
    }
    if (m_localLook) {
        const QPen label = p.pen();
        p.setPen(QPen(QColor(199, 214, 222), 1));
        for (int i = 1; i < texts.size(); ++i) {
            const int X = m_offset + i * P() + kLeft;
            p.drawLine(X, 24, X, 29);
        }
        p.setPen(label);
    }
    // Rows: label and bar.
    const QFont rowFont(QStringLiteral("Arial"), 10);
    p.setFont(rowFont);
    const int rows = rowCount();
    const QString word = LoadStringFromID(313);
    for (int r = 0; r < rows; ++r) {
        const int y = kTop + kPitch * r;
        // The selection decides the number and the colour of a label, so a change of selection has
        // to invalidate the layer as well.
        const int n = m_rows == 4 ? r + 1 : m_selected + 1;
        const bool red = m_singleRow || windowOfRow(r) == m_selected;
        p.setPen(red ? QColor(255, 0, 0) : QColor(0, 43, 54));
        drawCachedText(p, QRect(QPoint(0, y), QPoint(kLeft - 1, y + kBar - 1)),
                       QStringLiteral("%1 %2").arg(word).arg(n, 2, 10, QLatin1Char('0')));
        p.fillRect(QRect(QPoint(kLeft, y), QPoint(W - 1, y + kBar - 1)), rowColour());
    }
}

// Segments are plain opaque rectangles of one row's height: each row's spans are written into
// its first scan line, which is then copied to the row's other lines. The result is that of
// filling each rectangle in turn, at a fraction of a painter call per rectangle.
void Widget_Playback_TimeCtrl::fillLayerSegments()
{
    // Needs the bars already filled by drawLayer and an image of 32 bits per pixel, because the
    // pixels are written as QRgb values straight into its memory.
    const QRect bounds = m_layer.rect();
    const int stride = m_layer.bytesPerLine();
    uchar *bits = m_layer.bits();
    const int rows = rowCount();
    for (int j = 0; j < rows; ++j) {
        int top = -1, bottom = -1, from = bounds.right() + 1, to = -1;
        forEachRect(j, [&](const QRect &r, QRgb c) {
            const QRect q = r.intersected(bounds);
            if (q.isEmpty())
                return;
            top = q.top();
            bottom = q.bottom();
            from = std::min(from, q.left());
            to = std::max(to, q.right());
            QRgb *line = reinterpret_cast<QRgb *>(bits + size_t(top) * size_t(stride));
            // The image format has no transparency, so the top byte is forced to opaque whatever
            // the colour carried.
            const QRgb v = 0xFF000000u | c;
            for (int x = q.left(); x <= q.right(); ++x)
                line[x] = v;
        });
        // Still true when the row had no visible rectangle; top is then -1 and must not be used.
        if (to < from)
            continue;
        const uchar *first = bits + size_t(top) * size_t(stride) + size_t(from) * sizeof(QRgb);
        // The copied stretch runs from the row's first to its last filled pixel, gaps included.
        // That is right only because the bar's background is one colour on all its lines; anything
        // drawn inside the bar earlier would be smeared down from the first line.
        const size_t bytes = size_t(to - from + 1) * sizeof(QRgb);
        for (int y = top + 1; y <= bottom; ++y)
            std::memcpy(bits + size_t(y) * size_t(stride) + size_t(from) * sizeof(QRgb), first, bytes);
    }
}

void Widget_Playback_TimeCtrl::paintTo(QPainter &p)
{
    const int W = width();
    const int H = height();
    // Layer: drawn again only after a change of records, view, rows or selection.
    if (!m_layerValid || m_layer.size() != size()) {
        if (m_layer.size() != size())
            m_layer = QImage(size(), QImage::Format_RGB32);
        {
            // The inner block ends this painter before fillLayerSegments writes to the image's
            // memory.
            QPainter lp(&m_layer);
            drawLayer(lp);
        }
        fillLayerSegments();
        m_layerValid = true;
    }
    p.drawImage(0, 0, m_layer);
    const int rows = rowCount();
    const QFont rowFont(QStringLiteral("Arial"), 10);
    p.setFont(rowFont);
    // Hover time.
    if (!m_hoverText.isEmpty()) {
        // The hover text and pointers change with mouse and play time, so they are drawn on each
        // paint and kept out of the layer.
        p.setPen(QPen(QColor(31, 78, 106), 1));
        const int mx = m_cur.x();
        p.drawText(QRect(QPoint(mx - 30, 0), QPoint(mx + 29, 9)), Qt::AlignCenter, m_hoverText);
    }
    // Pointers.
    const int limit = W - 1 - rightMargin();
    const QColor line = m_localLook ? QColor(m_common ? Qt::white : Qt::black) : QColor(0, 43, 54);
    if (m_common) {
        const int x = positionOf(m_commonTime);
        // A pointer outside the visible scale is left out and not held at its edge.
        if (x >= 0 && x + kLeft < limit)
            drawPointer(p, x + kLeft, 32, H - 3, line, false, true);
        if (m_hoverLine)
            drawPointer(p, m_hoverX + kLeft, kTop, H - 1, QColor(255, 0, 0), false, m_localLook);
        // In common mode one pointer spans all the rows, so the pointers of the single windows are
        // not drawn.
        return;
    }
    // The hover line is drawn in the step of a row that shows its play pointer, at the pressed
    // row (once: every such step draws it at the same place); with no pointer shown, none.
    bool pointerShown = false;
    for (int j = 0; j < rows; ++j) {
        const int w = windowOfRow(j);
        if (w < 0 || w >= windowCount() || !m_wnds[size_t(w)].showPointer)
            continue;
        pointerShown = true;
        const int x = positionOf(m_wnds[size_t(w)].pointer);
        const int r = m_rows == 4 ? j : 0;
        if (x >= 0 && x + kLeft < limit)
            drawPointer(p, x + kLeft, kTop + kPitch * r + 2, 21, line, false, true);
    }
    if (pointerShown && m_hoverLine && m_pressedRow >= 0)
        drawPointer(p, m_hoverX + kLeft, kTop + kPitch * m_pressedRow + 2, 21, QColor(255, 0, 0), !m_localLook,
                    m_localLook);
}

void Widget_Playback_TimeCtrl::paintEvent(QPaintEvent *)
{
    ++m_paints;
    QPainter p(this);
    paintTo(p);
    // Comes after paintTo, whose opaque layer would otherwise cover it.
    paintClip(p);
}

// The layer needs no flag here: paintTo compares its size with the widget's and redraws it.
void Widget_Playback_TimeCtrl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButtons();
    emit ResetVideoClipRequest();
}

void Widget_Playback_TimeCtrl::placeButtons()
{
    const int W = width();
    const int left = m_localLook ? 80 : 86;
    // From the right edge: the local look counts from the last pixel (W - 1).
    const int edge = m_localLook ? W - 1 : W - 4;
    m_left->setGeometry(left, 5, 20, 20);
    m_right->setGeometry(edge - 65, 5, 20, 20);
    m_zoomPlus->setGeometry(edge - 41, 5, 20, 20);
    m_zoomMinus->setGeometry(edge - 17, 5, 20, 20);
}

void Widget_Playback_TimeCtrl::setLocalPlaybackLook(bool on)
{
    m_localLook = on;
    // The interval marks under the labels belong to the layer and exist only in this look, so the
    // layer has to be drawn again.
    m_layerValid = false;
    placeButtons();
    update();
}

void Widget_Playback_TimeCtrl::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}

// With common set, this switches the whole bar between one shared pointer and one per window,
// which also changes how clicks and zooming behave. That switch works with any w, but the return
// to midnight in the local look needs a valid one.
void Widget_Playback_TimeCtrl::ShowPointer(int w, bool show, bool common)
{
    if (common)
        m_common = show;
    else if (w >= 0 && w < windowCount())
        m_wnds[size_t(w)].showPointer = show;
    // A pointer shown or hidden waits at midnight for its window's next play time.
    if (m_localLook && w >= 0 && w < windowCount())
        (common ? m_commonTime : m_wnds[size_t(w)].pointer) = QTime(0, 0, 0);
    update();
}

void Widget_Playback_TimeCtrl::SetPointerPos(int w, int h, int m, int s, bool common)
{
    if (w < 0 || w >= windowCount())
        return;
    const QTime t(h, m, s);
    // A player of one recording stops at the end of its last segment.
    const QList<_recfile_info_t> &segs = m_wnds[size_t(w)].segments;
    // If the last segment ends at 10:15:30, a time of 10:15:30 or 10:15:31 emits
    // RecfileOutOfBounds and leaves the pointer where it is, while 10:15:29 moves it. The common
    // pointer is not checked.
    if (!common && (m_faceMode || m_oneRecord) && !segs.isEmpty()) {
        const DateTime &end = segs.last().detail.end;
        if (h == end.hour && m == end.minute && s >= end.second) {
            emit RecfileOutOfBounds(w);
            return;
        }
    }
    QTime &target = common ? m_commonTime : m_wnds[size_t(w)].pointer;
    // Play times may repeat within a second; an unchanged one costs no repaint.
    if (target == t)
        return;
    target = t;
    update();
}

QTime Widget_Playback_TimeCtrl::getCurPlayTime(int w) const
{
    // The shared time wins over w in common mode, even over a bad index; otherwise -1 asks for the
    // selected window.
    if (m_common)
        return m_commonTime;
    if (w == -1)
        w = m_selected;
    return w < 0 || w >= windowCount() ? QTime(0, 0, 0) : m_wnds[size_t(w)].pointer;
}

// Gives the row under the point, not the window it shows, or -1. The space below a bar counts as
// part of its row, and rows are tested for each window even if only one is drawn, so callers map
// the result themselves.
int Widget_Playback_TimeCtrl::GetCurSelWnd(const QPoint &p) const
{
    for (int i = 0; i < windowCount(); ++i) {
        if (QRect(QPoint(kLeft, kTop + kPitch * i), QPoint(12 * P() + kLeft - 1, kTop + kPitch * i + kPitch - 1)).contains(p))
            return i;
    }
    return -1;
}

bool Widget_Playback_TimeCtrl::IsValidTime(int w, const QTime &t) const
{
    if (w < 0 || w >= windowCount() || m_wnds[size_t(w)].segments.isEmpty())
        return false;
    const QList<_recfile_info_t> &s = m_wnds[size_t(w)].segments;
    // Only the outer limits count: a time in a gap between two recordings is valid too.
    return PlaybackRecords::timeOf(s.first().detail.begin) <= t && t <= latestEnd(s);
}

void Widget_Playback_TimeCtrl::SetBtnStatus(bool disabled)
{
    for (SSToolButton *b : {m_zoomPlus, m_zoomMinus, m_left, m_right})
        b->setDisabled(disabled);
}

// Places the view anew around the play time, so m_zoom must already have its new value. A shift
// left by dragging is lost.
void Widget_Playback_TimeCtrl::ZoomChange()
{
    m_layerValid = false;
    const int M = minutesPerInterval();
    const QTime T = m_common ? m_commonTime : getCurPlayTime(m_selected);
    if (m_localLook)
        qDebug() << "ZoomChange" << 737 << "CurIndexTime:" << T;
    const int tm = 60 * T.hour() + T.minute();
    m_offset = 0;
    // If twelve intervals still fit before midnight, the view starts at the border at or before
    // the play time. With 10-minute intervals, 10:37 is minute 637: m_first is 63, m_end 75 and
    // the start 10:30. At 120 minutes this branch is reached only from 00:00.
    if (tm + 12 * M <= 1440) {
        m_first = tm / M;
        m_end = m_first + 12;
        m_viewStart = QTime(tm / 60, (tm % 60) - ((tm % 60) % M));
    } else {
        m_end = intervalsPerDay();
        m_first = m_end - 12;
        // Too late in the day for that, so the view ends at 24:00. With 10-minute intervals a play
        // time of 23:00 gives a start of 1440 - 120 = 1320 minutes, or 22:00.
        const int start = 1440 - 12 * M;
        m_viewStart = QTime(start / 60, start % 60);
    }
}

// m_viewStart, m_first and m_end describe the same view and have to move together. There is no
// check of the day's ends here, and QTime wraps at midnight, so callers test m_first or m_end
// beforehand.
void Widget_Playback_TimeCtrl::moveView(int intervals)
{
    m_layerValid = false;
    m_viewStart = m_viewStart.addSecs(60 * minutesPerInterval() * intervals);
    m_first += intervals;
    m_end += intervals;
    if (P() > 0)
        m_offset %= P();
    update();
}

void Widget_Playback_TimeCtrl::AutoGoToMovPos()
{
    // Scrolls to later times until the last clicked one is within the first nine intervals, or the
    // day ends. With 10-minute intervals, a view from 10:00 and a click at 11:45, it stops at
    // 10:20, whose ninth interval ends at 11:50. It never scrolls back.
    while (m_viewStart.addSecs(9 * 60 * minutesPerInterval()) < m_lastClicked && m_end < intervalsPerDay())
        moveView(1);
}

// Goes to the next shorter interval, so less time is shown in more detail. The level is raised
// before ZoomChange, which reads it.
void Widget_Playback_TimeCtrl::btnZoomOut()
{
    if (m_zoom >= kZoomLevels - 1)
        return;
    ++m_zoom;
    ZoomChange();
    update();
    if (m_common || (m_singleRow && !m_localLook))
        AutoGoToMovPos();
}

// The opposite step, to a longer interval and more of the day; level 0 already shows all of it.
void Widget_Playback_TimeCtrl::btnZoomIn()
{
    if (m_zoom <= 0)
        return;
    --m_zoom;
    ZoomChange();
    update();
}

// Shows earlier times, one interval per click, and stops at the start of the day; btnForward is
// its counterpart towards 24:00.
void Widget_Playback_TimeCtrl::btnNext()
{
    if (m_first > 0)
        moveView(-1);
}

void Widget_Playback_TimeCtrl::btnForward()
{
    if (m_end < intervalsPerDay())
        moveView(1);
}

void Widget_Playback_TimeCtrl::updateHoverText(int x)
{
    QTime t(0, 0, 0);
    // Off the scale the text becomes empty, which keeps paintTo from drawing it.
    m_hoverText = GetCurTimeByPos(x, t) ? hms(t) : QString();
}

void Widget_Playback_TimeCtrl::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    if (topBand().contains(pos, true))
        m_pressTop = true;
    clipPress(pos);
    if (rowsRect().contains(pos, true)) {
        m_pressRows = true;
        if (m_common) {
            m_hoverLine = true;
            m_hoverX = pos.x() - kLeft;
        } else {
            // The row is remembered so that a release over another one does not start playing
            // there.
            m_pressedRow = GetCurSelWnd(pos);
            if (m_pressedRow >= 0) {
                m_hoverLine = true;
                m_hoverX = pos.x() - kLeft;
            }
        }
        update();
    }
}

void Widget_Playback_TimeCtrl::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    m_cur = pos;
    auto setCursorShape = [this](Qt::CursorShape s) {
        if (m_cursor != s) {
            m_cursor = s;
            setCursor(s);
        }
    };
    if (topBand().contains(pos, true) && !m_clipMode) {
        setCursorShape(Qt::OpenHandCursor);
        // At level 0 the whole day is visible, so there is nothing to drag.
        if (m_pressTop && m_zoom != 0 && P() > 0) {
            m_layerValid = false;
            const int dx = pos.x() - m_prev.x();
            const int o = m_offset + dx;
            if (dx > 0) {
                // More than one interval to the right brings an earlier one into view. With P() =
                // 60 and an offset of 50, a move of 20 gives 70: the view starts one interval
                // earlier with an offset of 10, and the old border appears at 70. At the start of
                // the day the offset is held at 0.
                if (o > P() && m_first > 0) {
                    m_viewStart = m_viewStart.addSecs(-60 * minutesPerInterval());
                    --m_first;
                    --m_end;
                    m_offset = o % P();
                } else {
                    m_offset = m_first > 0 ? o : 0;
                }
                if (m_first == 0)
                    updateHoverText(pos.x());
            } else if (o >= 0) {
                m_offset = o;
            } else if (m_end < intervalsPerDay()) {
                // Dragging left past a border makes the next one the view's start. With P() = 60
                // and an offset of 10, a move of -25 gives -15; the next border is then at 45,
                // which is the new offset.
                m_viewStart = m_viewStart.addSecs(60 * minutesPerInterval());
                ++m_first;
                ++m_end;
                // Kept in 0 .. P - 1 when one move goes more than P to the left: a negative
                // offset put the scale's right end past 24:00, where the times wrap to 00:00.
                m_offset = ((o + P()) % P() + P()) % P();
            }
            // While the scale follows the mouse the time under it stays the same, so a drag renews
            // the text only at the ends of the day, where the scale may stop and the mouse goes
            // on.
            if (dx <= 0 && m_end == intervalsPerDay())
                updateHoverText(pos.x());
        } else {
            updateHoverText(pos.x());
        }
    } else {
        if (rowsRect().contains(pos, true)) {
            setCursorShape(Qt::PointingHandCursor);
            if (m_pressRows) {
                m_hoverX = pos.x() - kLeft;
                // The line disappears while the mouse is over another row and returns with it,
                // matching the row test at release.
                if (!m_common)
                    m_hoverLine = GetCurSelWnd(pos) == m_pressedRow;
            }
        } else {
            setCursorShape(Qt::ArrowCursor);
            // Leaving the rows cancels the press: coming back with the button still held does not
            // seek at release.
            m_pressRows = false;
            m_hoverLine = false;
        }
        updateHoverText(pos.x());
    }
    clipMove(pos);
    // Has to come after the drag step, which measures its distance from the previous position.
    m_prev = m_cur;
    update();
}

void Widget_Playback_TimeCtrl::mouseReleaseEvent(QMouseEvent *)
{
    // The release uses the position of the last move, not that of its own event.
    if (m_pressRows && rowsRect().contains(m_cur, true)) {
        QTime t(0, 0, 0);
        GetCurTimeByPos(m_cur.x(), t);
        // Kept even when no seek follows, since AutoGoToMovPos reads it at the next zoom.
        m_lastClicked = t;
        if (m_common) {
            QTime latest(0, 0, 0);
            for (const _WndInfo &w : m_wnds)
                latest = std::max(latest, latestEnd(w.segments));
            // A common seek is allowed up to the latest end of any window, so some windows may
            // have nothing at that time. The -1 in the signal means all windows.
            if (t < latest && !m_clipMode) {
                if (m_selected >= 0 && m_selected < windowCount())
                    m_wnds[size_t(m_selected)].pointer = t;
                qDebug() << "Widget_Playback_TimeCtrl: play all from" << t;
                emit SendChangePos(t, -1);
            }
        } else if (GetCurSelWnd(m_cur) == m_pressedRow) {
            int w = -1;
            // With four rows the row is the window; with a single row only row 0 exists, and it
            // stands for the selected window.
            if (m_rows == 4)
                w = m_pressedRow < windowCount() ? m_pressedRow : -1;
            else if (m_pressedRow == 0)
                w = m_selected;
            if (w >= 0 && w < windowCount() && !m_wnds[size_t(w)].segments.isEmpty()) {
                const QList<_recfile_info_t> &s = m_wnds[size_t(w)].segments;
                const QTime B = PlaybackRecords::timeOf(s.first().detail.begin);
                const QTime L = latestEnd(s);
                // The time has to lie after the first begin and before the latest end; the local
                // look also accepts earlier times. Gaps are not checked, so a seek may land
                // between two recordings, and in clip mode no seek is sent.
                if ((B < t || m_localLook) && t < L && !m_clipMode) {
                    qDebug() << "Widget_Playback_TimeCtrl: window" << w << "from" << t;
                    emit SendChangePos(t, w);
                }
            }
        }
    }
    m_cursor = Qt::ArrowCursor;
    setCursor(Qt::ArrowCursor);
    // The press state is cleared on each release, whether or not it led to a seek, so that later
    // moves without a button do not drag the scale.
    m_pressTop = false;
    m_pressRows = false;
    m_hoverLine = false;
    clipRelease();
    update();
}

void Widget_Playback_TimeCtrl::leaveEvent(QEvent *event)
{
    // No more moves arrive once the mouse is outside, so the last hover time would otherwise stay
    // on screen.
    m_hoverText.clear();
    update();
    QWidget::leaveEvent(event);
}
