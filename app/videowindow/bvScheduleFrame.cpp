/*
 * Surrounds the board with a painted scale and passes data, layer and edit signal through to and
 * from it. The layout margins reserve the top and left strips, and the board fills the rest. The
 * frame works out its own column and row steps from the same area, so its ticks meet the board's
 * grid lines; a change to the margins must be matched in resizeEvent.
 */
#include "videowindow/bvScheduleFrame.h"

#include "base/XmlLanguage.h"

#include <QPainter>

#include <algorithm>
#include <QVBoxLayout>

namespace {
constexpr int kStrip = 30;
}  // namespace

bvScheduleFrame::bvScheduleFrame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Schedulesframe"));
    // Seven consecutive ids, one for each board row from the top.
    for (int id = 1325; id <= 1331; ++id)
        m_dayLabels << LoadStringFromID(id);
    // The day names stand whole beside the board: the language's names are wider than 30 pixels.
    m_labelWidth = kStrip;
    // A widest name of 50 pixels gives a strip of 56; one of 20 leaves it at 30.
    for (const QString &day : m_dayLabels)
        m_labelWidth = std::max(m_labelWidth, fontMetrics().horizontalAdvance(day) + 6);
    m_board = new bvScheduleBoard(3, this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(m_labelWidth, kStrip, 0, 0);
    v->addWidget(m_board);
    connect(m_board, &bvScheduleBoard::ChangeSchedule, this, &bvScheduleFrame::ChangeScheduleReq);
}

void bvScheduleFrame::setData(const unsigned char *cells)
{
    if (m_board)
        m_board->setData(cells, nullptr);
}

unsigned char *bvScheduleFrame::getData() { return m_board ? m_board->getDataPointer() : nullptr; }

void bvScheduleFrame::SetRecordType(int type)
{
    if (m_board)
        m_board->SetRecType(type == LocalScheduleAlarm ? LocalScheduleAlarm : LocalScheduleNormal);
}

void bvScheduleFrame::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    // The theme's text colour, a little subdued: a fixed dark grey vanished on the dark theme.
    QColor label = palette().color(foregroundRole());
    label.setAlpha(200);
    p.setPen(label);
    // The loop runs one past the last cell to draw the closing tick, which gets no number.
    for (int i = 0; i <= BvLocalRecordStrategy::kCells; ++i) {
        const int x = int(i * m_colWidth + m_labelWidth);
        // Four half-hour cells make two hours, so i = 20 is labelled 10.
        if (i % 4 == 0) {
            p.drawLine(x, 20, x, kStrip);
            if (i < BvLocalRecordStrategy::kCells)
                p.drawText(QPoint(x - 4, 15), QString::number(i / 4 * 2));
        } else {
            p.drawLine(x, 25, x, kStrip);
        }
    }
    for (int d = 1; d <= BvLocalRecordStrategy::kDays; ++d) {
        // This is the lower edge of row d, so the name stands 5 pixels above the line that ends
        // its row.
        const int y = int(d * m_rowHeight + kStrip);
        p.drawText(QPoint(0, y - 5), m_dayLabels.value(d - 1));
        p.drawLine(0, y, m_labelWidth, y);
    }
}

void bvScheduleFrame::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    // Same step as the board's own: its width is the frame's less the label strip, and one pixel
    // is held back for the closing line.
    m_colWidth = double(width() - m_labelWidth - 1) / BvLocalRecordStrategy::kCells;
    m_rowHeight = double(height() - 31) / BvLocalRecordStrategy::kDays;
}
