#include "faceui/BvFaceConfigDelegate.h"
#include "faceui/ButtonPairCell.h"
#include "faceui/RowCheckPainter.h"

#include "base/ResFun.h"
#include "faceui/BvFaceConfigModel.h"
#include "widgets/buttons/SSPushButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

SSPushButton *styleButton(const char *name)
{
    auto *button = new SSPushButton;
    button->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("svg")), 3, 20, 6, 0);
    button->ensurePolished();
    return button;
}

}  // namespace

BvFaceConfigDelegate::BvFaceConfigDelegate(QObject *parent)
    : QStyledItemDelegate(parent),
      m_edit(styleButton("Equipmentmanagement/Edit")),
      m_delete(styleButton("Equipmentmanagement/delete"))
{
}

BvFaceConfigDelegate::~BvFaceConfigDelegate() = default;

QRect BvFaceConfigDelegate::checkRect(const QRect &cell)
{
    const QSize box(QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth),
                    QApplication::style()->pixelMetric(QStyle::PM_IndicatorHeight));
    return QRect(cell.left() + cell.width() / 4 - box.width() / 2, cell.top() + cell.height() / 2 - box.height() / 2,
                 box.width(), box.height());
}

QRect BvFaceConfigDelegate::buttonRect(const QRect &cell, int which)
{
    const int left = cell.left() + (cell.width() - (2 * kBtnWidth + kSpacing)) / 2;
    const int top = cell.top() + (cell.height() - kBtnHeight) / 2;
    return QRect(left + which * (kBtnWidth + kSpacing), top, kBtnWidth, kBtnHeight);
}

void BvFaceConfigDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (index.isValid())
        QStyledItemDelegate::initStyleOption(option, index);
}

void BvFaceConfigDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    if (index.column() == 0) {
        RowCheckPainter::draw(painter, checkRect(option.rect), index.data(BvFaceConfigModel::CheckRole).toBool(),
                              index.row(), plain.palette.color(QPalette::Text));
        return;
    }
    if (index.column() != 4)
        return;
    const QRect rects[2] = {buttonRect(option.rect, 0), buttonRect(option.rect, 1)};
    const SSPushButton *const styles[2] = {m_edit.get(), m_delete.get()};
    ButtonPairCell::draw(painter, rects, styles, m_mousePos, m_btnState);
}

bool BvFaceConfigDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                       const QModelIndex &index)
{
    if (!index.isValid() || !model || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (index.column() == 0) {
        if (event->type() != QEvent::MouseButtonPress || !mouse || mouse->button() != Qt::LeftButton
            || !checkRect(option.rect).contains(mouse->pos()))
            return false;
        const bool on = index.data(BvFaceConfigModel::CheckRole).toBool();
        model->setData(index, on ? 0 : 2, BvFaceConfigModel::CheckRole);
        return true;
    }
    if (index.column() != 4)
        return false;
    m_btnState = -1;
    m_handled = true;
    if (!mouse)
        return m_handled;
    m_mousePos = mouse->pos();
    const QRect rects[2] = {buttonRect(option.rect, 0), buttonRect(option.rect, 1)};
    // Only the edit button takes the pressed look: the model gives no delete flag.
    const auto pressable = [&index](int which) { return which == 0 || index.data(Qt::StatusTipRole).toBool(); };
    const ButtonPairCell::Tracked t = ButtonPairCell::track(*mouse, m_mousePos, rects, m_btnState, pressable);
    m_handled = t.handled;
    if (t.clicked == 0)
        emit EditInfo(index.row());
    else if (t.clicked == 1)
        emit DelInfo(index.row());
    return m_handled;
}
