#include "attendancerules/BvRecordCalculationDelegate.h"

#include "base/ResFun.h"
#include "widgets/buttons/SSPushButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

std::unique_ptr<SSPushButton> pictureButton(const char *name, const QString &format, int cell)
{
    auto b = std::make_unique<SSPushButton>(nullptr);
    b->setBorderImage(ResFun::GetPngResUrlByName(QString::fromLatin1(name), true, format), 3, cell, 6, 0);
    return b;
}

QRect centred25(const QRect &cell)
{
    return QRect(cell.left() + (cell.width() - 25) / 2, cell.top() + (cell.height() - 25) / 2, 25, 25);
}

void checkColumnStyle(QStyleOptionViewItem *option, const QModelIndex &index)
{
    if (index.isValid() && index.column() == 0 && option->version >= 4) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    }
}

// A press inside the check indicator toggles the row between checked and unchecked. The option
// is the one the cell was painted with, so the indicator is found where it is drawn.
bool toggleCheck(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QStyleOptionViewItem &o,
                 const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, option.widget);
    if (!box.contains(static_cast<QMouseEvent *>(event)->pos()))
        return false;
    const int state = index.data(Qt::CheckStateRole).toInt();
    model->setData(index, state == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    return true;
}

void drawButton(QPainter *painter, const QRect &rect, bool pressed, bool hover, QWidget *button)
{
    QStyleOptionButton b;
    b.rect = rect;
    b.state = QStyle::State_Enabled;
    if (pressed)
        b.state |= QStyle::State_Sunken;
    if (hover)
        b.state |= QStyle::State_MouseOver;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &b, painter, button);
}

}  // namespace

BvRecordCalculationDelegate::BvRecordCalculationDelegate(int mode, QObject *parent)
    : QStyledItemDelegate(parent), m_mode(mode), m_play(pictureButton("playback/TagPlay", QStringLiteral("svg"), 20)),
      m_detail(pictureButton("faceID/attendance_detail", QStringLiteral("PNG"), 48))
{
}

BvRecordCalculationDelegate::~BvRecordCalculationDelegate() = default;

QRect BvRecordCalculationDelegate::buttonRect(const QRect &cell)
{
    return centred25(cell);
}

void BvRecordCalculationDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    checkColumnStyle(option, index);
    QStyledItemDelegate::initStyleOption(option, index);
}

void BvRecordCalculationDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem o(option);
    o.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, o, index);
    if (index.column() != buttonColumn())
        return;
    const QRect r = buttonRect(option.rect);
    const bool inside = r.contains(m_last);
    drawButton(painter, r, m_state == 1 && inside, m_state == 0 && inside, m_mode == 0 ? m_play.get() : m_detail.get());
}

bool BvRecordCalculationDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                              const QModelIndex &index)
{
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    if (index.column() == 0 && (index.flags() & Qt::ItemIsUserCheckable)) {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        if (toggleCheck(event, model, option, o, index))
            return true;
    }
    if (index.column() == buttonColumn())
        return buttonEvent(event, option, index);
    return false;
}

bool BvRecordCalculationDelegate::buttonEvent(QEvent *event, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    m_state = -1;
    bool result = true;
    const QRect r = buttonRect(option.rect);
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (mouse)
        m_last = mouse->pos();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        result = false;
        if (mouse->button() == Qt::LeftButton && r.contains(m_last))
            m_state = 1;
        break;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton && r.contains(m_last)) {
            if (m_mode == 0)
                emit playVideo(index.row());
            else
                emit detailinfo(index.row());
        }
        break;
    case QEvent::MouseMove:
        if (r.contains(m_last)) {
            m_state = 0;
            QToolTip::showText(mouse->globalPos(), m_mode == 0 ? QStringLiteral("Play") : QStringLiteral("details"), nullptr,
                               QRect(), 5000);
        }
        break;
    default: break;
    }
    return result;
}

bvPersonFillCheckDelegate::bvPersonFillCheckDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_edit(pictureButton("Equipmentmanagement/Edit", QStringLiteral("svg"), 20))
{
}

bvPersonFillCheckDelegate::~bvPersonFillCheckDelegate()
{
    while (m_cursorPushes-- > 0)
        QApplication::restoreOverrideCursor();
}

void bvPersonFillCheckDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    checkColumnStyle(option, index);
    QStyledItemDelegate::initStyleOption(option, index);
}

void bvPersonFillCheckDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem o(option);
    o.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, o, index);
    if (index.column() == 2)
        drawButton(painter, centred25(option.rect), m_state == 1, m_state == 0, m_edit.get());
}

bool bvPersonFillCheckDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                            const QModelIndex &index)
{
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    // The pointing hand of a move over the edit column goes with the next event.
    if (m_cursorPushes > 0) {
        QApplication::restoreOverrideCursor();
        --m_cursorPushes;
    }
    if (index.column() == 0 && (index.flags() & Qt::ItemIsUserCheckable)) {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        toggleCheck(event, model, option, o, index);
        return true;
    }
    if (index.column() != 2)
        return false;
    m_state = -1;
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton)
            m_state = 1;
        return false;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton)
            emit ModifyInfo(index.row());
        return true;
    case QEvent::MouseMove:
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
        ++m_cursorPushes;
        m_state = 0;
        return true;
    default: return true;
    }
}
