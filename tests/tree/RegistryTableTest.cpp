// The device registry without devices on the network: names handed out, duplicate questions,
// lookups, the device list's table face, the reading and cleaning of ONVIF search results, and
// the channel table of the group page.
#include "BuildPaths.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "tree/BvEquipmentModel.h"
#include "tree/bvDevTableModel.h"
#include "widgets/tables/CheckBoxHeaderView.h"
#include "widgets/tables/CheckBoxTableView.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture in which every test starts on a fresh registry with no devices. What the tests must
// still reckon with is static state, such as s_nNullDeviceID and DeviceIteminfo::Sortline, which
// outlives a registry and can carry over from one test to the next.
class RegistryTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registry = std::make_unique<BvEquipmentModel>();
        // The toast hook gets an empty function, so a registry method that raises a toast finds
        // something to call and nothing has to be shown during the run.
        registry->hooks().toast = [](int) {};
    }
    void TearDown() override { registry.reset(); }

    // Fills in the device before it is handed to the registry, so the registry sees its ID, group,
    // name, address and port from the start. Without a group the device gets 1000 + id, e.g. 1001
    // for ID 1, which keeps groups distinct unless a test shares one on purpose. The pointer
    // returned is for changing further fields; no test deletes it.
    DeviceIteminfo *add(qint64 id, const QString &name, const QString &address = QStringLiteral("10.0.0.1"),
                        quint16 port = 9000, quint64 group = 0)
    {
        auto *d = new DeviceIteminfo(true, nullptr);
        d->ID = id;
        d->GroupID = group ? group : quint64(1000 + id);
        d->Name = name;
        d->Address = address;
        d->Port = port;
        registry->addDeviceInfo(d, false);
        return d;
    }
    // Walks the rows as the model presents them, so the result reflects the filter and the sort
    // order in force and not the plain list of devices.
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < registry->rowCount(); ++r)
            out << registry->getDeviceByRow(r)->Name;
        return out;
    }
    QModelIndex at(int row, int column) const { return registry->index(row, column); }

    std::unique_ptr<BvEquipmentModel> registry;
};

// ---- names ----------------------------------------------------------------------------------------

TEST_F(RegistryTable, NewNamesCountFromOneAfterEveryNameHandedOut)
{
    add(1, QStringLiteral("IPC"));
    add(2, QStringLiteral("IPC(1)"));
    struct Case
    {
        const char *name;
        const char *base;
        const char *expected;
    } cases[] = {
        {"IPC", "IPC", "IPC(2)"},      // IPC and IPC(1) in use
        {"IPC", "IPC", "IPC(3)"},      // IPC(2) is reserved now
        {"NVR", "NVR", "NVR"},         // a free name is taken as it is
        {"NVR", "NVR", "NVR(1)"},
        {"IPC(1)", "Cam", "Cam(1)"},   // the candidates come from the base
        {"Cam(1)", "Cam", "Cam(2)"},
    };
    // The cases run in order on one registry and lean on each other, because each answer reserves
    // its name. NVR is free in the third case and taken in the fourth. In the fifth, IPC(1)
    // belongs to device 2, so the search moves to the base Cam and begins at Cam(1), not at the
    // bare Cam.
    for (const Case &c : cases)
        EXPECT_EQ(registry->getNewDevName(QLatin1String(c.name), QLatin1String(c.base)), QLatin1String(c.expected))
            << c.name;
    // No device in the list is called IPC(2), so this owner comes from the reservation made by the
    // first case.
    EXPECT_EQ(registry->nameOwner(QStringLiteral("IPC(2)")), 1u) << "handed-out names are reserved";
    EXPECT_EQ(registry->nameOwner(QStringLiteral("IPC")), 1u) << "the device's own ID";
}

TEST_F(RegistryTable, RepeatedNamesGetTheNextNumberFromOneCharacter)
{
    struct Step
    {
        const char *asked;
        const char *given;
    };
    // In the first sequence the third Cam meets the entry Cam and becomes Cam(1), then meets the
    // entry Cam(1) and becomes Cam(2). In the second the list is Cam(1), Cam: the question matches
    // the later entry, becomes Cam(1) and stops there. Cam(12) gives Cam(2) because the character
    // read is 1, and 1 + 1 is 2.
    const QList<QList<Step>> sequences = {
        {{"Cam", "Cam"}, {"Cam", "Cam(1)"}, {"Cam", "Cam(2)"}},
        // One pass in order: an entry before the one that matched is not compared again.
        {{"Cam(1)", "Cam(1)"}, {"Cam", "Cam"}, {"Cam", "Cam(1)"}},
        {{"Cam(3)", "Cam(3)"}, {"Cam(3)", "Cam(4)"}},
        {{"Cam(12)", "Cam(12)"}, {"Cam(12)", "Cam(2)"}},   // one character after the last "("
        {{"A(x)", "A(x)"}, {"A(x)", "A(1)"}},              // not a digit counts as 0
        {{"B(", "B("}, {"B(", "B(1)"}},                    // nothing after the "("
    };
    for (const QList<Step> &seq : sequences) {
        // Forgets the names of the sequence before. Otherwise the plain Cam of the first sequence
        // would still be on the list and the second sequence would get a numbered name where it
        // expects Cam.
        registry->InitVerifyStringList();
        for (const Step &s : seq)
            EXPECT_EQ(registry->VerifyDeviceNameEx(QLatin1String(s.asked)), QLatin1String(s.given)) << s.asked;
    }
    // For a name not in use this method answers with an empty string, where VerifyDeviceNameEx
    // hands the name back.
    EXPECT_TRUE(registry->VerifyDeviceName(QStringLiteral("x")).isEmpty());
}

// ---- duplicates and lookups ---------------------------------------------------------------------------

TEST_F(RegistryTable, DuplicateQuestionsSkipTheEditedDevice)
{
    // The address is stored with padded parts, 001 and 010, while the questions below use 1 and
    // 10. They match only if the parts are compared without their leading zeros.
    DeviceIteminfo *a = add(1, QStringLiteral("gate"), QStringLiteral("192.168.001.010"), 9000);
    a->P2PID = QStringLiteral("ABCDEFGH1");
    add(2, QStringLiteral("yard"), QStringLiteral("cloud-id"), 6000);
    QString other;
    // The first argument is the ID of the device being edited, which is left out of the
    // comparison. No device has ID 5, so 5 asks on behalf of a new device, while 1 asks on behalf
    // of gate itself.
    EXPECT_EQ(registry->checkDevice(5, QStringLiteral("gate")), 1);
    EXPECT_EQ(registry->checkDevice(1, QStringLiteral("gate")), 0) << "the device itself";
    EXPECT_EQ(registry->checkDevice(5, QStringLiteral("Gate")), 0) << "case-sensitive";
    EXPECT_EQ(registry->checkDevice(5, QStringLiteral("192.168.1.10"), 9000, other), 1);
    EXPECT_EQ(other, QStringLiteral("gate")) << "leading zeros of the stored address do not count";
    // The next two questions find no duplicate and must not write a name. Without clearing, gate
    // from the question before would still be here and the check for an empty text would fail.
    other.clear();
    EXPECT_EQ(registry->checkDevice(5, QStringLiteral("192.168.1.10"), 9001, other), 0);
    EXPECT_EQ(registry->checkDevice(1, QStringLiteral("192.168.1.10"), 9000, other), 0);
    EXPECT_TRUE(other.isEmpty());
    // An address that is not a dotted number is compared as well, again together with the port.
    EXPECT_EQ(registry->checkDevice(5, QStringLiteral("cloud-id"), 6000, other), 1);
    EXPECT_EQ(registry->checkP2PID(5, QStringLiteral("ABCDEFGH1"), other), 1);
    EXPECT_EQ(other, QStringLiteral("gate"));
    EXPECT_EQ(registry->checkP2PID(1, QStringLiteral("ABCDEFGH1"), other), 0);
}

TEST_F(RegistryTable, AFoundDeviceIsConfiguredByP2PIdAddressAndPortOrMac)
{
    DeviceIteminfo *a = add(1, QStringLiteral("gate"), QStringLiteral("10.0.0.5"), 9000);
    a->P2PID = QStringLiteral("P2P00001");
    a->m_strMac = QStringLiteral("00-11-22-33-44-55");
    struct Case
    {
        const char *p2p, *address;
        int port, other;
        const char *mac;
        bool expected;
    } cases[] = {
        {"P2P00001", "1.1.1.1", 1, 2, "x", true},
        {"", "10.0.0.5", 9000, 80, "x", true},
        {"", "10.0.0.5", 80, 9000, "x", true},      // the web port counts too
        {"", "10.0.0.5", 80, 81, "x", false},
        {"", "10.0.0.6", 9000, 80, "x", false},
        {"", "1.1.1.1", 1, 2, "00-11-22-33-44-55", true},
        {"OTHER001", "10.0.0.5", 9000, 80, "x", true},  // no P2P match falls back to address
        {"", "1.1.1.1", 1, 2, "", false},               // found without a MAC: not the offline one
    };
    // A configured device that has not logged in yet has no MAC to match.
    add(2, QStringLiteral("away"), QStringLiteral("10.0.0.9"), 9000);
    for (const Case &c : cases)
        EXPECT_EQ(registry->getDeviceAddStatus(QLatin1String(c.p2p), QLatin1String(c.address), c.port, c.other,
                                               QLatin1String(c.mac)),
                  c.expected)
            << c.p2p << " " << c.address << ":" << c.port;
}

TEST_F(RegistryTable, LookupsByGroupAndMac)
{
    DeviceIteminfo *a = add(1, QStringLiteral("a"));
    // Device b is put into the group of a, 1001, while c keeps its own, 1003. The two lookups
    // settle a tie in opposite ways: by MAC the first device in the list wins, by group the last.
    DeviceIteminfo *b = add(2, QStringLiteral("b"), QStringLiteral("10.0.0.2"), 9000, a->GroupID);
    DeviceIteminfo *c = add(3, QStringLiteral("c"));
    a->m_strMac = c->m_strMac = QStringLiteral("MAC");
    EXPECT_EQ(registry->getDevItemByMac(QStringLiteral("MAC")), a) << "the first in list order";
    EXPECT_EQ(registry->getDevItemByMac(QStringLiteral("mac")), nullptr);
    EXPECT_EQ(registry->getDevItemByID(3), c);
    EXPECT_EQ(registry->getDevItemByID(4), nullptr);
    EXPECT_EQ(registry->getDevItemByGrpID(a->GroupID), b) << "two share the group: the later one";
    EXPECT_EQ(registry->getDevItemByGrpID(999), nullptr);

    BvEquipmentModel empty;
    EXPECT_FALSE(empty.hasDevPlaying());
    EXPECT_FALSE(empty.hasDevOpenFaceIDOP());
    // With no device to log in, the call must not leave a login timer running.
    empty.LoginAllDevice();
    EXPECT_FALSE(empty.isLoginTimerActive());
}

// ---- table face --------------------------------------------------------------------------------------

TEST_F(RegistryTable, ColumnsAndRoles)
{
    // A null address must still come out of column 3 as an empty text. The values set below are
    // picked to differ from each other where they can, so a role that read the wrong field would
    // show.
    DeviceIteminfo *d = add(1, QStringLiteral("gate"), QString(), 9000);
    d->DevType = 4;
    d->ChannelNum = 8;
    d->AgreementType = QStringLiteral("Private");
    d->m_nUpgradeState = 1;
    d->m_nLoginStatus = 14;
    d->m_bLogined = true;
    d->m_nCheckState = 2;
    d->FactoryType = 3;
    d->m_nSupportRecoverPwd = 1;
    d->m_nUseRecoverPwd = 0;
    EXPECT_EQ(registry->columnCount(), 11);
    EXPECT_EQ(registry->headerData(0, Qt::Horizontal).toString(), QStringLiteral(" "));
    EXPECT_FALSE(registry->headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(registry->headerData(11, Qt::Horizontal).isValid());
    EXPECT_FALSE(registry->headerData(2, Qt::Horizontal, Qt::ToolTipRole).isValid());

    struct Cell
    {
        int column, role;
        QVariant expected;
    };
    // An expected QVariant() means that the model gives no value for that cell and role. The
    // alignment 132 is Qt::AlignCenter, 128 for the vertical centre plus 4 for the horizontal one.
    // The roles from LoginRole on are asked of column 3, which has nothing to do with most of
    // them: they describe the device, not the cell.
    const Cell cells[] = {
        {0, Qt::DisplayRole, QVariant()},
        {0, Qt::CheckStateRole, 2},
        {2, Qt::CheckStateRole, QVariant()},
        {1, Qt::DisplayRole, 1},
        {2, Qt::DisplayRole, QStringLiteral("gate")},
        {3, Qt::DisplayRole, QStringLiteral("")},
        {4, Qt::DisplayRole, QStringLiteral("IPC")},
        {5, Qt::DisplayRole, QStringLiteral("Private")},
        {6, Qt::DisplayRole, QVariant()},
        {7, Qt::DisplayRole, 9000},
        {8, Qt::DisplayRole, 8},
        {9, Qt::DisplayRole, QStringLiteral("")},   // no P2P ID: an empty text
        {10, Qt::DisplayRole, QVariant()},
        {5, Qt::TextAlignmentRole, 132},
        {3, BvEquipmentModel::LoginRole, true},
        {3, BvEquipmentModel::HasP2PRole, false},
        {3, BvEquipmentModel::UpgradeRole, 0},       // an IPC whatever its upgrade state
        {3, BvEquipmentModel::FactoryRole, 3},
        {3, BvEquipmentModel::FirstLoginRole, false},
        {3, BvEquipmentModel::ConnStatusRole, 14},
        {3, BvEquipmentModel::RecoverPwdRole, false},
        {3, Qt::ToolTipRole, QVariant()},
    };
    for (const Cell &c : cells)
        EXPECT_EQ(registry->data(at(0, c.column), c.role), c.expected) << c.column << "/" << c.role;
    // QJsonValue does not convert between types: toInt() on a text gives 0 and toString() on a
    // number gives an empty text. So these checks also pin down that the status is written as a
    // number and the two limits as texts.
    const QJsonObject state = registry->data(at(0, 6), BvEquipmentModel::LoginStateJsonRole).toJsonObject();
    EXPECT_EQ(state.value("m_nConnStatus").toInt(), 14);
    EXPECT_EQ(state.value("loginlimitcount").toString(), QStringLiteral("5"));
    EXPECT_EQ(state.value("times").toString(), QStringLiteral("30"));

    // With m_nUpgradeState still 1, only the change of type from 4 to 3 lets UpgradeRole report
    // it. The P2P mark is set before the ID to show that the mark alone is not enough: column 9
    // stays an empty text until there is an ID, and then gives no text at all.
    d->DevType = 3;
    d->m_bHasP2PID = true;
    EXPECT_EQ(registry->data(at(0, 7), BvEquipmentModel::UpgradeRole), 1);
    EXPECT_EQ(registry->data(at(0, 9)), QStringLiteral("")) << "marked, but an empty ID has no button";
    EXPECT_FALSE(registry->data(at(0, 9), BvEquipmentModel::HasP2PRole).toBool());
    d->P2PID = QStringLiteral("SIMP2P-9000-ABCD");
    EXPECT_FALSE(registry->data(at(0, 9)).isValid()) << "the delegate draws the P2P button";
    EXPECT_TRUE(registry->data(at(0, 9), BvEquipmentModel::HasP2PRole).toBool());
    EXPECT_FALSE(registry->data(registry->index(1, 2)).isValid()) << "a row outside the list";

    EXPECT_EQ(registry->flags(at(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    EXPECT_EQ(registry->flags(at(0, 3)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_EQ(registry->flags(QModelIndex()), Qt::NoItemFlags);

    // LoginRole writes through to the device from column 4 too, so it is not tied to one column.
    // The two refusals after it cover a role that cannot be written and a check state without a
    // value.
    EXPECT_TRUE(registry->setData(at(0, 4), false, BvEquipmentModel::LoginRole));
    EXPECT_FALSE(d->m_bLogined);
    EXPECT_FALSE(registry->setData(at(0, 2), QStringLiteral("x"), Qt::EditRole));
    EXPECT_FALSE(registry->setData(at(0, 0), QVariant(), Qt::CheckStateRole));
}

TEST_F(RegistryTable, HeaderCheckBoxFollowsTheShownRows)
{
    add(1, QStringLiteral("a"), QStringLiteral("10.0.0.1"));
    add(2, QStringLiteral("b"), QStringLiteral("10.0.0.2"));
    add(3, QStringLiteral("c"), QStringLiteral("10.0.1.3"));
    QSignalSpy header(registry.get(), &BvEquipmentModel::checkStateToHeaderView);
    // Reads the state sent most recently: 0 for no shown row checked, 1 for some, 2 for all, as in
    // Qt::CheckState. It needs at least one signal before it, since last() must not be called on
    // an empty list.
    auto last = [&] { return header.last().first().toInt(); };
    for (int r = 0; r < 3; ++r)
        ASSERT_TRUE(registry->setData(at(r, 0), 2, Qt::CheckStateRole));
    EXPECT_EQ(last(), 2);
    registry->setData(at(1, 0), 0, Qt::CheckStateRole);
    EXPECT_EQ(last(), 1);
    registry->filterInputDevByIp(QRegExp(QStringLiteral("10.0.0."), Qt::CaseInsensitive, QRegExp::FixedString));
    EXPECT_EQ(names(), (QStringList{"a", "b"}));
    EXPECT_EQ(last(), 1);
    registry->onCheckStateChange(2);  // the header box: only the shown rows
    EXPECT_EQ(registry->getDevItemByID(2)->m_nCheckState, 2);
    // Unchecks a by hand and then everything shown by the header box. Device c was checked before
    // the filter was set and must keep its 2, since the header box does not reach hidden rows.
    registry->setData(at(0, 0), 0, Qt::CheckStateRole);
    registry->onCheckStateChange(0);
    EXPECT_EQ(registry->getDevItemByID(3)->m_nCheckState, 2) << "hidden by the filter";
    registry->filterInputDevByIp(QRegExp(QStringLiteral("172."), Qt::CaseInsensitive, QRegExp::FixedString));
    EXPECT_EQ(registry->rowCount(), 0);
    EXPECT_EQ(last(), 0) << "no row shown";
    // A device added while the filter holds joins the shown rows and the table is sorted again.
    add(4, QStringLiteral("0-new"), QStringLiteral("192.168.0.9"));
    EXPECT_EQ(names(), (QStringList{"0-new"}));
    registry->filterInputDevByIp(QRegExp(QString(), Qt::CaseInsensitive, QRegExp::FixedString));
    EXPECT_EQ(names(), (QStringList{"a", "b", "c", "0-new"})) << "all of them, in list order";
}

TEST_F(RegistryTable, SortByColumnsTwoToSixWithStrictPredicates)
{
    DeviceIteminfo *a = add(1, QStringLiteral("b"), QStringLiteral("10.0.0.20"));
    DeviceIteminfo *b = add(2, QStringLiteral("a"), QStringLiteral("10.0.0.3"));
    DeviceIteminfo *c = add(3, QStringLiteral("c"), QStringLiteral("9.0.0.1"));
    // Same name, address and type as device 2, and likewise not logged in, so the two tie in all
    // the columns sorted here.
    DeviceIteminfo *d = add(4, QStringLiteral("a"), QStringLiteral("10.0.0.3"));  // equal keys
    a->m_bLogined = true;
    c->m_bLogined = true;
    a->EquipmentType = QStringLiteral("N");
    b->EquipmentType = QStringLiteral("I");
    c->EquipmentType = QStringLiteral("D");
    d->EquipmentType = QStringLiteral("I");
    auto firstAndLast = [&] { return names().first() + names().last(); };
    struct Case
    {
        int column;
        Qt::SortOrder order;
        QString edges;
    } cases[] = {
        {2, Qt::AscendingOrder, "ac"},  {2, Qt::DescendingOrder, "ca"}, {3, Qt::AscendingOrder, "cb"},
        {3, Qt::DescendingOrder, "bc"}, {4, Qt::AscendingOrder, "cb"},  {6, Qt::AscendingOrder, "ac"},
        {6, Qt::DescendingOrder, "ca"},
    };
    for (const Case &k : cases) {
        registry->sort(k.column, k.order);
        EXPECT_EQ(firstAndLast(), k.edges) << k.column << " " << k.order;
        EXPECT_EQ(registry->getCurrentSortColumn(), k.column);
        // Strict: equal keys are never before each other, whichever way round.
        DeviceIteminfo::Sortline = k.column;
        // The predicates take no column; they read it from the static Sortline, which is why it is
        // set just before. A predicate that holds for an element against itself, or for two
        // elements both ways round, is no strict weak ordering, and std::sort has undefined
        // behaviour with it.
        EXPECT_FALSE(DeviceIteminfo::AscendingtoData(b, d) && DeviceIteminfo::AscendingtoData(d, b));
        EXPECT_FALSE(DeviceIteminfo::AscendingtoData(b, b));
        EXPECT_FALSE(DeviceIteminfo::DescendingtoData(b, b));
    }
    // Taken after the last case, column 6 descending. Neither the ignored columns nor the call
    // with sorting switched off may change this order of rows or the column and direction
    // remembered.
    const QStringList before = names();
    for (int column : {1, 7, 0, 10}) {
        registry->sort(column, Qt::AscendingOrder);
        EXPECT_EQ(registry->getCurrentSortColumn(), 6) << "column " << column << " is ignored";
    }
    registry->m_bSortEnabled = false;
    registry->sort(2, Qt::AscendingOrder);
    EXPECT_EQ(names(), before) << "sorting switched off";
    EXPECT_EQ(registry->getCurrentSortOrder(), int(Qt::DescendingOrder));
}

// ---- ONVIF search results -----------------------------------------------------------------------------

TEST_F(RegistryTable, SearchResultReadsEveryMemberAndTheDeviceTypeWhole)
{
    const QByteArray json = R"({"ip":"10.1.1.2","p2p id":"ABCDEFGH","mac addr":"aa","dns1":"d1","dns2":"d2",
        "device version":"v1","device name":"cam","netmask":"255.0.0.0","gateway":"10.0.0.1",
        "network mode":"dhcp","media port":8000,"web port":80,"channel number":4,
        "analogy channel number":"2","device type ull":18446744073709551615})";
    BvEquipmentModel::FoundDevice f;
    ASSERT_TRUE(BvEquipmentModel::readFoundDevice(json, f));
    EXPECT_EQ(f.ip, QStringLiteral("10.1.1.2"));
    EXPECT_EQ(f.netMode, QStringLiteral("dhcp"));
    EXPECT_EQ(f.mediaPort, 8000);
    EXPECT_EQ(f.webPort, 80);
    EXPECT_EQ(f.channels, 4);
    EXPECT_EQ(f.analogChannels, 2) << "read through a variant";
    // The number is 2 to the power of 64 less 1. A double carries 53 bits and would round it, so
    // the value cannot pass through one. The next number, 2 to the power of 40 plus 1, would
    // shrink to 1 if it were cut to 32 bits.
    EXPECT_EQ(f.devType, 18446744073709551615ull) << "all 64 bits";
    // The text has no vendor member: the reader itself fills in this value.
    EXPECT_EQ(f.vendor, 3);
    ASSERT_TRUE(BvEquipmentModel::readFoundDevice(R"({"ip":"x","device type ull":1099511627777})", f));
    EXPECT_EQ(f.devType, 1099511627777ull);
    // The struct is used again and still holds 1099511627777, so the 0 expected here must have
    // been written by this call.
    ASSERT_TRUE(BvEquipmentModel::readFoundDevice(R"({"ip":"x","device type ull":-5})", f));
    EXPECT_EQ(f.devType, 0u) << "a negative type has no value";
    // An empty object, no text, broken text and an array are all refused: a result has to be an
    // object with something in it.
    for (const char *end : {"{}", "", "not json", "[1,2]"})
        EXPECT_FALSE(BvEquipmentModel::readFoundDevice(end, f)) << end;
}

TEST_F(RegistryTable, SearchResultsAreCleanedAndCountedOnce)
{
    // The counter is static and may have moved before this test, so the test measures how far it
    // goes from here.
    const quint32 first = BvEquipmentModel::s_nNullDeviceID;
    struct Case
    {
        const char *json;
        bool isNew;
        const char *p2pAfter;
    } cases[] = {
        {R"({"ip":"10.0.0.1","media port":80,"mac addr":"m1","p2p id":"ABCDEF","device name":"a"})", true, ""},
        {R"({"ip":"10.0.0.2","media port":80,"mac addr":"m2","p2p id":"ABCD-EFGH","device name":"b"})", true, ""},
        {R"({"ip":"10.0.0.3","media port":80,"mac addr":"m3","p2p id":"ABCDEFGH","device name":"c"})", true,
         "ABCDEFGH"},
        {R"({"ip":"10.0.0.1","media port":80,"mac addr":"other","device name":"d"})", false, ""},  // address, port
        {R"({"ip":"10.0.0.1","media port":81,"mac addr":"m1","device name":"e"})", false, ""},     // address, MAC
        {R"({"ip":"10.0.0.1","media port":82,"mac addr":"m9","device name":"f"})", true, ""},      // address only
        {R"({"ip":"10.0.0.9","media port":80,"mac addr":"m8","p2p id":"ABCDEFGH"})", false, "ABCDEFGH"},
        {R"({"ip":"10.0.0.8","media port":80,"mac addr":"m7"})", true, ""},
    };
    for (const Case &c : cases) {
        bool isNew = false;
        ASSERT_TRUE(registry->takeSearchResult(c.json, &isNew)) << c.json;
        EXPECT_EQ(isNew, c.isNew) << c.json;
        // For a duplicate nothing is appended and last() would be some earlier result, so the P2P
        // ID is compared for new ones only. ABCDEF and ABCD-EFGH are emptied on the way in,
        // ABCDEFGH is kept. The seventh case has a new address and MAC and is a duplicate by that
        // kept ID.
        if (isNew) {
            EXPECT_EQ(registry->searchResults().last().p2pId, QLatin1String(c.p2pAfter)) << c.json;
        }
    }
    const QList<BvEquipmentModel::FoundDevice> kept = registry->searchResults();
    ASSERT_EQ(kept.size(), 5);
    // Two results come without a device name, the seventh and the eighth. The seventh is a
    // duplicate and is dropped, yet the counter has moved for both.
    EXPECT_EQ(BvEquipmentModel::s_nNullDeviceID, first + 2) << "a duplicate's number is not reused";
    EXPECT_FALSE(registry->takeSearchResult("{}")) << "the end of the search";
}

// The fuzz seeds, one case each: only the end of a search and a text cut short read as no result.
TEST_F(RegistryTable, SearchResultFixturesReadAsTheirNamesSay)
{
    const QDir dir(QStringLiteral(BV_SOURCE_DIR "/tests/tree/fixtures/onvif-search"));
    const QStringList files = dir.entryList(QDir::Files);
    // An empty or misplaced directory would otherwise let the test pass without having read a
    // single file.
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        BvEquipmentModel::FoundDevice found;
        const bool isResult = BvEquipmentModel::readFoundDevice(f.readAll(), found);
        // A fixture added to the directory is expected to read as a result unless its name is
        // listed here.
        const bool noResult = name == QLatin1String("end-of-search.json") || name == QLatin1String("truncated-object.json");
        EXPECT_EQ(isResult, !noResult) << name.toStdString();
        // A member with a value that cannot be used reads as 0; it does not make the whole object
        // invalid.
        if (name == QLatin1String("device-type-negative-and-count-as-text.json")) {
            EXPECT_EQ(found.devType, 0u);
            EXPECT_EQ(found.channels, 0);
        }
    }
}

// ---- channel table -----------------------------------------------------------------------------------

class ChannelTable : public RegistryTable
{
protected:
    // Builds on the base fixture, whose registry must exist before devices are added. The table
    // itself comes from bvDevTableModel and is not deleted by the tests, so it is filled here and
    // emptied in TearDown.
    void SetUp() override
    {
        RegistryTable::SetUp();
        table = bvDevTableModel::getDevTableModel();
        ASSERT_NE(table, nullptr);
        proxy = qobject_cast<QSortFilterProxyModel *>(table->getTableModel());
        ASSERT_NE(proxy, nullptr);
        devA = add(1, QStringLiteral("devA"));
        devB = add(2, QStringLiteral("devB"));
        for (int i = 0; i < 4; ++i) {
            auto *c = new bvChannelData;
            c->m_id = quint64(100 + i);
            // Channels 0 and 1 belong to devA, channel 2 to devB and channel 3 to no device in the
            // registry. Later tests rely on this split.
            c->m_deviceID = i < 2 ? 1 : (i == 2 ? 2 : 77);  // device 77 does not exist
            c->m_chNo = quint64(i);
            c->setTreeItemName(QStringLiteral("ch%1").arg(i));
            c->m_groupName = QStringLiteral("grp");
            c->m_deviceName = QStringLiteral("dev");
            c->m_bOnline = i == 0;
            c->m_recordState = i;
            channels.emplace_back(c);
        }
        QList<bvChannelData *> rows;
        for (auto &c : channels)
            rows << c.get();
        table->updataChannelInfo(rows);
    }
    void TearDown() override
    {
        // The order matters: the table works with plain pointers to channels owned by this
        // fixture, so its rows and its checked items are emptied before the channels are
        // destroyed. The registry goes last.
        table->updataChannelInfo({});
        table->clearCheckedItems();
        channels.clear();
        RegistryTable::TearDown();
    }
    // setData is given an index of the proxy, whereas data() and flags() are asked with the
    // table's own indexes. The assertion leaves only this helper when it fails; the calling test
    // goes on.
    void check(int row, int state) { ASSERT_TRUE(table->setData(proxy->index(row, 0), state, Qt::CheckStateRole)); }
    bvChannelData *ch(int i) const { return channels.at(size_t(i)).get(); }

    bvDevTableModel *table = nullptr;
    QSortFilterProxyModel *proxy = nullptr;
    DeviceIteminfo *devA = nullptr;
    DeviceIteminfo *devB = nullptr;
    std::vector<std::unique_ptr<bvChannelData>> channels;
};

TEST_F(ChannelTable, ColumnsRolesAndProxy)
{
    EXPECT_EQ(table->getTableModel(), proxy) << "one proxy";
    EXPECT_EQ(bvDevTableModel::getProxySourceModel(proxy), table);
    EXPECT_EQ(bvDevTableModel::getProxySourceModel(nullptr), nullptr);
    EXPECT_EQ(table->columnCount(), 7);
    EXPECT_EQ(table->rowCount(), 4);
    // The index carries the channel in its internal pointer, and making it also stores it in the
    // channel, column included.
    const QModelIndex i = table->index(0, 3);
    EXPECT_EQ(i.internalPointer(), ch(0));
    EXPECT_EQ(ch(0)->getTableModelIndex(), i) << "the channel keeps its index";
    EXPECT_FALSE(table->index(4, 0).isValid());
    EXPECT_FALSE(table->index(0, 0, i).isValid());
    // Column 0 counts rows from one, so row 2 shows 3, not the channel's ID 102.
    EXPECT_EQ(table->data(table->index(2, 0)), 3);
    EXPECT_EQ(table->data(table->index(0, 1)), QStringLiteral("grp"));
    EXPECT_EQ(table->data(table->index(0, 2)), QStringLiteral("dev"));
    EXPECT_EQ(table->data(table->index(1, 3)), QStringLiteral("ch1"));
    EXPECT_FALSE(table->data(table->index(0, 4)).isValid());
    EXPECT_EQ(table->data(table->index(0, 4), bvDevTableModel::OnlineRole), true);
    EXPECT_EQ(table->data(table->index(2, 5), bvDevTableModel::RecordRole), 2);
    EXPECT_EQ(table->data(table->index(2, 6), Qt::TextAlignmentRole), 132);
    EXPECT_FALSE(table->data(table->index(0, 0), Qt::CheckStateRole).isValid()) << "the kit draws the box";
    EXPECT_TRUE(table->headerData(-1, Qt::Horizontal).toString().isEmpty());
    EXPECT_FALSE(table->headerData(7, Qt::Horizontal).isValid());
    EXPECT_EQ(table->objectPointFromIndex(proxy->index(1, 0)), ch(1));
    EXPECT_EQ(table->objectPointFromIndex(QModelIndex()), nullptr);
    EXPECT_TRUE(table->flags(table->index(0, 0)).testFlag(Qt::ItemIsDragEnabled));
    EXPECT_EQ(table->flags(QModelIndex()), Qt::NoItemFlags);
}

// The group page shows the table through the kit's check-box view: the channels it is handed
// become the rows, and the header box follows the rows' marks.
TEST_F(ChannelTable, TheKitsViewShowsTheChannelsItIsHanded)
{
    CheckBoxTableView view;
    view.setModelAndDelegate(table->getTableModel(), 7, true, -1);
    // Replaces the four rows from SetUp. The row lookups below follow the new rows, while
    // channelHasDevice goes by the channel it is given: it is also asked about ch(3), which is no
    // longer shown.
    view.ShowCurrentChannel({ch(1), ch(2)});
    ASSERT_EQ(view.model()->rowCount(), 2);
    EXPECT_EQ(table->getChnByRow(0), ch(1));
    EXPECT_EQ(table->itemAtRow(1), ch(2));
    EXPECT_EQ(table->itemAtRow(2), nullptr);
    EXPECT_TRUE(table->channelHasDevice(ch(2)));
    EXPECT_FALSE(table->channelHasDevice(ch(3)));  // its device does not exist
    view.checkStateChange(Qt::Checked);
    EXPECT_EQ(table->getCheckedItems().size(), 2);
    // Unchecking one of two rows in the table must reach the header of the view, which then stands
    // between checked and unchecked.
    check(0, 0);
    EXPECT_EQ(view.getHeaderView()->checkState(), Qt::PartiallyChecked);
}

TEST_F(ChannelTable, RowAndHeaderCheckBoxes)
{
    // The spy stores signal arguments as variants and needs the type registered by name, so this
    // comes before the spy is made.
    qRegisterMetaType<Qt::CheckState>("Qt::CheckState");
    QSignalSpy header(table, &bvDevTableModel::dataChangeToheader);
    auto last = [&] { return header.last().first().value<Qt::CheckState>(); };
    check(0, 2);
    check(1, 2);
    check(1, 0);
    EXPECT_EQ(table->getCheckedItems(), (QList<bvItemData *>{ch(0)}));
    EXPECT_EQ(last(), Qt::PartiallyChecked);
    check(1, 1);  // neither checked nor unchecked: nothing changes
    EXPECT_EQ(ch(1)->getTableCheckState(), Qt::Unchecked);
    // Row 0 is still checked from above, so checking rows 1 to 3 completes the set.
    for (int r = 1; r < 4; ++r)
        check(r, 2);
    EXPECT_EQ(last(), Qt::Checked);
    EXPECT_FALSE(table->setData(proxy->index(0, 0), 2, Qt::EditRole));

    table->checkStateChange(Qt::Unchecked);
    EXPECT_TRUE(table->getCheckedItems().isEmpty());
    table->checkStateChange(Qt::Checked);
    EXPECT_EQ(table->getCheckedItems().size(), 4);
    EXPECT_EQ(ch(3)->getTableCheckState(), Qt::Checked);
    // The row is loaded anew, but ch(3) was checked a moment ago and brings its mark along, so the
    // header counts one row of one as checked.
    table->updataChannelInfo({ch(3)});
    EXPECT_EQ(last(), Qt::Checked) << "the mark lives in the channel";
    table->updataChannelInfo({});
    EXPECT_EQ(last(), Qt::Unchecked) << "no rows";
}

TEST_F(ChannelTable, QuestionsBeforeDeletionAndNameSynchronisation)
{
    EXPECT_FALSE(table->hasChInUse());
    EXPECT_FALSE(table->hasChNeedSynchronous());
    QSignalSpy resets(table, &QAbstractItemModel::modelReset);
    // With no channel checked the call returns before it resets the model, so the view keeps its
    // rows and its selection.
    table->deleteChannelsInfo(nullptr);
    EXPECT_EQ(resets.count(), 0) << "nothing checked: nothing happens";
    EXPECT_EQ(table->rowCount(), 4);
    for (int r = 0; r < 4; ++r)
        check(r, 2);
    EXPECT_TRUE(table->hasChNeedSynchronous());
    // All four channels are checked, but ch(3) names device 77 and is left out. The devices are
    // listed once each, although ch(0) and ch(1) both lead to devA.
    EXPECT_EQ(table->syncChannels(), (QList<bvChannelData *>{ch(0), ch(1), ch(2)})) << "device 77 is gone";
    EXPECT_EQ(table->syncDevices(), (QList<DeviceIteminfo *>{devA, devB}));
    EXPECT_FALSE(table->hasChInUse()) << "no device holds a connection";
}

TEST_F(ChannelTable, ChannelsLeaveTheTableWhenTheyGo)
{
    // Checked so that its destruction further down has to clear it from the checked items as well
    // as from the rows.
    check(1, 2);
    QSignalSpy resets(table, &QAbstractItemModel::modelReset);
    table->delChnbydev(ch(0));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(table->channels(), (QList<bvChannelData *>{ch(1), ch(2), ch(3)}));
    table->delChnbydev(ch(0));
    EXPECT_EQ(resets.count(), 1) << "a channel not shown";
    // The channel is destroyed without a word to the table, which must drop its pointer by itself:
    // the rows go from three to two. The slot in the vector stays, empty, so ch(2) and ch(3) keep
    // their places.
    channels.at(1).reset();  // deleted by any other road
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_TRUE(table->getCheckedItems().isEmpty());
    // A channel inserted again goes to the end: ch(0) was row 0 at the start and is now row 2,
    // after ch(2) and ch(3).
    table->insertChild(ch(0));
    EXPECT_EQ(table->getChnByRow(2), ch(0));
}

}  // namespace
