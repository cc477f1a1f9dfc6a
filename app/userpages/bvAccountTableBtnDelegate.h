#pragma once
// Draws the account table's cells: the row check box of deletable users and the Edit and
// Delete buttons of the operation column, and turns clicks on them into row actions.
#include <QStyledItemDelegate>

class SSPushButton;

class bvAccountTableBtnDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kOperationColumn = 3;
    static constexpr int kButtonSize = 20;
    static constexpr int kGap = 3;

    bvAccountTableBtnDelegate(int checkColumn, QObject *parent = nullptr);

    // Button i (0 Edit, 1 Delete) of an operation cell.
    static QRect buttonRect(const QRect &cell, int i);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool OperateEvent(QEvent *event, const QStyleOptionViewItem &option, const QModelIndex &index);

signals:
    void modifyRow(int row);
    void delChnRow(int row);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_checkColumn = 4;
    int m_pressState = -1;  // -1 none, 0 mouse over, 1 pressed
    QPoint m_mousePos;
    SSPushButton *m_deleteStyle = nullptr;
    SSPushButton *m_editStyle = nullptr;
};
