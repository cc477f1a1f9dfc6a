/*
 * Draws a week of half-hour cells and lets a mouse drag invert them. setData takes a private copy
 * of the bytes; layoutGrid derives the cell sizes from the widget size and the row count, then
 * renders cells and scale into two cached images that paintEvent copies to the screen. Bytes run
 * by day, then row, then half hour, and SetRecType picks which bit of a byte is shown and edited.
 * The mouse handlers track a rectangle in widget coordinates; on release applyRectangle flips the
 * bits, the cells are redrawn and ChangeSchedule hands out the edited buffer.
 */
#include "aisetup/bvSetupScheduleFrame.h"

#include "base/XmlLanguage.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cstring>

namespace {
// An index here is also the type's row within a day, which applyRectangle compares with r %
// m_rows.
const char *const kTypeKeys[bvSetupScheduleFrame::kTypes] = {"fd", "pvd", "pld_lcd", "cc", "cd", "qd", "lpd", "rsd"};
const QColor kHalfHourLine(100, 100, 100, 80);
const QColor kTwoHourLine(100, 100, 100, 200);
const QColor kScale(72, 72, 72, 200);

QFont scaleFont()
{
    return QFont(QStringLiteral("Verdana"), 7);
}
}  // namespace

const char *bvSetupScheduleFrame::typeKey(int index)
{
    return index >= 0 && index < kTypes ? kTypeKeys[index] : nullptr;
}

bvSetupScheduleFrame::bvSetupScheduleFrame(QWidget *parent) : QFrame(parent)
{
    const QColor colours[kTypes] = {{33, 210, 55}, {0, 179, 242}, {255, 254, 78}, {0, 19, 255},
                                    {124, 0, 247}, {231, 0, 62},  {255, 128, 0},  {255, 255, 255}};
    std::copy(std::begin(colours), std::end(colours), std::begin(m_colours));
    int widest = 0;
    // Measured with the font drawScale uses, so the widest day name fits left of the grid.
    const QFontMetrics metrics(scaleFont());
    for (int id = 1325; id <= 1331; ++id) {
        m_days << LoadStringFromID(id);
        widest = std::max(widest, metrics.boundingRect(m_days.last()).width());
    }
    m_margin = widest + 10;
}

bvSetupScheduleFrame::~bvSetupScheduleFrame() = default;

// Reads rowsPerDay x 336 bytes (7 days x 48 half hours), so 8 rows need 2688. The changed pointer
// is kept and written after a drag, so the flag must live as long as the frame uses it; null is
// accepted.
void bvSetupScheduleFrame::setData(unsigned char *data, bool *changed, int rowsPerDay)
{
    m_changed = changed;
    if (!data || rowsPerDay < 1) {
        // Nothing to show or edit: a grid needs at least one row a day.
        m_data.clear();
        m_rows = 0;
    } else {
        m_rows = rowsPerDay;
        m_data.assign(data, data + std::size_t(rowsPerDay) * 336);
    }
    layoutGrid();
    update();
}

void bvSetupScheduleFrame::SetType(const QString &type)
{
    m_type = type;
}

void bvSetupScheduleFrame::SetRecType(int recordType)
{
    m_recordType = std::clamp(recordType, 0, 7);
    drawCells();
    update();
}

void bvSetupScheduleFrame::layoutGrid()
{
    const int W = width(), H = height();
    m_cw = double(W - m_margin - 1) / 48;
    // Whole-pixel row pitch: height 800 with 8 rows gives (800 - 31) / 56 = 13. The 31 leaves room
    // for the 30 pixels above the grid and its closing line.
    m_rh = m_rows > 0 ? (H - 31) / (7 * m_rows) : 0;
    m_ch = m_rows > 0 ? H / (7 * m_rows) : 0;
    if (W <= 0 || H <= 0)
        return;
    m_cells = QImage(W, H, QImage::Format_ARGB32_Premultiplied);
    m_scale = QImage(W, H, QImage::Format_ARGB32_Premultiplied);
    m_scale.fill(Qt::transparent);
    drawCells();
    drawScale();
}

void bvSetupScheduleFrame::drawCells()
{
    if (m_cells.isNull())
        return;
    m_cells.fill(Qt::transparent);
    if (m_rows < 1 || m_data.empty())
        return;
    QPainter p(&m_cells);
    const int rows = 7 * m_rows;
    for (int r = 0; r < rows; ++r)
        for (int h = 0; h < 48; ++h)
            if ((m_data[std::size_t(r * 48 + h)] >> m_recordType) & 1)
                p.fillRect(QRectF(h * m_cw, r * m_rh, m_cw + 0.5, m_ch + 0.5), m_colours[std::min(r % m_rows, kTypes - 1)]);
    const int bottom = rows * m_rh;
    p.setPen(kHalfHourLine);
    for (int b = 1; b < 48; ++b)
        if (b % 4)
            p.drawLine(int(b * m_cw), 0, int(b * m_cw), bottom);
    p.setPen(kTwoHourLine);
    for (int i = 0; i <= 12; ++i)
        p.drawLine(int(i * 4 * m_cw), 0, int(i * 4 * m_cw), bottom);
    for (int i = 0; i <= rows; ++i)
        p.drawLine(0, i * m_rh, width(), i * m_rh);
}

void bvSetupScheduleFrame::drawScale()
{
    if (m_scale.isNull())
        return;
    QPainter p(&m_scale);
    // The day and hour labels take the theme's text colour: a fixed dark grey vanishes on a dark
    // frame.
    QColor scale = palette().color(QPalette::WindowText);
    scale.setAlpha(kScale.alpha());
    p.setPen(scale);
    p.setFont(scaleFont());
    for (int i = 0; i <= 48; ++i) {
        const int x = int(m_margin + i * m_cw);
        // Every fourth half-hour step gets a long tick, labelled i / 2, so i = 20 reads 10.
        if (i % 4) {
            p.drawLine(x, 25, x, 30);
        } else {
            if (i < 48)
                p.drawText(QPoint(x - 4, 15), QString::number(i / 2));
            p.drawLine(x, 20, x, 30);
        }
    }
    if (m_rows < 1)
        return;
    for (int d = 0; d < 7; ++d) {
        const int y = 30 + (d + 1) * m_rows * m_rh;
        p.drawText(QPoint(0, y - 5), m_days.value(d));
        p.drawLine(0, y, m_margin, y);
    }
}

void bvSetupScheduleFrame::paintEvent(QPaintEvent *event)
{
    if (m_cells.isNull())
        return;
    QFrame::paintEvent(event);
    QPainter p(this);
    p.drawImage(0, 0, m_scale);
    p.drawImage(m_margin, 30, m_cells);
    // Two null points mean that no drag is in progress.
    if (!m_start.isNull() || !m_end.isNull()) {
        p.setPen(QPen(QColor(0, 85, 225), 1));
        p.setBrush(QColor(0, 85, 255, 85));
        p.drawRect(std::min(m_start.x(), m_end.x()), std::min(m_start.y(), m_end.y()), std::abs(m_end.x() - m_start.x()),
                   std::abs(m_end.y() - m_start.y()));
    }
}

void bvSetupScheduleFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    layoutGrid();
}

void bvSetupScheduleFrame::mousePressEvent(QMouseEvent *event)
{
    if (m_data.empty() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_start = m_end = event->pos();
    event->accept();
}

void bvSetupScheduleFrame::mouseMoveEvent(QMouseEvent *event)
{
    if (m_data.empty())
        return;
    m_end = event->pos();
    update();
    event->accept();
}

void bvSetupScheduleFrame::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_data.empty())
        return;
    // Must run before the points are reset below, since they are its input, and before the redraw
    // and the signal, which need the flipped bits.
    applyRectangle();
    drawCells();
    emit ChangeSchedule(m_data.data());
    if (m_changed)
        *m_changed = true;
    m_start = m_end = QPoint();
    update();
    event->accept();
}

void bvSetupScheduleFrame::applyRectangle()
{
    if ((m_start.isNull() && m_end.isNull()) || m_cw <= 0 || m_rh <= 0 || m_rows < 1)
        return;
    const QPoint a = m_start - QPoint(m_margin, 30), b = m_end - QPoint(m_margin, 30);
    // A drag with an end left of or above the grid is dropped; one that runs past the right or
    // bottom edge is clamped below.
    if (a.x() < 0 || a.y() < 0 || b.x() < 0 || b.y() < 0)
        return;
    // Half-open ranges: with 20-pixel columns, x from 45 to 95 gives c0 = 2 and c1 = 5, so columns
    // 2 to 4. A plain click covers one cell.
    const int c0 = int(std::min(a.x(), b.x()) / m_cw), c1 = std::min(48, int(std::max(a.x(), b.x()) / m_cw) + 1);
    const int r0 = std::min(a.y(), b.y()) / m_rh, r1 = std::min(7 * m_rows, std::max(a.y(), b.y()) / m_rh + 1);
    for (int k = 0; k < kTypes; ++k)
        if (m_type == QLatin1String(kTypeKeys[k]))
            m_typeIndex = k;
    for (int r = r0; r < r1; ++r) {
        // With 8 rows a day and type index 2, only rows 2, 10, 18 and so on change.
        if (r % m_rows != m_typeIndex)
            continue;
        for (int c = c0; c < c1; ++c)
            m_data[std::size_t(r * 48 + c)] ^= quint8(1u << m_recordType);
    }
}
