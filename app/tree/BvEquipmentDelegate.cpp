#include "tree/BvEquipmentDelegate.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvNodeEnv.h"
#include "settings/EditionFlags.h"
#include "tree/bvCellButtons.h"
#include "widgets/buttons/SSPushButton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolTip>

namespace {

constexpr int kEqdCheckColumn = 0;
constexpr int kEqdStateColumn = 6;
constexpr int kEqdP2PColumn = 9;
constexpr int kEqdOperationColumn = 10;
constexpr int kEqdBlocked = 16;
constexpr int kEqdStateTipMs = 5000;
// The edit button's tool tip: the title of the dialog it opens, the name the help texts use.
constexpr int kEqdEditTip = 613;
// The edition whose device list has no edit button.
constexpr int kEqdNoEditEdition = EditionFlag::kGreenAccent;

void eqdSetPicture(SSPushButton *b, const QString &name)
{
    b->setBorderImage(ResFun::GetPngResUrlByName(name, true, QStringLiteral("svg")), 3, 20, 6, 0);
}

bool eqdEditHidden()
{
    return bvNodeEnv::editionFlag(kEqdNoEditEdition);
}

// Remote settings (and upgrade) need a logged-in device of vendor 0 or 3.
bool eqdRemoteUsable(const QModelIndex &index)
{
    if (!index.data(BvEquipmentDelegate::LoggedInRole).toBool())
        return false;
    const int vendor = index.data(BvEquipmentDelegate::VendorRole).toInt();
    return vendor == 0 || vendor == 3;
}

}  // namespace

BvEquipmentDelegate::BvEquipmentDelegate(QWidget *parent) : QStyledItemDelegate(parent)
{
    m_p2p = new QPushButton;
    m_p2p->setObjectName(QStringLiteral("TableP2Pbtn"));
    m_edit = new SSPushButton;
    eqdSetPicture(m_edit, QStringLiteral("Equipmentmanagement/Edit"));
    m_setting = new SSPushButton;
    eqdSetPicture(m_setting, QStringLiteral("Equipmentmanagement/Setting"));
    m_delete = new SSPushButton;
    eqdSetPicture(m_delete, QStringLiteral("Equipmentmanagement/delete"));
    m_state = new QPushButton;
    m_state->setStyleSheet(QStringLiteral("background: transparent;"));
    m_upgrade = new SSPushButton;
    eqdSetPicture(m_upgrade, QStringLiteral("Equipmentmanagement/Upgrade"));
    m_recover = new SSPushButton;
    eqdSetPicture(m_recover, QStringLiteral("Equipmentmanagement/Key"));
    m_offline = QIcon(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/Offline"), true));
    m_online = QIcon(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/Online"), true));
    m_firstLogin = QIcon(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/FirstLogin"), true));
    m_block = QIcon(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/Block"), true));
    m_operationTexts << LoadStringFromID(140) << LoadStringFromID(215) << LoadStringFromID(54);
}

BvEquipmentDelegate::~BvEquipmentDelegate()
{
    delete m_p2p;
    delete m_edit;
    delete m_setting;
    delete m_delete;
    delete m_state;
    delete m_upgrade;
    delete m_recover;
}

QList<int> BvEquipmentDelegate::operationKinds(const QModelIndex &index)
{
    QList<int> kinds{0, 1, 2};
    if (index.data(UpgradeRole).toInt() != 0)
        kinds << 3;
    if (index.data(RecoverPwdRole).toBool())
        kinds << 4;
    return kinds;
}

int BvEquipmentDelegate::operationCount(const QModelIndex &index)
{
    return operationKinds(index).size();
}

bool BvEquipmentDelegate::operationClickable(const QModelIndex &index, int button)
{
    const QList<int> kinds = operationKinds(index);
    if (button < 0 || button >= kinds.size())
        return false;
    const int kind = kinds.at(button);
    if (kind == 0)
        return !eqdEditHidden();
    if (kind == 1 || kind == 3)
        return eqdRemoteUsable(index);
    return true;
}

QString BvEquipmentDelegate::loginStateText(const QModelIndex &index)
{
    static const QMap<int, int> texts{{1, 68},   {2, 600},  {3, 63},   {4, 301},  {5, 305},  {6, 316},
                                      {7, 64},   {8, 290},  {9, 304},  {10, 95},  {11, 126}, {13, 172},
                                      {14, 174}, {15, 1845}, {16, 1850}, {19, 9690},
                                      {20, 9704}, {21, 13412}};
    const int state = index.data(ConnStatusRole).toInt();
    if (state == 12) {
        const QJsonObject o = index.data(LoginLimitRole).toJsonObject();
        const int limit = o.value(QStringLiteral("loginlimitcount")).toVariant().toString().toInt();
        const int seconds = o.value(QStringLiteral("times")).toVariant().toString().toInt();
        // Its seconds run out, the lock says the way back: nothing logs the device in by itself.
        if (seconds <= 0)
            return LoadStringFromID(DeviceIteminfo::kLockOverText).arg(limit);
        return LoadStringFromID(1302).arg(limit).arg(seconds);
    }
    return LoadStringFromID(texts.value(state, 66));
}

void BvEquipmentDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (index.column() == kEqdCheckColumn) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

int BvEquipmentDelegate::pointerState(const QRect &rect) const
{
    if (!rect.contains(m_pointer))
        return 0;
    return m_mouseState == 0 ? int(QStyle::State_MouseOver) : m_mouseState == 1 ? int(QStyle::State_Sunken) : 0;
}

void BvEquipmentDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    opt.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, opt, index);
    switch (index.column()) {
    case kEqdStateColumn: {
        const QRect r = bvCellButtons::buttonRect(option.rect, 1, 0);
        if (index.data(LoggedInRole).toBool())
            bvCellButtons::drawButton(painter, r, QStyle::State_Enabled, m_state, &m_online);
        else if (index.data(FirstLoginRole).toBool())
            bvCellButtons::drawButton(painter, r, QStyle::State_Enabled, m_state, &m_firstLogin);
        else if (index.data(ConnStatusRole).toInt() == kEqdBlocked)
            bvCellButtons::drawButton(painter, r, QStyle::State_Enabled, m_state, &m_block);
        else
            bvCellButtons::drawButton(painter, r, QStyle::State_Off, m_state, &m_offline);
        return;
    }
    case kEqdP2PColumn: {
        if (!index.data(HasP2PRole).toBool())
            return;
        const QRect r = bvCellButtons::buttonRect(option.rect, 1, 0);
        bvCellButtons::drawButton(painter, r, QStyle::State_Enabled | pointerState(r), m_p2p);
        return;
    }
    case kEqdOperationColumn: {
        const QList<int> kinds = operationKinds(index);
        const int n = kinds.size();
        if (kinds.contains(3))
            eqdSetPicture(m_upgrade, index.data(UpgradeRole).toInt() == 1 ? QStringLiteral("Equipmentmanagement/Upgrade_on")
                                                                       : QStringLiteral("Equipmentmanagement/Upgrade"));
        QWidget *templates[] = {m_edit, m_setting, m_delete, m_upgrade, m_recover};
        for (int i = 0; i < n; ++i) {
            const int kind = kinds.at(i);
            if ((kind == 0 && eqdEditHidden()) || (kind == 1 && !m_remoteOffered))
                continue;
            // Remote settings and upgrade are not offered for an offline device or another
            // vendor's: their places stay empty rather than showing a button that does nothing.
            if ((kind == 1 || kind == 3) && !eqdRemoteUsable(index))
                continue;
            const QRect r = bvCellButtons::buttonRect(option.rect, n, i);
            bvCellButtons::drawButton(painter, r, int(QStyle::State_Enabled) | pointerState(r), templates[kind]);
        }
        return;
    }
    default:
        return;
    }
}

bool BvEquipmentDelegate::restoreCursor()
{
    return bvCellButtons::restoreCursor();
}

bool BvEquipmentDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    if (!(index.flags() & Qt::ItemIsEnabled))
        return false;
    bvCellButtons::restoreCursor();
    const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
                       event->type() == QEvent::MouseMove;
    if (!mouse)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    switch (index.column()) {
    case kEqdCheckColumn: {
        if (!(index.flags() & Qt::ItemIsUserCheckable) || event->type() != QEvent::MouseButtonPress ||
            me->button() != Qt::LeftButton)
            return false;
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        return bvCellButtons::toggleCheck(me->pos(), opt, model, index);
    }
    case kEqdStateColumn: {
        const QRect r = bvCellButtons::buttonRect(option.rect, 1, 0);
        if (!r.contains(me->pos()))
            return false;
        if (event->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
            if (index.data(FirstLoginRole).toBool())
                emit GetPasswordRuleSig(index.row());
            else if (index.data(ConnStatusRole).toInt() == kEqdBlocked)
                emit reconnectSig(index.row());
            return false;
        }
        if (event->type() == QEvent::MouseMove) {
            bvCellButtons::setHandCursor();
            QToolTip::showText(me->globalPos(), loginStateText(index), nullptr, QRect(), kEqdStateTipMs);
            return true;
        }
        return false;
    }
    case kEqdP2PColumn:
    case kEqdOperationColumn: {
        const bool p2p = index.column() == kEqdP2PColumn;
        if (p2p && !index.data(HasP2PRole).toBool())
            return false;
        m_pointer = me->pos();
        m_mouseState = -1;
        m_handled = true;
        const QList<int> kinds = p2p ? QList<int>{-1} : operationKinds(index);
        const int n = kinds.size();
        bool tip = false;
        for (int i = 0; i < n; ++i) {
            const int kind = kinds.at(i);
            if (!p2p && (!operationClickable(index, i) || (kind == 1 && !m_remoteOffered)))
                continue;
            const bool inside = bvCellButtons::buttonRect(option.rect, n, i).contains(m_pointer);
            if (event->type() == QEvent::MouseButtonPress) {
                // A press also reaches the view, which selects the row.
                m_handled = false;
                if (inside && me->button() == Qt::LeftButton)
                    m_mouseState = 1;
            } else if (event->type() == QEvent::MouseButtonRelease && inside && me->button() == Qt::LeftButton) {
                if (p2p)
                    emit getP2PID(index.row());
                else if (kind == 0)
                    emit ModifyInfo(index.row());
                else if (kind == 1)
                    emit RemoteInfo(index.row());
                else if (kind == 2)
                    emit deleteInfo(index.row());
                else if (kind == 3)
                    emit upgradeDev(index.row());
                else
                    emit recoverPwd(index.row());
            } else if (event->type() == QEvent::MouseMove && inside) {
                bvCellButtons::setHandCursor();
                m_mouseState = 0;
                int ms = 0;
                const QString text = buttonTip(index, option.rect, m_pointer, &ms);
                if (!text.isEmpty()) {
                    QToolTip::showText(me->globalPos(), text, nullptr, QRect(), ms);
                    tip = true;
                }
            }
        }
        if (!p2p && event->type() == QEvent::MouseMove && !tip)
            QToolTip::hideText();
        return m_handled;
    }
    default:
        return false;
    }
}

QString BvEquipmentDelegate::buttonTip(const QModelIndex &index, const QRect &rect, const QPoint &pos, int *ms)
{
    *ms = -1;
    if (index.column() == kEqdStateColumn) {
        if (!bvCellButtons::buttonRect(rect, 1, 0).contains(pos))
            return QString();
        *ms = kEqdStateTipMs;
        return loginStateText(index);
    }
    if (index.column() != kEqdOperationColumn)
        return QString();
    const QList<int> kinds = operationKinds(index);
    for (int i = 0; i < kinds.size(); ++i) {
        if (!operationClickable(index, i) || !bvCellButtons::buttonRect(rect, kinds.size(), i).contains(pos))
            continue;
        if (kinds.at(i) == 0)
            return LoadStringFromID(kEqdEditTip);
        if (kinds.at(i) == 4)
            return LoadStringFromID(1915);
    }
    return QString();
}

bool BvEquipmentDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    if (event && event->type() == QEvent::ToolTip && index.isValid() &&
        (index.column() == kEqdStateColumn || index.column() == kEqdOperationColumn)) {
        int ms = 0;
        const QString text = buttonTip(index, option.rect, event->pos(), &ms);
        if (!text.isEmpty()) {
            QToolTip::showText(event->globalPos(), text, nullptr, QRect(), ms);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
