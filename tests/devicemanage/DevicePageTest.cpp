// The device management page over a real "base": the device list's add batches (registry, tree,
// rows and rights), edit and delete, the custom groups copy, the page's tabs and waiting
// dialog, the found-device dialogs and the QR code read back by zbarimg.
#include "DevicePageFixture.h"
#include "NumberedTexts.h"

#include "common/TestSupport.h"
#include "database/BvChannelRightTable.h"
#include "devicemanage/BvEquipmentmanagement.h"
#include "devicemanage/CustomGroupWidget.h"
#include "devicemanage/QBarcode.h"
#include "devicemanage/Widget_Device_Add.h"
#include "devicemanage/Widget_Device_Online_Add.h"
#include "devicemanage/Widget_Group_Add.h"
#include "devicemanage/Widget_QBarcode.h"
#include "devicemanage/widget_device_group.h"
#include "devicemanage/widget_device_table.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "settings/BvAppSettings.h"
#include "tree/BvEquipment.h"
#include "tree/bvCellButtons.h"
#include "tree/bvDevTreeView.h"
#include "tree/bvTreeModelProxy.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"

#include "base/XmlLanguage.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Builds a device entry that has not been stored, so its ID and GroupID are for the batch to fill
// in. The analog count lies inside the channel count and is not added to it: 8 and 4 give eight
// channels, 1 and 1 give one. Tests hand the pointer to addDeviceItem and do not delete it, since
// the registry then lists this very object.
DeviceIteminfo *newDevice(const QString &name, int channels, int analogs)
{
    auto *d = new DeviceIteminfo(true);
    d->Name = name;
    d->Address = QStringLiteral("127.0.0.1");
    d->Port = 9;  // nothing listens: the device keeps retrying quietly
    d->User = QStringLiteral("admin");
    d->DevType = 3;  // a recorder: its channels count as the device's own before any login
    d->ChannelNum = quint32(channels);
    d->AnalogNum = quint32(analogs);
    return d;
}

// Reads the names from the model's tree rather than from the base, and leaves them in the order
// the model returns them, so a comparison with a fixed list also checks the order of the channels.
QStringList channelNames(bvTreeModel *model, DeviceIteminfo *d)
{
    QList<bvChannelData *> out;
    model->getChsForDev(quint64(d->ID), out, -1, 0);
    QStringList names;
    for (bvChannelData *c : out)
        names << c->itemName();
    return names;
}

}  // namespace

class DeviceListTest : public DevicePageTest
{
protected:
    // Being a member, it is built before a test body and destroyed after it. The tool button test
    // loads a language file itself, which is why it stands on DevicePageTest directly and goes
    // without this.
    NumberedTexts texts;
};

// The device ID dialog under a style sheet that gives every widget a dark background, as the
// application's does: the code is still seen, black modules on a white square.
TEST(QrCodeDialog, CodeIsSeenUnderABackgroundForEveryWidget)
{
    // The style sheet belongs to the whole application, so the old one is kept and put back once
    // the pixels are counted.
    const QString before = qApp->styleSheet();
    qApp->setStyleSheet(QStringLiteral("QWidget { background-color: #121b23; }"));
    Widget_QBarcode form;
    form.InitWindows(QStringLiteral("SIMP2P-0001-ABCD"));
    form.resize(300, 200);
    form.show();
    QCoreApplication::processEvents();
    auto *code = form.findChild<QBarcode *>();
    ASSERT_NE(code, nullptr);
    // The widget is rendered straight into a picture, so other windows or the desktop cannot
    // disturb the count.
    const QImage shot = code->grab().toImage();
    int white = 0, black = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb c = shot.pixel(x, y);
            // A comparison adds 0 or 1. The match is exact, so a pixel in the sheet's #121b23
            // counts as neither white nor black, and a square that had lost its white ground would
            // fail the white check.
            white += c == qRgb(255, 255, 255);
            black += c == qRgb(0, 0, 0);
        }
    qApp->setStyleSheet(before);
    // A 90 x 90 square: both kinds of module cover a good part of it.
    EXPECT_GT(white, 1500);
    // The square has 8100 pixels, so 1500 is under a fifth of it: low enough for any mix of
    // modules, yet far more than a few stray pixels.
    EXPECT_GT(black, 1500);
}

// Follows one device through a whole batch: queued, stored by a job, then looked for in the
// registry, the tree, the three tables and the rights handed out in memory.
TEST_F(DeviceListTest, AddBatchReachesRegistryTreeRowsAndRights)
{
    QList<quint64> granted;
    // The user has to exist before the batch is stored, because the rights to the new channels are
    // given to users already in the base.
    const qint64 user = insertUser(QStringLiteral("operator"));
    ASSERT_NE(user, 0);
    // The sink reports rights while the batch is being stored, apart from the rows written to
    // TChannelRight. Grants for other users are dropped, so the list holds this user's channels
    // alone.
    BvChannelRightTable::setGrantSink([&granted, user](qint64 to, const QList<quint64> &ids) {
        if (to == user)
            granted += ids;
    });
    widget_device_table table;
    DeviceIteminfo *d = newDevice(QStringLiteral("hall"), 8, 4);
    // Adding merely queues the device. storePending sends the queue off as one batch, and the ID,
    // the group and the channels can be read only after waitStored has let the answer in.
    table.addDeviceItem(d);
    EXPECT_EQ(table.pendingCount(), 1);
    table.storePending();
    EXPECT_EQ(registry->deviceCount(), 0) << "the registry sees it only after the job answers";
    ASSERT_TRUE(waitStored(table));
    // The sink holds a reference to the local list and must not outlive it, so it is taken off
    // once the batch is stored.
    BvChannelRightTable::setGrantSink(nullptr);

    ASSERT_EQ(registry->deviceCount(), 1);
    // The pointer itself is compared: the registry takes over the object that was queued, which is
    // why d->ID and d->GroupID can be read from d below.
    EXPECT_EQ(registry->devices().first(), d);
    ASSERT_NE(d->ID, 0);
    // Storing a device also makes a group with the device's name, placed under group 1, and the
    // device keeps that group's ID.
    bvGroupData *group = model->getGroupByGrpID(d->GroupID);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->itemName(), QStringLiteral("hall"));
    EXPECT_EQ(group->m_parentID, 1u);
    // With 4 analog channels out of 8 the names fall into two runs of four, T1161 and then T1162,
    // and the number after the prefix starts again at 1 in the second run.
    const QStringList expected{"T11611_hall", "T11612_hall", "T11613_hall", "T11614_hall",
                               "T11621_hall", "T11622_hall", "T11623_hall", "T11624_hall"};
    EXPECT_EQ(channelNames(model.get(), d), expected);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TDevice WHERE ID = %1").arg(d->ID)), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = %1").arg(d->ID)), 8);
    // One user and eight channels make eight rows, one right per channel.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TChannelRight WHERE UserID = %1").arg(user)), 8);
    QList<bvChannelData *> chs;
    model->getChsForDev(quint64(d->ID), chs, -1, 0);
    // The IDs are those the stored channels carry in the model, so this also shows that the sink
    // was given final IDs and not provisional ones.
    for (bvChannelData *c : chs)
        EXPECT_TRUE(granted.contains(c->m_id)) << "rights of channel " << c->m_id << " granted at once";
    expectConsistent();
}

// Each storePending closes the queue as it stands: "one" travels alone, and "two" and "three"
// share the second batch although the first has not answered yet.
TEST_F(DeviceListTest, AnAddWhileOneIsStoredIsItsOwnBatch)
{
    widget_device_table table;
    // The spy is in place before the first batch starts, so neither of the two stop signals can be
    // missed.
    QSignalSpy stops(&table, &widget_device_table::StopWaitForDialgRequest);
    table.addDeviceItem(newDevice(QStringLiteral("one"), 1, 0));
    table.storePending();
    table.addDeviceItem(newDevice(QStringLiteral("two"), 2, 0));
    table.addDeviceItem(newDevice(QStringLiteral("three"), 1, 1));
    table.storePending();
    EXPECT_EQ(table.batchesInFlight(), 2);
    ASSERT_TRUE(waitStored(table));
    EXPECT_EQ(stops.count(), 2) << "each batch ends its own wait";
    QStringList names;
    for (DeviceIteminfo *d : registry->devices())
        names << d->Name;
    // The registry lists the devices in the order they were added, across both batches.
    EXPECT_EQ(names, (QStringList{"one", "two", "three"}));
    // 1 + 2 + 1 channels. The analog channel of "three" is its single channel, so it adds nothing
    // more.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TGroupChannel")), 4);
    expectConsistent();
}

// Takes one device through its life by way of the page's own dialogs. The answer callback plays
// the person at the dialog: it receives the frame, works the form in it and returns the dialog's
// result.
TEST_F(DeviceListTest, AddByTheDialogThenEditAndDeleteReachRegistryAndBase)
{
    widget_device_table table;
    answer = [](Dialog_Base *frame) {
        auto *form = qobject_cast<Widget_Device_Add *>(frame->getMainWidget());
        // A frame with some other form is answered with -1, so an unexpected dialog adds nothing
        // and the checks after it fail.
        if (!form)
            return -1;
        form->nameEdit()->setText(QStringLiteral("porch"));
        form->addressEdit()->setText(QStringLiteral("127.0.0.1"));
        form->portEdit()->setText(QStringLiteral("9"));
        form->userEdit()->setText(QStringLiteral("admin"));
        form->passwordEdit()->setText(QStringLiteral("pw"));
        form->addDevice();
        return frame->result();
    };
    table.addButton()->click();
    ASSERT_TRUE(waitStored(table));
    ASSERT_EQ(registry->deviceCount(), 1);
    DeviceIteminfo *d = registry->devices().first();
    // Both IDs are copied out now because the device is deleted further down, and the last queries
    // need its ID when the object may no longer be read.
    const qint64 id = d->ID;
    const quint64 groupId = d->GroupID;

    // A device that enters the list while the dialog is open takes row 0: the edit still
    // lands on the device it was opened for.
    DeviceIteminfo *early = nullptr;
    answer = [&](Dialog_Base *frame) {
        auto *form = qobject_cast<Widget_Device_Add *>(frame->getMainWidget());
        if (!form)
            return -1;
        early = addDevice(700, 70, QStringLiteral("aaa"));
        form->nameEdit()->setText(QStringLiteral("front porch"));
        form->portEdit()->setText(QStringLiteral("10"));
        form->addDevice();
        return frame->result();
    };
    // One edit must ask for exactly one refresh of the channel table.
    QSignalSpy refresh(&table, &widget_device_table::UpdataChannelTable);
    // At this moment row 0 is the porch device, the only one in the list. The row may mean another
    // device by the time the dialog returns, so the edit has to hold on to the device and not to
    // the row number.
    table.ModifyInfo(0);
    EXPECT_EQ(refresh.count(), 1);
    EXPECT_EQ(d->Name, QStringLiteral("front porch"));
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(registry->getDevItemByID(700), early);
    EXPECT_EQ(registry->getDevItemByID(quint64(id)), d);
    EXPECT_EQ(early->Name, QStringLiteral("aaa"));
    ASSERT_EQ(registry->rowCount(), 2);
    // Compared as a set, because the test makes no claim about which of the two rows each device
    // ends up in.
    EXPECT_EQ((QSet<DeviceIteminfo *>{registry->getDeviceByRow(0), registry->getDeviceByRow(1)}),
              (QSet<DeviceIteminfo *>{d, early}));
    // Renaming a device renames its group as well, in the tree and in TGroup.
    EXPECT_EQ(model->getGroupByGrpID(groupId)->itemName(), QStringLiteral("front porch"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TDevice WHERE ID = %1 AND Name = 'front porch' AND Port = 10")
                       .arg(id)),
              1);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TGroup WHERE ID = %1 AND Name = 'front porch'").arg(groupId)),
              1);

    // The confirmation's cancel keeps it; yes deletes it from the registry and "base".
    QStringList asked;
    answer = [&asked](Dialog_Base *frame) {
        auto *box = qobject_cast<Widget_ConfirmBox *>(frame->getMainWidget());
        // Another dialog in place of the confirmation leaves an empty text in the list, so the
        // comparison with text 616 fails instead of the test passing unnoticed.
        asked << (box ? box->messageLabel()->text() : QString());
        return Widget_ConfirmBox::Cancel;
    };
    // The row is looked up afresh, since the device that came in during the edit may have pushed
    // this one down.
    const int row = registry->getDeviceByRow(0) == d ? 0 : 1;
    table.deleteInfo(row);
    EXPECT_EQ(asked, QStringList{NumberedTexts::text(616)});
    EXPECT_EQ(registry->deviceCount(), 2);
    answer = [](Dialog_Base *) { return Widget_ConfirmBox::Yes; };
    QSignalSpy stops(&table, &widget_device_table::StopWaitForDialgRequest);
    table.deleteInfo(row);
    // The registry drops the device at once, before any waiting. The rows in the base go with a
    // later job, so they are counted after the stop signal.
    EXPECT_EQ(registry->deviceCount(), 1);
    EXPECT_EQ(registry->devices().first(), early);
    // wait() accepts only a signal that arrives after it was called, so the deletion must still be
    // running when deleteInfo returns.
    ASSERT_TRUE(stops.wait(10000));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TDevice WHERE ID = %1").arg(id)), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = %1").arg(id)), 0);
    expectConsistent();
}

// The address label names the login type shown, one name for one type however the form came to
// it: opened by the list's Add button (a new device, on the address type) or by its edit of a
// device of either type, then switched to the other type and back through the combo box.
TEST_F(DeviceListTest, AddressLabelNamesTheLoginTypeShownFromTheStart)
{
    widget_device_table table;
    DeviceIteminfo *byAddress = addDevice(700, 70, QStringLiteral("porch"));
    byAddress->Address = QStringLiteral("10.0.0.7");
    DeviceIteminfo *byId = addDevice(701, 71, QStringLiteral("gate"));
    // Login type 1 is the P2P ID and 0 the address. These numbers are also the combo box's indexes
    // and the places in the label array below.
    byId->LoginType = 1;
    byId->P2PID = QStringLiteral("BV00000001");
    // Finds the present row of a device by its pointer, so the test does not depend on how the
    // registry orders its rows. It gives -1 for a device that is not listed.
    const auto rowOf = [&](DeviceIteminfo *d) {
        for (int r = 0; r < registry->rowCount(); ++r)
            if (registry->getDeviceByRow(r) == d)
                return r;
        return -1;
    };
    const struct
    {
        const char *what;
        DeviceIteminfo *device;  // null: the Add button
        int type;                // the login type the form opens on
    } cases[] = {{"new device", nullptr, 0}, {"device by address", byAddress, 0}, {"device by P2P ID", byId, 1}};
    const QString label[] = {NumberedTexts::text(582), NumberedTexts::text(597)};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList seen;  // at the opening, on the other type, back on the first
        answer = [&](Dialog_Base *frame) {
            auto *form = qobject_cast<Widget_Device_Add *>(frame->getMainWidget());
            if (!form)
                return -1;
            EXPECT_EQ(form->loginTypeBox()->currentIndex(), c.type);
            seen << form->addressLabel()->text();
            // 1 - type swaps 0 and 1. For the device by P2P ID the form opens on 1, goes to 0 and
            // returns to 1, so the labels seen must be 597, 582, 597.
            form->loginTypeBox()->setCurrentIndex(1 - c.type);
            seen << form->addressLabel()->text();
            form->loginTypeBox()->setCurrentIndex(c.type);
            seen << form->addressLabel()->text();
            // Leaving with -1 adds and changes nothing, so the next case starts from the same two
            // devices and there is no batch to wait for.
            return -1;
        };
        if (c.device)
            table.ModifyInfo(rowOf(c.device));
        else
            table.addButton()->click();
        // If no device form was opened the list stays empty and this comparison fails too.
        EXPECT_EQ(seen, (QStringList{label[c.type], label[1 - c.type], label[c.type]}));
    }
}

// Three found devices share one name and differ in how they are reached: the first has just a web
// port, the second a P2P ID, the third a media port as well. After that an oversized device checks
// the channel limit.
TEST_F(DeviceListTest, FoundDevicesGetFreeNamesCredentialsAndTheirPort)
{
    widget_device_table table;
    QList<BvEquipment *> found;
    for (int i = 0; i < 3; ++i) {
        auto *f = new BvEquipment;
        f->m_devName = QStringLiteral("nvr");
        f->m_ip = QStringLiteral("127.0.0.%1").arg(i + 1);
        f->m_webPort = 9;
        // Only the third device gets a media port. With no HTTP answer it takes port 19 over web
        // port 9 and has its HTTP check switched off, while the first, whose media port is 0,
        // keeps port 9.
        f->m_mediaPort = quint16(i == 2 ? 19 : 0);
        f->m_flag = 0;  // no answer to the HTTP probe: a media port wins
        f->m_user = QStringLiteral("admin");
        f->m_password = QStringLiteral("pw");
        f->m_channelNum = 2;
        found << f;
    }
    found[1]->m_p2pAdd = 1;
    found[1]->m_p2pId = QStringLiteral("sn0042");
    QSignalSpy starts(&table, &widget_device_table::StartWaitForDialgRequest);
    // No storePending is needed here: the call queues the devices and starts the batch itself. The
    // point is passed on with the wait signal, its x coming first.
    table.addOnlineDevice(found, QPoint(40, 50));
    ASSERT_EQ(starts.count(), 1);
    EXPECT_EQ(starts.first().at(0).toInt(), 40);
    ASSERT_TRUE(waitStored(table));
    // The map sorts by name, so the check does not depend on the registry's order. Two devices
    // with the same name would fall together and leave fewer than three keys.
    QMap<QString, DeviceIteminfo *> byName;
    for (DeviceIteminfo *d : registry->devices())
        byName.insert(d->Name, d);
    ASSERT_EQ(byName.keys(), (QStringList{"nvr", "nvr(1)", "nvr(2)"}));
    EXPECT_EQ(byName["nvr"]->Port, 9);
    EXPECT_EQ(byName["nvr(1)"]->LoginType, 1);
    EXPECT_EQ(byName["nvr(1)"]->Port, 0) << "an sn ID sets port 0";
    EXPECT_TRUE(byName["nvr(1)"]->m_bHasP2PID);
    EXPECT_EQ(byName["nvr(2)"]->Port, 19);
    EXPECT_FALSE(byName["nvr(2)"]->EnableHttpCheck);
    EXPECT_EQ(byName["nvr"]->User, QStringLiteral("admin"));
    // The found entries still belong to the caller after the call, and they are freed once the
    // batch that was made from them has been stored.
    qDeleteAll(found);

    // A channel count beyond what a device can have is cut to the capability record's limit.
    DeviceIteminfo *huge = newDevice(QStringLiteral("huge"), 0, 0);
    // Set directly because newDevice takes int, which cannot hold this value.
    huge->ChannelNum = 0xFFFFFFFFu;
    huge->AnalogNum = 0xFFFFFFFFu;
    table.addDeviceItem(huge);
    table.storePending();
    // The longer limit leaves time for a thousand channels to be stored in one batch.
    ASSERT_TRUE(waitStored(table, 30000));
    EXPECT_EQ(huge->ChannelNum, 1024u);
    EXPECT_EQ(huge->AnalogNum, 1024u);
    // Both counts are cut to 1024, yet there are 1024 rows and not 2048, since the analog channels
    // are part of the total.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = %1").arg(huge->ID)), 1024);
}

// Group 2 is the root of the custom groups. The test copies one of a device's two channels into a
// group below it, first with a sub-group for the device and then without one.
TEST_F(DeviceListTest, CustomGroupsCopyCheckedChannelsIntoTheTree)
{
    widget_device_table table;
    table.addDeviceItem(newDevice(QStringLiteral("lobby"), 2, 0));
    table.storePending();
    ASSERT_TRUE(waitStored(table));
    DeviceIteminfo *d = registry->devices().first();
    customEdition = true;
    CustomGroupWidget page;
    page.show();

    // Nothing current in the custom tree: refused.
    page.copyButton()->click();
    EXPECT_EQ(toasts, QList<int>{1878});
    toasts.clear();
    bvGroupData *custom = nullptr;
    // The loop leaves the last child of group 2 in the pointer, or null when the group is absent
    // or has no children.
    for (bvItemData *n : model->getGroupByGrpID(2) ? model->getGroupByGrpID(2)->children() : QList<bvItemData *>())
        custom = static_cast<bvGroupData *>(n);
    ASSERT_EQ(custom, nullptr) << "the template has no custom group";
    custom = new bvGroupData(nullptr);
    custom->setTreeItemName(QStringLiteral("watch"));
    custom->m_parentID = 2;
    custom->m_groupType = 2;
    // The model takes the new group into its tree, so the test goes on using the pointer but does
    // not delete it.
    ASSERT_TRUE(model->addGroup(custom, true));
    // The view works with the proxy's indexes, not the model's. The proxy is brought up to date
    // first, so that the new group has a row there to be mapped to and made current.
    page.customProxy()->update();
    page.customTree()->setCurrentIndex(page.customProxy()->mapFromSource(model->getModelIndex(custom)));

    QList<bvChannelData *> chs;
    model->getChsForDev(quint64(d->ID), chs, -1, 0);
    ASSERT_EQ(chs.size(), 2);
    // The check mark is set in the shared model, where the page finds it. Only the second channel
    // is marked, so the copy must leave the first one alone.
    model->setData(model->getModelIndex(chs[1]), Qt::Checked, CustomGroupCheckRole);
    QSignalSpy copied(&page, &CustomGroupWidget::channelsCopied);
    QSignalSpy stops(&page, &CustomGroupWidget::StopWaitForDialgRequest);
    page.withGroups()->setChecked(true);
    page.copyButton()->click();
    ASSERT_TRUE(copied.wait(10000));
    // The signal carries the number of channels copied.
    EXPECT_EQ(copied.first().first().toInt(), 1);
    EXPECT_EQ(stops.count(), 1);
    EXPECT_EQ(messages, QStringList{NumberedTexts::text(1958)});
    ASSERT_EQ(custom->children().size(), 1) << "one sub-group per source device";
    bvItemData *sub = custom->children().first();
    EXPECT_EQ(sub->itemName(), QStringLiteral("lobby"));
    ASSERT_EQ(sub->children().size(), 1);
    EXPECT_EQ(sub->children().first()->itemName(), chs[1]->itemName());
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TGroupChannel WHERE GroupID = %1").arg(sub->m_id)), 1);

    // Channels straight into a group that holds sub-groups: refused.
    model->setData(model->getModelIndex(chs[0]), Qt::Checked, CustomGroupCheckRole);
    page.withGroups()->setChecked(false);
    page.copyButton()->click();
    EXPECT_EQ(toasts, QList<int>{1953});
    expectConsistent();
}

// New, modify and delete work on the node that is current in the custom tree, so the test selects
// the node again before each button.
TEST_F(DeviceListTest, CustomGroupButtonsEditTheTree)
{
    customEdition = true;
    CustomGroupWidget page;
    page.show();
    bvGroupData *root = model->getGroupByGrpID(2);
    ASSERT_NE(root, nullptr);
    QString name = QStringLiteral("zone");
    // The runner answers every dialog the tree opens. The name is captured by reference, so
    // changing the variable is enough to type another name next time. A dialog without the group
    // form, such as the question before a deletion, is answered with yes.
    bvDevTreeView::setModalRunner([&name](Dialog_Base *frame) {
        if (auto *form = qobject_cast<Widget_Group_Add *>(frame->getMainWidget())) {
            form->setGroupName(name, QString());
            form->onOk();
            return frame->result();
        }
        return int(Widget_ConfirmBox::Yes);
    });
    auto select = [&](bvItemData *node) {
        page.customProxy()->update();
        page.customTree()->setCurrentIndex(page.customProxy()->mapFromSource(model->getModelIndex(node)));
    };
    select(root);
    page.newButton()->click();
    ASSERT_EQ(root->children().size(), 1);
    bvItemData *zone = root->children().first();
    EXPECT_EQ(zone->itemName(), QStringLiteral("zone"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TGroup WHERE Name = 'zone' AND parentID = 2")), 1);

    name = QStringLiteral("yard");
    select(zone);
    page.modifyButton()->click();
    EXPECT_EQ(zone->itemName(), QStringLiteral("yard"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TGroup WHERE Name = 'yard'")), 1);

    select(zone);
    page.deleteButton()->click();
    // Deletion goes through a job, so the tree and then the table are polled rather than read
    // once.
    EXPECT_TRUE(bvtest::waitUntil([&] { return root->children().isEmpty(); }, 5000));
    EXPECT_TRUE(bvtest::waitUntil([&] { return rows(QStringLiteral("SELECT COUNT(*) FROM TGroup WHERE parentID = 2")) == 0; },
                                  5000));
    // The runner is shared by all tree views and refers to a local variable, so it has to be
    // removed before the test ends.
    bvDevTreeView::setModalRunner(nullptr);
    expectConsistent();
}

// Checks the list by row number, so every step relies on the order the step before it left behind.
TEST_F(DeviceListTest, RowButtonsAndSortingColumns)
{
    widget_device_table table;
    table.resize(1200, 400);
    // The table is shown at a fixed size because the clicks further down need cells that are laid
    // out and visible.
    table.show();
    // "b" is added first but has the lower address, so sorting by name and sorting by address give
    // opposite orders.
    DeviceIteminfo *b = addDevice(600, 60, QStringLiteral("b"));
    b->Address = QStringLiteral("10.0.0.1");
    b->P2PID = QStringLiteral("sn0042");
    b->m_bHasP2PID = true;
    b->m_bLogined = true;
    b->FactoryType = 0;
    DeviceIteminfo *a = addDevice(601, 61, QStringLiteral("a"));
    a->Address = QStringLiteral("10.0.0.2");
    registry->SetDeviceInfo(0);
    auto rowNames = [&] {
        QStringList names;
        for (int r = 0; r < registry->rowCount(); ++r)
            names << registry->getDeviceByRow(r)->Name;
        return names;
    };
    table.sortByColumnRes(2);
    ASSERT_EQ(rowNames(), (QStringList{"a", "b"}));
    table.sortByColumnRes(8);  // the channel count never sorts
    EXPECT_EQ(rowNames(), (QStringList{"a", "b"}));
    EXPECT_EQ(registry->getCurrentSortColumn(), 2);
    table.sortByColumnRes(3);
    EXPECT_EQ(rowNames(), (QStringList{"b", "a"}));

    // The search field keeps the devices whose address holds its text as typed: "?" and "["
    // are characters of the text, not patterns.
    const struct
    {
        const char *typed;
        QStringList shown;
    } filters[] = {{"0.0.2", {"a"}}, {"10.0.0.?", {}}, {"[", {}}, {"", {"b", "a"}}};
    // "0.0.2" is found in the middle of 10.0.0.2. "10.0.0.?" taken as a pattern would show both
    // devices, but as text it fits neither. The empty text brings all rows back in the order
    // sorted before.
    for (const auto &f : filters) {
        table.filterEdit()->setText(QLatin1String(f.typed));
        table.SearchFilter();
        EXPECT_EQ(rowNames(), f.shown) << f.typed;
    }
    // Row 0 has to be "b" from here on, as that is the device with the P2P ID.
    registry->sort(3, Qt::AscendingOrder);

    // The P2P ID button shows the ID as text and code.
    QString shown;
    answer = [&shown](Dialog_Base *frame) {
        if (auto *form = qobject_cast<Widget_QBarcode *>(frame->getMainWidget()))
            shown = form->textEdit()->text();
        return -1;
    };
    table.getP2PID(0);
    EXPECT_EQ(shown, QStringLiteral("sn0042"));

    // The remote-settings button asks for the window; a device that is not logged in gets none.
    QAbstractItemDelegate *delegate = table.tableView()->itemDelegate();
    // The spy uses the signal's name as text because the delegate is known here by its base class,
    // which does not declare RemoteInfo.
    QSignalSpy remote(delegate, SIGNAL(RemoteInfo(int)));
    const QModelIndex cell = registry->index(0, 10);
    const QRect rect = table.tableView()->visualRect(cell);
    // The cell holds three buttons side by side. The last argument picks one counted from 0: 0 is
    // edit and 1 is remote settings.
    const QPoint at = bvCellButtons::buttonRect(rect, 3, 1).center();
    QTest::mouseMove(table.tableView()->viewport(), at);
    QTest::mouseClick(table.tableView()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(remote.count(), 1);
    EXPECT_EQ(table.remoteWindow(), nullptr);
    // The edit button beside it answers at the same geometry.
    int edits = 0;
    answer = [&edits](Dialog_Base *frame) {
        edits += qobject_cast<Widget_Device_Add *>(frame->getMainWidget()) ? 1 : 0;
        return -1;
    };
    const QPoint edit = bvCellButtons::buttonRect(rect, 3, 0).center();
    QTest::mouseMove(table.tableView()->viewport(), edit);
    QTest::mouseClick(table.tableView()->viewport(), Qt::LeftButton, Qt::NoModifier, edit);
    EXPECT_EQ(edits, 1);
    b->m_bLogined = false;
}

// What a new user meets above and in the list: each of the four tool buttons says what it does,
// in words of the language file; under the application's style sheet a device's P2P ID cell
// shows the QR-code button that opens it, and a device without a P2P ID, or with an empty one,
// shows an empty cell.
TEST_F(DevicePageTest, ToolButtonsSayWhatTheyDoAndOnlyADeviceWithAP2PIdHasItsButton)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    const QString before = qApp->styleSheet();
    QFile sheet(QStringLiteral(":/qss/res/darkgreen/Brevanto_gray1.qss"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    // The guard also runs when an ASSERT leaves the test early. It is declared before the table,
    // so the table is destroyed first and then the style sheet and the language are put back.
    const auto restore = qScopeGuard([&before] {
        qApp->setStyleSheet(before);
        UnInitXmlLanguage();
    });

    widget_device_table table;
    table.resize(1200, 400);
    table.show();
    // Equal tips fall together in a set, so a size of four proves that no two buttons share a
    // text.
    QSet<QString> tips;
    for (QToolButton *b : {table.exportButton(), table.importButton(), table.addButton(), table.deleteButton()}) {
        EXPECT_FALSE(b->toolTip().trimmed().isEmpty()) << b->objectName().toStdString();
        EXPECT_FALSE(b->icon().isNull());
        tips << b->toolTip();
    }
    EXPECT_EQ(tips.size(), 4) << "four different tool tips";

    DeviceIteminfo *with = addDevice(600, 60, QStringLiteral("with"));
    with->P2PID = QStringLiteral("sn0042");
    with->m_bHasP2PID = true;
    DeviceIteminfo *without = addDevice(601, 61, QStringLiteral("without"));
    // An imported entry without an address is marked as a P2P device with an empty ID.
    DeviceIteminfo *emptyId = addDevice(602, 62, QStringLiteral("x-empty"));
    // The flag is set while P2PID stays empty, so the button must depend on the ID itself and not
    // on the flag alone.
    emptyId->m_bHasP2PID = true;
    registry->SetDeviceInfo(0);
    // Sorting by name puts "with", "without" and "x-empty" in rows 0, 1 and 2, and the pixel
    // checks below count on that.
    table.sortByColumnRes(2);
    ASSERT_EQ(registry->getDeviceByRow(0), with);
    ASSERT_EQ(registry->getDeviceByRow(2), emptyId);
    QCoreApplication::processEvents();
    const QImage shot = table.tableView()->viewport()->grab().toImage();
    // In a cell's button square: the pixels that differ from the cell's own ground, and the
    // light ones (a picture's lines on the dark theme; a bare button is dark all over).
    struct Marks
    {
        int changed = 0, light = 0;
    };
    const auto marks = [&](int row) {
        const QRect cell = table.tableView()->visualRect(registry->index(row, 9));
        // The square is cut to the picture, so no pixel outside it is asked for.
        const QRect r = bvCellButtons::buttonRect(cell, 1, 0).intersected(shot.rect());
        // The ground is taken one pixel inside the same cell, so a row with its own background
        // colour is compared with itself.
        const QRgb ground = shot.pixel(cell.left() + 1, cell.top() + 1);
        Marks m;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                m.changed += c.rgb() != ground;
                m.light += c.lightness() > 150;
            }
        return m;
    };
    EXPECT_GT(marks(0).light, 30) << "the QR-code picture of the P2P ID button";
    EXPECT_EQ(marks(1).changed, 0) << "no button where there is no P2P ID";
    EXPECT_EQ(marks(2).changed, 0) << "nor for an empty one";
    EXPECT_FALSE(without->m_bHasP2PID);
}

// Builds the page twice, without and then with the custom groups edition, and in the first one
// checks that requests for the waiting dialog do not pile up.
TEST_F(DeviceListTest, PageTabsFollowTheEditionAndOneWaitingDialogAtATime)
{
    int runs = 0;
    int tabsWithoutCustom = 0;
    // The runner takes the place of running the dialog, so startWaitForDialg returns at once and
    // the test can look at the dialog while it is open.
    BvEquipmentmanagement::setWaitRunner([&runs](WaitingDialog *) { ++runs; });
    {
        BvEquipmentmanagement page(nullptr, registry.get());
        tabsWithoutCustom = page.tabs()->count();
        EXPECT_EQ(page.tabs()->tabText(0), NumberedTexts::text(575));
        EXPECT_EQ(page.tabs()->tabText(tabsWithoutCustom - 1), NumberedTexts::text(577));
        EXPECT_EQ(page.tabs()->indexOf(page.customGroups()), -1) << "no custom groups in this edition";
        EXPECT_FALSE(page.customGroups()->isVisible());
        page.startWaitForDialg(300, 200);
        WaitingDialog *first = page.waitingDialog();
        ASSERT_NE(first, nullptr);
        // One pixel of play, since the centre of a rectangle with an even side falls between two
        // pixels.
        EXPECT_NEAR(first->geometry().center().x(), 300, 1) << "centred on the asking tab's point";
        EXPECT_NEAR(first->geometry().center().y(), 200, 1);
        page.startWaitForDialg(10, 10);
        EXPECT_EQ(page.waitingDialog(), first) << "a second request is ignored";
        EXPECT_EQ(runs, 1);
        page.stopWaitForDialg();
        EXPECT_EQ(page.waitingDialog(), nullptr);
        // Two stops may follow one start, and the second finds no dialog to close.
        page.stopWaitForDialg();
    }
    // The edition is set before a new page is built, because the tabs are put together when the
    // page is made. The extra tab comes last, at the index equal to the old count.
    BvAppSettings::instance()->edition[6] = true;
    {
        BvEquipmentmanagement page(nullptr, registry.get());
        ASSERT_EQ(page.tabs()->count(), tabsWithoutCustom + 1);
        EXPECT_EQ(page.tabs()->tabText(tabsWithoutCustom), NumberedTexts::text(1873));
    }
    BvEquipmentmanagement::setWaitRunner(nullptr);
}

// Works the dialogs for found devices without the page around them. Their results leave through
// doneRequest, either as a pair of texts in the second argument or, for a single device, written
// into the device itself.
TEST(FoundDeviceDialogs, CredentialsAndAddressRange)
{
    {
        Widget_Device_Online_Add add;
        QSignalSpy done(&add, &Widget_Device_Online_Add::doneRequest);
        add.addButton()->click();
        EXPECT_EQ(done.count(), 0) << "no user name: nothing happens";
        add.userEdit()->setText(QStringLiteral("admin"));
        add.addButton()->click();
        ASSERT_EQ(done.count(), 1);
        // The pair travels through the signal as a plain QObject pointer, and the receiver has to
        // delete it.
        std::unique_ptr<QObject> pair(done.first().at(1).value<QObject *>());
        auto *p = qobject_cast<DeviceManageTextPair *>(pair.get());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->first, QStringLiteral("admin"));
        EXPECT_TRUE(p->second.isEmpty()) << "an empty password is allowed";
    }
    {
        BvEquipment found;
        found.m_p2pAdd = 1;
        Widget_Device_Online_Add add;
        // With a device given, the name and password go into that device and the signal carries a
        // null pointer. The device's P2P mark also drops from 1 to 0.
        add.LoginDevice(&found);
        add.userEdit()->setText(QStringLiteral("root"));
        add.passwordEdit()->setText(QStringLiteral("pw"));
        QSignalSpy done(&add, &Widget_Device_Online_Add::doneRequest);
        add.addButton()->click();
        ASSERT_EQ(done.count(), 1);
        EXPECT_EQ(done.first().at(1).value<QObject *>(), nullptr);
        EXPECT_EQ(found.m_user, QStringLiteral("root"));
        EXPECT_EQ(found.m_password, QStringLiteral("pw"));
        EXPECT_EQ(found.m_p2pAdd, 0);
    }
    Widget_Device_Online_NetFilter filter;
    filter.show();
    // Where a minimum and a maximum height disagree the minimum holds, as the form asks both.
    ASSERT_NE(filter.findChild<QLabel *>(QStringLiteral("label_start")), nullptr);
    EXPECT_EQ(filter.findChild<QLabel *>(QStringLiteral("label_start"))->height(), 23);
    EXPECT_EQ(filter.searchButton()->height(), 35);
    EXPECT_GE(filter.searchButton()->width(), 75);
    // Typed key by key, because setText would not show how the field treats each character: the
    // final 1 is refused after the 0.
    QTest::keyClicks(filter.startEdit(), QStringLiteral("192.168.01"));
    EXPECT_EQ(filter.startEdit()->text(), QStringLiteral("192.168.0")) << "no digit after a leading zero";
    QSignalSpy done(&filter, &Widget_Device_Online_NetFilter::doneRequest);
    filter.searchButton()->click();
    // An empty end address stops the search, whereas a start address with just three parts does
    // not, as the next click shows.
    EXPECT_EQ(done.count(), 0);
    QTest::keyClicks(filter.endEdit(), QStringLiteral("10.0.0.1"));
    filter.searchButton()->click();
    ASSERT_EQ(done.count(), 1) << "partly typed and out of order are handed on";
    std::unique_ptr<QObject> pair(done.first().at(1).value<QObject *>());
    auto *p = qobject_cast<DeviceManageTextPair *>(pair.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->first, QStringLiteral("192.168.0"));
    EXPECT_EQ(p->second, QStringLiteral("10.0.0.1"));
}

// The groups tab's name filter: the typed text is plain text in any case, and the tree
// changes only when the search icon is triggered.
TEST_F(DeviceListTest, GroupPageFiltersByPlainTextOnlyWhenTheIconIsTriggered)
{
    const quint64 root = model->getGroupByGrpID(1) ? 1 : 0;
    ASSERT_NE(root, 0u);
    // Each plain name has a twin that a pattern would catch: "." as any character fits frontXdoor,
    // and "k*y" as a wildcard fits backyard.
    for (const char *name : {"front.door", "frontXdoor", "back*yard", "backyard"})
        insertGroup(QString::fromLatin1(name), root);
    // The groups were written to the base behind the model's back, so the tree is rebuilt before
    // the page is made.
    ASSERT_NO_FATAL_FAILURE(buildFromDatabase());
    widget_device_group page;
    // Walks the proxy level by level from the invisible root and collects all names, so groups
    // inside closed branches are counted too.
    auto shown = [&page] {
        QStringList names;
        QList<QModelIndex> open{QModelIndex()};
        while (!open.isEmpty()) {
            const QModelIndex at = open.takeFirst();
            for (int r = 0; r < page.proxy()->rowCount(at); ++r) {
                const QModelIndex c = page.proxy()->index(r, 0, at);
                names << c.data().toString();
                open << c;
            }
        }
        return names;
    };
    const struct
    {
        const char *pattern;
        QStringList in, out;
    } cases[] = {
        {"FRONT.DOOR", {"front.door"}, {"frontXdoor", "backyard", "back*yard"}},
        {"k*y", {"back*yard"}, {"backyard", "front.door"}},
        {"", {"front.door", "frontXdoor", "back*yard", "backyard"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        page.searchEdit()->setText(QString::fromLatin1(c.pattern));
        const QStringList before = shown();
        QTest::keyClicks(page.searchEdit(), QStringLiteral("zz"));
        EXPECT_EQ(shown(), before) << "typing alone leaves the tree";
        // The text is set back so that the filter runs on the pattern without the "zz" typed after
        // it.
        page.searchEdit()->setText(QString::fromLatin1(c.pattern));
        page.searchAction()->trigger();
        const QStringList now = shown();
        for (const QString &n : c.in)
            EXPECT_TRUE(now.contains(n)) << n.toStdString();
        for (const QString &n : c.out)
            EXPECT_FALSE(now.contains(n)) << n.toStdString();
    }
}

// The painted code, with a white quiet zone around it, is read back by zbarimg.
TEST(QBarcodeTest, RenderedCodeDecodesWithZbarimg)
{
    const struct
    {
        QString text;
        bool larger;
    } cases[] = {{QStringLiteral("sn0012345"), false},
                 {QStringLiteral("https://example.org/device/0123456789abcdef0123456789"), true}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto &c : cases) {
        Widget_QBarcode dialog;
        dialog.resize(300, 200);
        dialog.InitWindows(c.text);
        EXPECT_EQ(dialog.textEdit()->text(), c.text);
        QBarcode *code = dialog.barcode();
        // The longer text needs more modules than version 2 offers, so one case covers a small
        // code and the other a larger one.
        EXPECT_EQ(code->codeVersion() > 2, c.larger) << c.text.toStdString();
        // The wanted size is four pixels per module in both directions.
        EXPECT_EQ(code->sizeHint(), QSize(4 * code->codeWidth(), 4 * code->codeWidth()));
        dialog.show();
        const QImage shot = code->grab().toImage();
        // The code is drawn in a child widget. Its geometry is used to cut the picture down to the
        // symbol, without the surroundings of the larger widget.
        const QRect square = code->findChildren<QWidget *>().value(0)->geometry();
        // Scaled up so zbar sees whole pixels per module, then a quiet zone of white.
        const QImage symbol = shot.copy(square).scaled(square.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // 80 more pixels each way with the symbol placed at 40, 40 leave a white border of 40 on
        // all four sides: a square of 90 becomes a symbol of 360 on a page of 440.
        QImage page(symbol.size() + QSize(80, 80), QImage::Format_RGB32);
        page.fill(Qt::white);
        // The painter is a temporary that ends with this statement, so the picture is finished
        // before it is saved.
        QPainter(&page).drawImage(40, 40, symbol);
        const QString file = dir.filePath(QStringLiteral("code.png"));
        ASSERT_TRUE(page.save(file));
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), file});
        // This also fails when zbarimg could not be started, so the program must be installed
        // where the tests run.
        ASSERT_TRUE(zbar.waitForFinished(20000));
        // In raw mode the output is the bare text without the kind of code in front, and trimming
        // takes off the line end.
        EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), c.text);
    }
    QBarcode empty;
    // Without a text there are no modules to measure, so a fixed size is given instead.
    EXPECT_EQ(empty.sizeHint(), QSize(50, 50));
    empty.setString(QStringLiteral("one"));
    const int first = empty.codeWidth();
    empty.setString(QString(200, QLatin1Char('x')));
    EXPECT_GT(empty.codeWidth(), first) << "a second text replaces the code";
}
