#pragma once
// The cells of the save-path table (both save-path screens): the check box of column 0 turns
// over on a press on its indicator, column 3 holds a painted edit button whose click asks for
// the row's folder (ModifyPath), and a double click on the path (column 2) does the same
// (ChangePath). Painted, not widgets; clicks become signals carrying the row.
#include <QPoint>
#include <QStyledItemDelegate>

class SSPushButton;

class bvlocaldiskdelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kButtonSize = 20;

    explicit bvlocaldiskdelegate(QObject *parent = nullptr);
    ~bvlocaldiskdelegate() override;

    // The edit button in a cell of column 3: 20 x 20, centred.
    static QRect buttonRect(const QRect &cell);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    void ChangePath(int Row);
    void ModifyPath(int Row);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    SSPushButton *m_edit = nullptr;
    QPoint m_pointer{-1, -1};
    bool m_pressed = false;
};
