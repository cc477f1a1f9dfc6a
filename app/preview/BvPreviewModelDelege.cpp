/*
 * Draws the rows of a tree and edits their names in place. For each row, paint lets the base class
 * draw it, which calls back into initStyleOption for the icon and text colour, then lays the drop
 * line and the edit button on top. Both extras depend on model roles that answer only for certain
 * rows, so the delegate keeps no row state. Editing runs from createEditor through setEditorData
 * to setModelData.
 */
#include "preview/BvPreviewModelDelege.h"

#include "base/ResFun.h"
#include "model/bvTreeKinds.h"
#include "widgets/buttons/SSPushButton.h"
#include "widgets/delegates/BvItemDelegate.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QStyleOptionButton>
#include <QWidget>

// The button gets no parent, so the unique_ptr is its only owner; as a widget it needs the
// QApplication to exist first.
BvPreviewModelDelege::BvPreviewModelDelege(bool showEditButton)
    : m_bShowEditBtn(showEditButton), m_pEditBtn(std::make_unique<SSPushButton>(nullptr))
{
    m_pEditBtn->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/Edit"), true), 3, 20,
                               6, 0);
}

// Defined here because the unique_ptr needs the complete SSPushButton, which the header only
// declares.
BvPreviewModelDelege::~BvPreviewModelDelege() = default;

QRect BvPreviewModelDelege::editButtonRect(const QRect &row)
{
    // A row at left 0, top 40, 200 wide and 36 high gives x 170, y 43.
    return QRect(row.left() + row.width() - kEditButtonWidth, row.top() + (row.height() - kEditButtonHeight) / 2,
                 kEditButtonWidth, kEditButtonHeight);
}

void BvPreviewModelDelege::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem plain(option);
    // Without the focus state the base class draws no focus frame around the current row.
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);

    // Only the model's drop target answers this role: true puts the line above the row.
    const QVariant dropLine = index.data(PictureDragMarkCRole);
    if (dropLine.isValid()) {
        const QPen before = painter->pen();
        painter->setPen(QPen(QColor(0, 0, 0, 255), 2));
        const QRect r = option.rect;
        const int y = dropLine.toBool() ? r.top() : r.bottom();
        painter->drawLine(r.left(), y, r.right(), y);
        painter->setPen(before);
    }

    // Only the hovered row answers this role: true for roots and groups, which have no button.
    const QVariant hover = index.data(PictureDragMarkDRole);
    if (hover.isValid() && !hover.toBool() && m_bShowEditBtn) {
        QStyleOptionButton button;
        button.rect = editButtonRect(option.rect);
        button.state = QStyle::State_Enabled;
        QStyle *style = m_pEditBtn->style() ? m_pEditBtn->style() : QApplication::style();
        style->drawControl(QStyle::CE_PushButton, &button, painter, m_pEditBtn.get());
    }
}

void BvPreviewModelDelege::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyledItemDelegate::initStyleOption(option, index);
    // Must follow the base call, which writes the node's own foreground into the same palette
    // entry.
    if (m_viewTextColour && option->widget)
        option->palette.setBrush(QPalette::Text, option->widget->palette().brush(QPalette::Text));
    if (option->version < 4)
        return;
    option->index = index;
    // The status icon, not the plain decoration.
    BvItemDelegate::applyDecoration(option, index.data(PreviewIconRole));
}

QWidget *BvPreviewModelDelege::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                            const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    auto *edit = new QLineEdit(parent);
    // The limit also applies to text put in by setEditorData, not just to typing.
    edit->setMaxLength(kMaxNameLength);
    edit->setFixedHeight(35);
    return edit;
}

void BvPreviewModelDelege::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(index.data(Qt::DisplayRole).toString());
}

void BvPreviewModelDelege::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // The tree model stores the name and then asks the view to close the editor.
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
}

void BvPreviewModelDelege::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                const QModelIndex &) const
{
    // The height fixed in createEditor wins over the row's: in a 30 pixel row the editor starts at
    // its top and reaches 5 pixels below.
    editor->setGeometry(option.rect);
}
