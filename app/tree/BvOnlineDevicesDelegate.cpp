#include "tree/BvOnlineDevicesDelegate.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "tree/BvOnlineDevicesModel.h"
#include "tree/bvCellButtons.h"
#include "widgets/buttons/SSPushButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolTip>

namespace {

constexpr int kOddP2PColumn = 9;
constexpr int kOddOperationColumn = 10;
constexpr int kOddCheckColumn = 11;

void oddSetPicture(SSPushButton *b, const QString &name)
{
    b->setBorderImage(ResFun::GetPngResUrlByName(name, true, QStringLiteral("svg")), 3, 20, 6, 0);
}

bool oddAddedOrInactive(const QModelIndex &index)
{
    return index.data(BvOnlineDevicesModel::AddedRole).toBool() || !index.data(BvOnlineDevicesModel::ActivatedRole).toBool();
}

}  // namespace

BvOnlineDevicesDelegate::BvOnlineDevicesDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
    m_tips << tr("Add Device") << LoadStringFromID(609) << tr("Activate the Device") << LoadStringFromID(1915);
    m_p2p = new QPushButton;
    m_p2p->setObjectName(QStringLiteral("TableP2Pbtn"));
    m_add = new SSPushButton;
    oddSetPicture(m_add, QStringLiteral("playback/Zoom+Timeline"));
    m_edit = new SSPushButton;
    oddSetPicture(m_edit, QStringLiteral("Equipmentmanagement/Edit"));
    m_key = new SSPushButton;
    oddSetPicture(m_key, QStringLiteral("Equipmentmanagement/Key"));
}

BvOnlineDevicesDelegate::~BvOnlineDevicesDelegate()
{
    delete m_p2p;
    delete m_add;
    delete m_edit;
    delete m_key;
}

QList<int> BvOnlineDevicesDelegate::operationButtons(const QModelIndex &index)
{
    if (oddAddedOrInactive(index))
        return {1};
    const bool key = index.data(BvOnlineDevicesModel::RecoveryUsableRole).toBool() &&
                     !index.data(BvOnlineDevicesModel::FirstLoginRole).toBool();
    return key ? QList<int>{0, 1, 2} : QList<int>{0, 1};
}

QString BvOnlineDevicesDelegate::toolTipFor(int button, const QModelIndex &index) const
{
    switch (button) {
    case 0: return m_tips.at(0);
    case 1: return index.data(BvOnlineDevicesModel::ActivatedRole).toBool() ? m_tips.at(1) : m_tips.at(2);
    default: return m_tips.at(3);
    }
}

void BvOnlineDevicesDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (index.column() == kOddCheckColumn && !index.data(BvOnlineDevicesModel::AddedRole).toBool()) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

void BvOnlineDevicesDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    opt.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, opt, index);
    if (index.column() == kOddP2PColumn) {
        if (!index.data(BvOnlineDevicesModel::HasP2PRole).toBool())
            return;
        const QRect r = bvCellButtons::buttonRect(option.rect, 1, 0);
        int state = QStyle::State_Enabled;
        if (r.contains(m_pointer))
            state |= m_p2pState;
        bvCellButtons::drawButton(painter, r, state, m_p2p);
        return;
    }
    if (index.column() != kOddOperationColumn)
        return;
    const bool ownSearch = index.data(BvOnlineDevicesModel::SearchKindRole).toInt() == 0;
    if (oddAddedOrInactive(index))
        oddSetPicture(m_edit, index.data(BvOnlineDevicesModel::ActivatedRole).toBool()
                               ? QStringLiteral("Equipmentmanagement/Edit")
                               : QStringLiteral("Equipmentmanagement/initialization"));
    else
        oddSetPicture(m_edit, QStringLiteral("Equipmentmanagement/Edit"));
    const QList<int> buttons = operationButtons(index);
    for (int i = 0; i < buttons.size(); ++i) {
        const int b = buttons.at(i);
        const QRect r = bvCellButtons::buttonRect(option.rect, buttons.size(), i);
        const bool enabled = b == 0 || ownSearch;
        int state = enabled ? int(QStyle::State_Enabled) : int(QStyle::State_Off);
        if (r.contains(m_pointer))
            state |= b == 0 ? m_addState : b == 1 ? m_editState : m_keyState;
        SSPushButton *t = b == 0 ? m_add : b == 1 ? m_edit : m_key;
        bvCellButtons::drawButton(painter, r, state, t);
    }
}

bool BvOnlineDevicesDelegate::restoreCursor()
{
    return bvCellButtons::restoreCursor();
}

void BvOnlineDevicesDelegate::buttonEvent(QEvent *event, int button, const QModelIndex &index)
{
    auto *me = static_cast<QMouseEvent *>(event);
    int &state = button == 0 ? m_addState : button == 1 ? m_editState : m_keyState;
    if (event->type() == QEvent::MouseButtonPress) {
        state = QStyle::State_Sunken;
    } else if (event->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
        if (button == 0)
            emit AddDeviceRequest(index.row());
        else if (button == 1)
            emit EidtedDevInfoRequest(index.row());
        else
            emit RecoverPwd(index.row());
    } else if (event->type() == QEvent::MouseMove) {
        state = QStyle::State_MouseOver;
        bvCellButtons::setHandCursor();
        QToolTip::showText(me->globalPos(), toolTipFor(button, index), nullptr, QRect(), m_tipMs);
    }
}

bool BvOnlineDevicesDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                          const QModelIndex &index)
{
    bvCellButtons::restoreCursor();
    if (!(index.flags() & Qt::ItemIsEnabled))
        return false;
    const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
                       event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseMove;
    if (!mouse)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    switch (index.column()) {
    case kOddCheckColumn: {
        // A left release or double click, as the device list's box: a right click is for menus.
        if ((event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonDblClick) ||
            me->button() != Qt::LeftButton)
            return false;
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        return bvCellButtons::toggleCheck(me->pos(), opt, model, index);
    }
    case kOddP2PColumn: {
        if (!index.data(BvOnlineDevicesModel::HasP2PRole).toBool())
            return false;
        m_pointer = me->pos();
        m_p2pState = 0;
        const QRect r = bvCellButtons::buttonRect(option.rect, 1, 0);
        if (!r.contains(m_pointer))
            return true;
        if (event->type() == QEvent::MouseButtonPress) {
            m_p2pState = QStyle::State_Sunken;
        } else if (event->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
            emit GetP2PIDInfoRequest(index.row());
        } else if (event->type() == QEvent::MouseMove) {
            m_p2pState = QStyle::State_MouseOver;
            bvCellButtons::setHandCursor();
        }
        return true;
    }
    case kOddOperationColumn: {
        m_pointer = me->pos();
        const bool ownSearch = index.data(BvOnlineDevicesModel::SearchKindRole).toInt() == 0;
        const QList<int> buttons = operationButtons(index);
        for (int i = 0; i < buttons.size(); ++i) {
            // Devices of another search can only be added.
            if (buttons.at(i) != 0 && !ownSearch)
                return false;
            if (bvCellButtons::buttonRect(option.rect, buttons.size(), i).contains(m_pointer))
                buttonEvent(event, buttons.at(i), index);
        }
        return true;
    }
    default:
        return false;
    }
}
