#pragma once
// A table view that keeps its model's hover row on the row under the mouse, so the model can
// paint it highlighted; entering the header counts as leaving the view.
#include <QTableView>

class BvTableView : public QTableView
{
    Q_OBJECT
public:
    explicit BvTableView(QWidget *parent = nullptr);

    void updateRow(int row);
    int hoverRow() const { return m_hoverRow; }

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void repaintRow(int row);
    void clearHover();

    int m_hoverRow = -1;
};
