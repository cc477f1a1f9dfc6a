// Buttons painted in the device tables' cells: their geometry, and the signal each button gives
// for synthetic mouse events; the header's check-all box.
#include "base/XmlLanguage.h"
#include "tree/BvEquipmentDelegate.h"
#include "tree/BvEquipmentHeadView.h"
#include "tree/BvOnlineDevicesDelegate.h"
#include "tree/BvOnlineDevicesModel.h"
#include "tree/bvCellButtons.h"

#include <QJsonObject>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QPainter>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

#include <vector>

namespace tablecells {

TEST(CellButtons, CentredRowsOfTwentyFivePixelsFiveApart)
{
    const struct
    {
        QRect cell;
        int n;
        QList<QRect> rects;
    } cases[] = {
        {QRect(0, 0, 100, 40), 1, {QRect(37, 7, 25, 25)}},
        {QRect(10, 20, 100, 40), 2, {QRect(32, 27, 25, 25), QRect(62, 27, 25, 25)}},
        {QRect(0, 0, 120, 41), 3, {QRect(17, 8, 25, 25), QRect(47, 8, 25, 25), QRect(77, 8, 25, 25)}},
        {QRect(0, 0, 131, 30), 4, {QRect(8, 2, 25, 25), QRect(38, 2, 25, 25), QRect(68, 2, 25, 25), QRect(98, 2, 25, 25)}},
        {QRect(0, 0, 24, 24), 1, {QRect(0, 0, 25, 25)}},  // a cell too small: divided towards zero
    };
    for (const auto &c : cases)
        for (int i = 0; i < c.n; ++i)
            EXPECT_EQ(bvCellButtons::buttonRect(c.cell, c.n, i), c.rects.at(i)) << c.n << " " << i;
}

template <typename Delegate>
class Exposed : public Delegate
{
public:
    using Delegate::Delegate;
    bool send(QEvent::Type type, const QPoint &pos, QAbstractItemModel *model, const QModelIndex &index,
              const QRect &cell)
    {
        QMouseEvent e(type, pos, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QStyleOptionViewItem option;
        option.rect = cell;
        option.state = QStyle::State_Enabled;
        return this->editorEvent(&e, model, option, index);
    }
    // Press and release at the centre of button i of n.
    void click(QAbstractItemModel *model, const QModelIndex &index, const QRect &cell, int n, int i)
    {
        const QPoint p = bvCellButtons::buttonRect(cell, n, i).center();
        send(QEvent::MouseButtonPress, p, model, index, cell);
        send(QEvent::MouseButtonRelease, p, model, index, cell);
    }
};

const QRect kCell(0, 0, 130, 40);

// One LAN-search row with these roles.
struct FoundRow
{
    bool added = false, activated = true, recovery = false, firstLogin = false;
    int searchKind = 0;
};

class OnlineCellsTest : public ::testing::Test
{
protected:
    QModelIndex row(const FoundRow &r)
    {
        model.clear();
        model.setRowCount(1);
        model.setColumnCount(12);
        for (int c = 0; c < 12; ++c) {
            QStandardItem *it = new QStandardItem;
            it->setData(r.added, BvOnlineDevicesModel::AddedRole);
            it->setData(r.activated, BvOnlineDevicesModel::ActivatedRole);
            it->setData(r.recovery, BvOnlineDevicesModel::RecoveryUsableRole);
            it->setData(r.firstLogin, BvOnlineDevicesModel::FirstLoginRole);
            it->setData(r.searchKind, BvOnlineDevicesModel::SearchKindRole);
            it->setData(true, BvOnlineDevicesModel::HasP2PRole);
            model.setItem(0, c, it);
        }
        return model.index(0, 10);
    }
    QStandardItemModel model;
    Exposed<BvOnlineDevicesDelegate> delegate;
};

TEST_F(OnlineCellsTest, ButtonsOfEachKindOfRow)
{
    const struct
    {
        FoundRow row;
        QList<int> buttons;
    } cases[] = {
        {{false, false}, {1}},                   // not activated: the activation button alone
        {{true, true}, {1}},                     // added: edit alone
        {{false, true, true, false}, {0, 1, 2}}, // recovery usable
        {{false, true, true, true}, {0, 1}},     // ... but in first login
        {{false, true, false}, {0, 1}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BvOnlineDevicesDelegate::operationButtons(row(c.row)), c.buttons);
}

TEST_F(OnlineCellsTest, InactiveDeviceOffersActivation)
{
    const QModelIndex index = row({false, false});
    EXPECT_EQ(delegate.toolTipFor(1, index), QStringLiteral("Activate the Device"));
    EXPECT_EQ(delegate.toolTipFor(1, row({false, true})), LoadStringFromID(609));
    QSignalSpy edit(&delegate, &BvOnlineDevicesDelegate::EidtedDevInfoRequest);
    delegate.click(&model, row({false, false}), kCell, 1, 0);
    ASSERT_EQ(edit.count(), 1);
    EXPECT_EQ(edit.first().at(0).toInt(), 0);
}

TEST_F(OnlineCellsTest, EachButtonGivesItsSignalAndOtherSearchesOnlyAdd)
{
    QSignalSpy add(&delegate, &BvOnlineDevicesDelegate::AddDeviceRequest);
    QSignalSpy edit(&delegate, &BvOnlineDevicesDelegate::EidtedDevInfoRequest);
    QSignalSpy key(&delegate, &BvOnlineDevicesDelegate::RecoverPwd);
    QSignalSpy p2p(&delegate, &BvOnlineDevicesDelegate::GetP2PIDInfoRequest);
    QModelIndex index = row({false, true, true, false});
    for (int i = 0; i < 3; ++i)
        delegate.click(&model, index, kCell, 3, i);
    delegate.click(&model, model.index(0, 9), kCell, 1, 0);
    EXPECT_EQ(add.count(), 1);
    EXPECT_EQ(edit.count(), 1);
    EXPECT_EQ(key.count(), 1);
    EXPECT_EQ(p2p.count(), 1);
    // Between the buttons nothing happens.
    delegate.send(QEvent::MouseButtonRelease, QPoint(bvCellButtons::buttonRect(kCell, 3, 0).right() + 3, kCell.center().y()), &model, index, kCell);
    EXPECT_EQ(add.count() + edit.count() + key.count(), 3);

    index = row({false, true, true, false, 3});
    for (int i = 0; i < 3; ++i)
        delegate.click(&model, index, kCell, 3, i);
    EXPECT_EQ(add.count(), 2);
    EXPECT_EQ(edit.count(), 1);
    EXPECT_EQ(key.count(), 1);
}

// The found device's box turns on a left release or a left double click; the press does nothing,
// and a right or middle click leaves it as it was.
TEST_F(OnlineCellsTest, CheckColumnTogglesOnALeftReleaseOnly)
{
    struct Case
    {
        const char *name;
        Qt::MouseButton button;
        std::vector<QEvent::Type> events;
        Qt::CheckState after;
    };
    using E = QEvent;
    const Case cases[] = {
        {"left click", Qt::LeftButton, {E::MouseButtonPress, E::MouseButtonRelease}, Qt::Checked},
        {"left press", Qt::LeftButton, {E::MouseButtonPress}, Qt::Unchecked},
        {"left double click", Qt::LeftButton, {E::MouseButtonDblClick}, Qt::Checked},
        {"right click", Qt::RightButton, {E::MouseButtonPress, E::MouseButtonRelease}, Qt::Unchecked},
        {"right double click", Qt::RightButton,
         {E::MouseButtonPress, E::MouseButtonRelease, E::MouseButtonDblClick, E::MouseButtonRelease}, Qt::Unchecked},
        {"middle click", Qt::MiddleButton, {E::MouseButtonPress, E::MouseButtonRelease}, Qt::Unchecked},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        row({});
        model.setData(model.index(0, 11), Qt::Unchecked, Qt::CheckStateRole);
        QTableView view;
        view.setModel(&model);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 60, 30);
        option.widget = &view;
        option.state = QStyle::State_Enabled;
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        option.checkState = Qt::Unchecked;
        const QRect box = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view);
        for (QEvent::Type t : c.events) {
            QMouseEvent e(t, box.center(), c.button, t == E::MouseButtonRelease ? Qt::NoButton : c.button,
                          Qt::NoModifier);
            QStyleOptionViewItem o(option);
            struct Open : BvOnlineDevicesDelegate
            {
                using BvOnlineDevicesDelegate::editorEvent;
            };
            static_cast<Open &>(static_cast<BvOnlineDevicesDelegate &>(delegate)).editorEvent(&e, &model, o, model.index(0, 11));
        }
        EXPECT_EQ(model.index(0, 11).data(Qt::CheckStateRole).toInt(), c.after);
    }
}

// One device-list row.
struct DeviceRow
{
    bool loggedIn = true;
    int vendor = 0, upgrade = 0, status = 1;
    bool firstLogin = false;
    QJsonObject limit = QJsonObject();
    bool recovery = false;
};

class DeviceCellsTest : public ::testing::Test
{
protected:
    QModelIndex row(const DeviceRow &r, int column = 10)
    {
        model.clear();
        model.setRowCount(1);
        model.setColumnCount(11);
        for (int c = 0; c < 11; ++c) {
            QStandardItem *it = new QStandardItem;
            it->setData(r.loggedIn, BvEquipmentDelegate::LoggedInRole);
            it->setData(true, BvEquipmentDelegate::HasP2PRole);
            it->setData(r.limit, BvEquipmentDelegate::LoginLimitRole);
            it->setData(r.upgrade, BvEquipmentDelegate::UpgradeRole);
            it->setData(r.vendor, BvEquipmentDelegate::VendorRole);
            it->setData(r.firstLogin, BvEquipmentDelegate::FirstLoginRole);
            it->setData(r.status, BvEquipmentDelegate::ConnStatusRole);
            it->setData(r.recovery, BvEquipmentDelegate::RecoverPwdRole);
            model.setItem(0, c, it);
        }
        return model.index(0, column);
    }
    QStandardItemModel model;
    Exposed<BvEquipmentDelegate> delegate;
};

TEST_F(DeviceCellsTest, OperationsAndWhatALoggedOutDeviceIgnores)
{
    QSignalSpy modify(&delegate, &BvEquipmentDelegate::ModifyInfo);
    QSignalSpy remote(&delegate, &BvEquipmentDelegate::RemoteInfo);
    QSignalSpy del(&delegate, &BvEquipmentDelegate::deleteInfo);
    QSignalSpy upgrade(&delegate, &BvEquipmentDelegate::upgradeDev);
    QModelIndex index = row({true, 0, 1});
    ASSERT_EQ(BvEquipmentDelegate::operationCount(index), 4);
    for (int i = 0; i < 4; ++i)
        delegate.click(&model, index, kCell, 4, i);
    EXPECT_EQ(modify.count() + remote.count() + del.count() + upgrade.count(), 4);

    index = row({false, 0, 2});
    for (int i = 0; i < 4; ++i)
        delegate.click(&model, index, kCell, 4, i);
    EXPECT_EQ(modify.count(), 2);
    EXPECT_EQ(remote.count(), 1);
    EXPECT_EQ(del.count(), 2);
    EXPECT_EQ(upgrade.count(), 1);

    index = row({true, 5, 0});  // another vendor: no remote settings
    ASSERT_EQ(BvEquipmentDelegate::operationCount(index), 3);
    delegate.click(&model, index, kCell, 3, 1);
    EXPECT_EQ(remote.count(), 1);
    // A press is left to the view as well (row selection).
    EXPECT_FALSE(delegate.send(QEvent::MouseButtonPress, bvCellButtons::buttonRect(kCell, 3, 2).center(), &model,
                               index, kCell));
}

// A device that uses password recovery has the recover button last in its row, also while it
// cannot log in (that is when a lost password is recovered); it follows the upgrade button when
// there is one, and a device without recovery has none.
TEST_F(DeviceCellsTest, RecoverButtonEndsTheRowOfADeviceThatUsesRecovery)
{
    QSignalSpy recover(&delegate, &BvEquipmentDelegate::recoverPwd);
    QSignalSpy upgrade(&delegate, &BvEquipmentDelegate::upgradeDev);
    QSignalSpy del(&delegate, &BvEquipmentDelegate::deleteInfo);
    const struct
    {
        DeviceRow row;
        QList<int> kinds;
    } rows[] = {
        {{true, 0, 0, 1, false, {}, false}, {0, 1, 2}},
        {{true, 0, 0, 1, false, {}, true}, {0, 1, 2, 4}},
        {{true, 0, 1, 1, false, {}, true}, {0, 1, 2, 3, 4}},
        {{false, 0, 0, 2, false, {}, true}, {0, 1, 2, 4}},
    };
    for (const auto &r : rows) {
        const QModelIndex index = row(r.row);
        ASSERT_EQ(BvEquipmentDelegate::operationKinds(index), r.kinds);
        const int n = r.kinds.size();
        recover.clear();
        delegate.click(&model, index, kCell, n, n - 1);
        EXPECT_EQ(recover.count(), r.kinds.last() == 4 ? 1 : 0);
        if (r.kinds.last() == 4) {
            EXPECT_EQ(recover.at(0).at(0).toInt(), 0);
        }
    }
    // With the upgrade button before it, each answers its own place.
    EXPECT_EQ(upgrade.count(), 0);
    del.clear();
    const QModelIndex both = row(rows[2].row);
    delegate.click(&model, both, kCell, 5, 3);
    EXPECT_EQ(upgrade.count(), 1);
    delegate.click(&model, both, kCell, 5, 2);
    EXPECT_EQ(del.count(), 1);
}

// An offline device's row leaves the places of remote settings and upgrade empty: nothing is
// painted there, while the edit and delete buttons are.
TEST_F(DeviceCellsTest, AnOfflineDeviceLeavesTheRemoteAndUpgradePlacesEmpty)
{
    const QRect cell(0, 0, 200, 40);
    auto placePainted = [&](const DeviceRow &r, int place) {
        const QModelIndex index = row(r);
        QImage image(cell.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.rect = cell;
            option.state = QStyle::State_Enabled;
            delegate.paint(&painter, option, index);
        }
        const QRect place_ = bvCellButtons::buttonRect(cell, BvEquipmentDelegate::operationCount(index), place);
        for (int y = place_.top(); y <= place_.bottom(); ++y)
            for (int x = place_.left(); x <= place_.right(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    return true;
        return false;
    };
    const DeviceRow online{true, 0, 1};
    const DeviceRow offline{false, 0, 1};
    ASSERT_TRUE(placePainted(online, 1)) << "the painting is seen at all";
    EXPECT_TRUE(placePainted(online, 3));
    EXPECT_FALSE(placePainted(offline, 1)) << "remote settings";
    EXPECT_FALSE(placePainted(offline, 3)) << "upgrade";
    EXPECT_TRUE(placePainted(offline, 0));
    EXPECT_TRUE(placePainted(offline, 2));
}

TEST_F(DeviceCellsTest, LoginStateButtonAndHelpTexts)
{
    QSignalSpy rule(&delegate, &BvEquipmentDelegate::GetPasswordRuleSig);
    QSignalSpy reconnect(&delegate, &BvEquipmentDelegate::reconnectSig);
    const QPoint centre = bvCellButtons::buttonRect(kCell, 1, 0).center();
    delegate.send(QEvent::MouseButtonRelease, centre, &model, row({false, 0, 0, 16}, 6), kCell);
    delegate.send(QEvent::MouseButtonRelease, centre, &model, row({false, 0, 0, 3, true}, 6), kCell);
    EXPECT_EQ(reconnect.count(), 1);
    EXPECT_EQ(rule.count(), 1);

    EXPECT_EQ(BvEquipmentDelegate::loginStateText(row({false, 0, 0, 0})), LoadStringFromID(66));
    EXPECT_EQ(BvEquipmentDelegate::loginStateText(row({false, 0, 0, 16})), LoadStringFromID(1850));
    const QModelIndex locked = row({false, 0, 0, 12, false, QJsonObject{{"loginlimitcount", "5"}, {"times", "30"}}});
    EXPECT_EQ(BvEquipmentDelegate::loginStateText(locked), LoadStringFromID(1302).arg(5).arg(30));
}

TEST(EquipmentHeadView, BoxTogglesAndEveryPressReports)
{
    QStandardItemModel model(1, 3);
    QTableView view;
    view.setModel(&model);
    auto *header = new BvEquipmentHeadView(1, Qt::Horizontal, &view);
    view.setHorizontalHeader(header);
    view.resize(400, 200);
    view.show();
    const QRect box = header->checkBoxRect(1);
    EXPECT_EQ(box, QRect(3 + header->sectionSize(0), 9, 13, 13));
    QSignalSpy changes(header, &BvEquipmentHeadView::checkStateChange);
    auto press = [&](const QPoint &p) {
        QMouseEvent e(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(header->viewport(), &e);
    };
    header->onCheckStateChangeToTable(1);
    press(box.center());
    EXPECT_EQ(header->state(), 2);
    press(QPoint(box.right() + 20, 15));  // outside the box, same section
    EXPECT_EQ(header->state(), 2);
    press(box.center());
    EXPECT_EQ(header->state(), 0);
    press(QPoint(5, 15));  // another section reports nothing
    ASSERT_EQ(changes.count(), 3);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 2);
    EXPECT_EQ(changes.at(1).at(0).toInt(), 2);
    EXPECT_EQ(changes.at(2).at(0).toInt(), 0);
}

}  // namespace tablecells
