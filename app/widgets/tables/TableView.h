#pragma once
// The channel table's view: hover row kept in the source model behind the sort proxy, rows
// dragged to other widgets as "table-item-drag", an edit-button delegate.
#include <QModelIndex>
#include <QPointer>
#include <QTableView>

class QDrag;
class ModelTablePushbuttonDelegate;

class TableView : public QTableView
{
    Q_OBJECT
public:
    explicit TableView(QWidget *parent = nullptr);

    void initStyle();
    void updateRow(int row);
    void changeCursor(Qt::CursorShape shape);
    void setModelAndDelegate(QAbstractItemModel *model, bool showDelete, int value);

    int hoverRow() const { return m_hoverRow; }
    bool isPressed() const { return m_pressed; }
    ModelTablePushbuttonDelegate *buttonDelegate() const { return m_delegate; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    void installButtonDelegate(QAbstractItemModel *model, int checkColumn, bool showDelete, int value);
    // False when the move must not reach the base view.
    bool startItemDrag();
    void clearHover();

private:
    int m_hoverRow = -1;
    bool m_pressed = false;
    QModelIndex m_pressedIndex;
    QPointer<QDrag> m_drag;
    int m_cursorShape = 0;
    int m_value = 0;
    ModelTablePushbuttonDelegate *m_delegate = nullptr;
};
