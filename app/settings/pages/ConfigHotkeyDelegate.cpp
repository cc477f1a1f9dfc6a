/*
 * Opens a key-capturing editor for column 1 and moves the key name between model and editor as
 * plain text. The chosen key index takes a separate way: the editor's ModifyHot signal is passed
 * on as ModifyHotReq at the moment of the key press.
 */
#include "settings/pages/ConfigHotkeyDelegate.h"

#include "settings/pages/ConfigHotkeyEdit.h"

ConfigHotkeyDelegate::ConfigHotkeyDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QWidget *ConfigHotkeyDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                            const QModelIndex &index) const
{
    // A null editor tells the view not to start editing this cell.
    if (index.column() != 1)
        return nullptr;
    // The editor remembers the row so that its signal can name it.
    auto *edit = new ConfigHotkeyEdit(index.row(), parent);
    edit->setFocus();
    connect(edit, &ConfigHotkeyEdit::ModifyHot, this, &ConfigHotkeyDelegate::ModifyHotReq);
    return edit;
}

void ConfigHotkeyDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(index.data(Qt::EditRole).toString());
}

void ConfigHotkeyDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                        const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
}

void ConfigHotkeyDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}
