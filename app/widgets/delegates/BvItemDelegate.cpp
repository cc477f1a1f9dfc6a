#include "widgets/delegates/BvItemDelegate.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

BvItemDelegate::BvItemDelegate() : QStyledItemDelegate(nullptr) {}

void BvItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid() || !index.model())
        return;
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
}

void BvItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (!index.isValid() || !index.model())
        return;
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->version < 4)
        return;
    option->index = index;
    applyDecoration(option, index.model()->data(index, DecorationRole));
}

void BvItemDelegate::applyDecoration(QStyleOptionViewItem *option, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return;
    option->features |= QStyleOptionViewItem::HasDecoration;
    switch (value.userType()) {
    case QMetaType::QPixmap: {
        const QPixmap pixmap = qvariant_cast<QPixmap>(value);
        option->icon = QIcon(pixmap);
        option->decorationSize = pixmap.size();
        break;
    }
    case QMetaType::QColor: {
        QPixmap pixmap(option->decorationSize);
        pixmap.fill(qvariant_cast<QColor>(value));
        option->icon = QIcon(pixmap);
        break;
    }
    case QMetaType::QIcon: {
        option->icon = qvariant_cast<QIcon>(value);
        QIcon::Mode mode = QIcon::Disabled;
        if (option->state & QStyle::State_Enabled)
            mode = (option->state & QStyle::State_Selected) ? QIcon::Selected : QIcon::Normal;
        const QIcon::State state = (option->state & QStyle::State_Open) ? QIcon::On : QIcon::Off;
        option->decorationSize = option->icon.actualSize(option->decorationSize, mode, state);
        break;
    }
    case QMetaType::QImage: {
        const QImage image = qvariant_cast<QImage>(value);
        option->icon = QIcon(QPixmap::fromImage(image));
        option->decorationSize = image.size();
        break;
    }
    default:
        break;
    }
}
