#include "faceui/BvFaceConfigDelegate.h"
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
    const SSPushButton *styles[2] = {m_edit.get(), m_delete.get()};
    for (int which = 0; which < 2; ++which) {
        const QRect r = buttonRect(option.rect, which);
        QStyleOptionButton b;
        b.rect = r;
        b.state = QStyle::State_Enabled;
        if (r.contains(m_mousePos)) {
            if (m_btnState == 1)
                b.state |= QStyle::State_Sunken;
            else if (m_btnState == 0)
                b.state |= QStyle::State_MouseOver;
        }
        styles[which]->style()->drawControl(QStyle::CE_PushButton, &b, painter, styles[which]);
    }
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
    if (mouse)
        m_mousePos = mouse->pos();
    m_btnState = -1;
    m_handled = true;
    for (int which = 0; which < 2 && mouse; ++which) {
        const bool inside = buttonRect(option.rect, which).contains(m_mousePos);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Presses go on to the view, which selects the row.
            m_handled = false;
            // Only the edit button takes the pressed look: the model gives no delete flag.
            if (mouse->button() == Qt::LeftButton && inside
                && (which == 0 || index.data(Qt::StatusTipRole).toBool()))
                m_btnState = 1;
            break;
        case QEvent::MouseButtonRelease:
            if (mouse->button() == Qt::LeftButton && inside) {
                if (which == 0)
                    emit EditInfo(index.row());
                else
                    emit DelInfo(index.row());
            }
            break;
        case QEvent::MouseMove:
            if (inside)
                m_btnState = 0;
            break;
        default: break;
        }
    }
    return m_handled;
}
