/*
 * Declares a delegate that supplies the editor, fills it, writes its text back and fits it to the
 * cell, while key choices leave through a signal.
 */
#pragma once
// Item delegate of the hot-key table: a key-capturing editor in the key column only.
#include <QStyledItemDelegate>

class ConfigHotkeyDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ConfigHotkeyDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

signals:
    // Emitted on each accepted key press, before the editor closes; nIndex is a position in the
    // key list.
    void ModifyHotReq(int nRow, int nIndex);
};
