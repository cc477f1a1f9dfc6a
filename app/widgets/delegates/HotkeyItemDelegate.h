#pragma once
// The delegate of the hot-key table: column 1 is edited by capturing a key press.
#include <QStyledItemDelegate>

class HotkeyItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit HotkeyItemDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    static constexpr int KeyColumn = 1;

signals:
    void ModifyHotReq(int nRow, int nIndex);
};
