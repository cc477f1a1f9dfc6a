#include "widgets/delegates/HotkeyItemDelegate.h"

#include "widgets/delegates/HotkeyLineEdit.h"

HotkeyItemDelegate::HotkeyItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QWidget *HotkeyItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (index.column() != KeyColumn)
        return nullptr;
    auto *editor = new HotkeyLineEdit(index.row(), parent);
    editor->setFocus(Qt::OtherFocusReason);
    connect(editor, &HotkeyLineEdit::ModifyHot, this, &HotkeyItemDelegate::ModifyHotReq);
    return editor;
}

void HotkeyItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<HotkeyLineEdit *>(editor);
    if (index.column() != KeyColumn || !edit)
        return;
    edit->setText(index.model()->data(index, Qt::EditRole).toString());
}

void HotkeyItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *edit = qobject_cast<HotkeyLineEdit *>(editor);
    if (index.column() != KeyColumn || !edit)
        return;
    model->setData(index, edit->text(), Qt::EditRole);
}

void HotkeyItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                              const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}
