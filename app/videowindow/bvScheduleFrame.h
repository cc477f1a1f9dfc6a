#pragma once
// The weekly board with its hour scale above and the day names to its left (30-pixel strips).
#include "videowindow/bvScheduleBoard.h"

#include <QFrame>
#include <QStringList>

class bvScheduleFrame : public QFrame
{
    Q_OBJECT
public:
    explicit bvScheduleFrame(QWidget *parent = nullptr);

    // Copies the cells into the board (no modified flag; emits nothing).
    void setData(const unsigned char *cells);
    unsigned char *getData();
    void SetRecordType(int type);
    bvScheduleBoard *board() const { return m_board; }
    // The width of the day names' strip left of the board.
    int labelWidth() const { return m_labelWidth; }

signals:
    void ChangeScheduleReq(quint8 *cells);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    bvScheduleBoard *m_board = nullptr;
    QStringList m_dayLabels;
    double m_colWidth = 0, m_rowHeight = 0;
    int m_labelWidth = 30;
};
