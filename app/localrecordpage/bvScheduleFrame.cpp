/*
 * Draws the hour scale and the day names around a schedule board and passes data and record type
 * through to it. The board is a child widget inset by the strip, so the frame paints only in the
 * left and top margins. resizeEvent computes the cell sizes that paintEvent uses to line its ticks
 * up with the grid.
 */
#include "localrecordpage/bvScheduleFrame.h"

#include "base/XmlLanguage.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kStrip = 30;
const QColor kLabelColour(72, 72, 72, 200);
}  // namespace

bvScheduleFrame::bvScheduleFrame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Schedulesframe"));
    // The ids run in row order: text 1325 labels the first row and 1331 the seventh.
    for (int id = 1325; id <= 1331; ++id)
        m_dayLabels << LoadStringFromID(id);
    m_board = new bvScheduleBoard(3, this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(kStrip, kStrip, 0, 0);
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
    // Any type other than LocalScheduleAlarm reaches the board as LocalScheduleNormal.
    if (m_board)
        m_board->SetRecType(type == LocalScheduleAlarm ? LocalScheduleAlarm : LocalScheduleNormal);
}

void bvScheduleFrame::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    p.setPen(kLabelColour);
    for (int i = 0; i <= BvLocalRecordStrategy::kCells; ++i) {
        const int x = int(i * m_colWidth + kStrip);
        if (i % 4 == 0) {
            p.drawLine(x, 20, x, kStrip);
            // Every fourth tick is long and numbered in steps of two: cell 4 shows 2, cell 12
            // shows 6. The closing tick gets no number, as the text would run past the right edge.
            if (i < BvLocalRecordStrategy::kCells)
                p.drawText(QPoint(x - 4, 15), QString::number(i / 4 * 2));
        } else {
            p.drawLine(x, 25, x, kStrip);
        }
    }
    // Counting from 1 puts y on the lower edge of each day's row, so the name stands just above
    // its line.
    for (int d = 1; d <= BvLocalRecordStrategy::kDays; ++d) {
        const int y = int(d * m_rowHeight + kStrip);
        p.drawText(QPoint(0, y - 5), m_dayLabels.value(d - 1));
        p.drawLine(0, y, kStrip, y);
    }
}

void bvScheduleFrame::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    // 31 is the strip plus one pixel: the last tick falls at about width() - 1, still inside the
    // frame.
    m_colWidth = double(width() - 31) / BvLocalRecordStrategy::kCells;
    m_rowHeight = double(height() - 31) / BvLocalRecordStrategy::kDays;
}
