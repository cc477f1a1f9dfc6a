// The add and edit dialog: the P2P ID rule as one table, the input checks in order (with the
// 32-byte limit of the stored credentials), and what an edit does with the stored password.
#include "DevicePageFixture.h"
#include "NumberedTexts.h"

#include "common/TestSupport.h"
#include "database/BvEquipmentTable.h"
#include "devicemanage/Widget_Device_Add.h"
#include "devices/DeviceIteminfo.h"
#include "settings/BvAppSettings.h"
#include "tree/BvEquipment.h"
#include "tree/BvEquipmentModel.h"
#include "users/BvPasswordRules.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

struct LoginTypeCase
{
    const char *id;
    int edition;  // 0, 72 or 91
    int loginType;
    int port;     // port after the rule (preset 8000)
    bool isAddress;
};

class LoginTypeRuleTest : public ::testing::TestWithParam<LoginTypeCase>
{
protected:
    void SetUp() override { clearEditionFlags(); }
    void TearDown() override { clearEditionFlags(); }
};

TEST_P(LoginTypeRuleTest, DerivesTheConnectionKind)
{
    const LoginTypeCase c = GetParam();
    if (c.edition)
        BvAppSettings::instance()->edition[c.edition] = true;
    bool isAddress = true;
    int loginType = 0;
    int port = 8000;
    QString unused;
    QString id = QString::fromUtf8(c.id);
    Widget_Device_Add::setDeviceLoginType(isAddress, loginType, port, unused, id);
    EXPECT_EQ(loginType, c.loginType) << c.id;
    EXPECT_EQ(port, c.port) << c.id;
    EXPECT_EQ(isAddress, c.isAddress) << c.id;
    EXPECT_EQ(id, QString::fromUtf8(c.id).trimmed()) << "the ID is trimmed in place";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoginTypeRuleTest,
    ::testing::Values(LoginTypeCase{"192.168.1.10", 0, 0, 8000, true},  // an address stays one
                      LoginTypeCase{"cam.example.org", 0, 0, 8000, true},
                      LoginTypeCase{"  sn0012345  ", 0, 1, 0, false}, LoginTypeCase{"SN0012345", 0, 2, 8000, false},
                      LoginTypeCase{"abcdefghijkmnpqrst", 0, 11, 8000, false},
                      LoginTypeCase{"abcDefghijkmnpqrst", 0, 2, 8000, false},  // upper case after the third
                      LoginTypeCase{"abcdefghijklmnpqrs", 0, 2, 8000, false},  // an l after the third
                      LoginTypeCase{"abcdefghijkmnpqrs", 0, 2, 8000, false},   // 17 characters
                      LoginTypeCase{"DUR0123456789abcde", 0, 4, 8000, false},  // 18
                      LoginTypeCase{"dur0123456789abcdef", 0, 4, 8000, false}, // 19, any case
                      LoginTypeCase{"DUR0123456789abcdef0", 0, 2, 8000, false},  // 20: edition default
                      LoginTypeCase{"DUR0123456789abcdef0", 72, 8, 8000, false},
                      LoginTypeCase{"DUR0123456789abcdef0", 91, 4, 8000, false},
                      LoginTypeCase{"FEY00001", 0, 4, 8000, false}, LoginTypeCase{"fey00001", 0, 2, 8000, false},
                      LoginTypeCase{"MOV1", 0, 4, 8000, false}, LoginTypeCase{"JAX1", 0, 4, 8000, false},
                      LoginTypeCase{"vyb1", 0, 4, 8000, false}, LoginTypeCase{"tjq1", 0, 4, 8000, false},
                      LoginTypeCase{"zel1", 0, 4, 8000, false}, LoginTypeCase{"pruw1", 0, 9, 8000, false},
                      LoginTypeCase{"QR123", 0, 10, 8000, false}, LoginTypeCase{"qr123", 0, 2, 8000, false},
                      LoginTypeCase{"bvq123", 0, 5, 8000, false},
                      LoginTypeCase{"BVQ0123456789abcdef0", 0, 2, 8000, false},
                      LoginTypeCase{"nib77", 0, 5, 8000, false}, LoginTypeCase{"ur77", 0, 1, 8000, false},
                      LoginTypeCase{"UR77", 0, 2, 8000, false}, LoginTypeCase{"yod77", 0, 2, 8000, false},
                      LoginTypeCase{"XYZ77", 91, 4, 8000, false}));

TEST(LoginTypeRule, EditionVariantDecidesByLength)
{
    const struct
    {
        const char *id;
        int loginType;
        bool isAddress;
    } cases[] = {{"10.0.0.1", 0, true}, {"01234567890123456789", 2, false}, {"012345678901", 2, false},
                 {"0123456789", 5, false}, {"012345678901234567890", 5, false}};
    for (const auto &c : cases) {
        bool isAddress = true;
        int loginType = 0;
        int port = 80;
        QString unused;
        Widget_Device_Add::setTARVOdevLoginType(isAddress, loginType, port, unused, QString::fromLatin1(c.id));
        EXPECT_EQ(loginType, c.loginType) << c.id;
        EXPECT_EQ(isAddress, c.isAddress) << c.id;
        EXPECT_EQ(port, 80);
    }
}

class DeviceAddDialogTest : public DevicePageTest
{
protected:
    void SetUp() override
    {
        DevicePageTest::SetUp();
        gate = addDevice(500, 50, QStringLiteral("gate"));
        gate->Address = QStringLiteral("10.0.0.5");
        gate->Port = 9000;
        auto *p2p = addDevice(501, 51, QStringLiteral("yard"));
        p2p->P2PID = QStringLiteral("NIB0001");
        p2p->LoginType = 5;
    }
    static void fill(Widget_Device_Add &d, const QString &name, int loginType, const QString &address,
                     const QString &port, const QString &user, const QString &password)
    {
        d.nameEdit()->setText(name);
        d.loginTypeBox()->setCurrentIndex(loginType);
        d.addressEdit()->setText(address);
        d.portEdit()->setText(port);
        d.userEdit()->setText(user);
        d.passwordEdit()->setText(password);
    }
    NumberedTexts texts;
    DeviceIteminfo *gate = nullptr;
};

TEST_F(DeviceAddDialogTest, ChecksRefuseInOrderAndLeaveTheRecord)
{
    const QString longUser(33, QLatin1Char('u'));
    const QString longPassword(17, QChar(0xE9));  // 17 characters, 34 UTF-8 bytes
    const struct
    {
        const char *name;
        int loginType;
        QString address, port, user, password;
        QString message;
        int field;  // 0 name, 1 address, 2 user, 3 password, -1 toast
    } cases[] = {
        {"", 0, "10.0.0.9", "9000", "admin", "", NumberedTexts::text(590), 0},
        {"door", 0, "", "9000", "admin", "", NumberedTexts::text(591), 1},
        {"door", 0, "10.0.0.9", "9000", "", "", NumberedTexts::text(593), 2},
        {"door", 0, "10.0.0.9", "9000", longUser, "", BvEquipmentTable::credentialError(longUser, QString()), 2},
        {"door", 0, "10.0.0.9", "9000", "admin", longPassword,
         BvPasswordRules::message(BvPasswordRules::Verdict::TooLong, 0), 3},
        {"do'or", 0, "10.0.0.9", "9000", "admin", "", NumberedTexts::text(594), -1},
        {"gate", 0, "10.0.0.9", "9000", "admin", "", NumberedTexts::text(595), 0},
        {"door", 0, "10.0.0.5", "9000", "admin", "", "gate" + NumberedTexts::text(596), 1},
        {"door", 1, " NIB0001 ", "", "admin", "", "yard" + NumberedTexts::text(596), 1},
    };
    for (const auto &c : cases) {
        Widget_Device_Add d(nullptr);
        d.show();
        fill(d, QString::fromUtf8(c.name), c.loginType, c.address, c.port, c.user, c.password);
        messages.clear();
        QSignalSpy done(&d, &Widget_Device_Add::doneRequest);
        d.addButton()->click();
        EXPECT_EQ(done.count(), 0) << c.name;
        EXPECT_EQ(d.lastMessage(), c.message) << c.name;
        QWidget *fields[] = {d.nameEdit(), d.addressEdit(), d.userEdit(), d.passwordEdit()};
        if (c.field >= 0) {
            EXPECT_EQ(d.focusWidget(), fields[c.field]) << c.name;
        } else {
            EXPECT_EQ(messages, QStringList{c.message});
        }
        EXPECT_TRUE(d.target()->Name.isEmpty()) << "a refused check writes nothing";
    }
}

TEST_F(DeviceAddDialogTest, AcceptedInputFillsTheRecord)
{
    const QString password32(16, QChar(0xE9));  // exactly 32 UTF-8 bytes
    {
        // A P2P entry with a full stop is an address login; an empty port is 0; a name that
        // only differs in case from another device's is free.
        Widget_Device_Add d(nullptr);
        fill(d, "GATE", 1, " 10.0.0.9 ", "", "admin", password32);
        ASSERT_TRUE(d.checkInput()) << d.lastMessage().toStdString();
        DeviceIteminfo *r = d.target();
        EXPECT_EQ(r->LoginType, 0);
        EXPECT_EQ(r->Address, QStringLiteral("10.0.0.9"));
        EXPECT_EQ(r->Port, 0);
        EXPECT_EQ(r->Password, password32);
        EXPECT_FALSE(r->bP2P);
    }
    {
        Widget_Device_Add d(nullptr);
        d.protocolBox()->setCurrentIndex(1);  // taken back to the own protocol by the P2P choice
        fill(d, "cam", 1, "sn0099", "", "admin", "pw");
        ASSERT_TRUE(d.checkInput()) << d.lastMessage().toStdString();
        DeviceIteminfo *r = d.target();
        EXPECT_EQ(r->LoginType, 1);
        EXPECT_EQ(r->P2PID, QStringLiteral("sn0099"));
        EXPECT_TRUE(r->Address.isEmpty());
        EXPECT_EQ(r->FactoryType, 0);
        EXPECT_TRUE(r->bP2P);
        QList<int> results;
        QObject *record = nullptr;
        QObject::connect(&d, &Widget_Device_Add::doneRequest, [&](int r, QObject *o) {
            results << r;
            record = o;
        });
        d.addButton()->click();
        EXPECT_EQ(results, QList<int>{1});
        EXPECT_EQ(record, r);
        delete record;  // the caller owns the accepted record
    }
}

TEST_F(DeviceAddDialogTest, EditingReplacesTheStoredPasswordAndCountsTheLockDown)
{
    gate->Password = QStringLiteral("secret");
    gate->User = QStringLiteral("admin");
    gate->m_nLoginStatus = 12;
    gate->m_strLoginLimitCount = QStringLiteral("5");
    gate->m_strLockTimes = QStringLiteral("2");
    Widget_Device_Add d(gate);
    d.show();
    EXPECT_EQ(d.addressEdit()->text(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(d.addressLabel()->text(), NumberedTexts::text(582)) << "edited by address";
    EXPECT_EQ(d.portLabel()->text(), NumberedTexts::text(1909));
    EXPECT_TRUE(d.statusLabel()->text().isEmpty()) << "empty until the first tick";
    EXPECT_TRUE(bvtest::waitUntil([&] { return gate->m_strLockTimes == QStringLiteral("0"); }, 5000));
    EXPECT_TRUE(d.statusLabel()->text().startsWith(NumberedTexts::text(1302)));

    // One typed character replaces the stored password; a deletion empties it.
    QTest::keyClick(d.passwordEdit(), Qt::Key_End);
    QTest::keyClick(d.passwordEdit(), Qt::Key_X);
    EXPECT_EQ(d.passwordEdit()->text(), QStringLiteral("x"));
    Widget_Device_Add again(gate);
    again.show();
    QTest::keyClick(again.passwordEdit(), Qt::Key_End);
    QTest::keyClick(again.passwordEdit(), Qt::Key_Backspace);
    EXPECT_TRUE(again.passwordEdit()->text().isEmpty());
    // Typed in the middle of the hidden password, or over all of it selected: only what was typed.
    for (bool all : {false, true}) {
        Widget_Device_Add typed(gate);
        typed.show();
        all ? typed.passwordEdit()->selectAll() : typed.passwordEdit()->setCursorPosition(3);
        QTest::keyClicks(typed.passwordEdit(), QStringLiteral("new-pass-9"));
        EXPECT_EQ(typed.passwordEdit()->text(), QStringLiteral("new-pass-9")) << (all ? "all selected" : "middle");
    }

    // Tab in the user name field lands in the password field.
    again.userEdit()->setFocus();
    QTest::keyClick(again.userEdit(), Qt::Key_Tab);
    EXPECT_EQ(again.focusWidget(), again.passwordEdit());

    // A cancelled edit leaves the device as it was.
    again.nameEdit()->setText(QStringLiteral("renamed"));
    QList<int> results;
    QObject::connect(&again, &Widget_Device_Add::doneRequest, [&](int r, QObject *) { results << r; });
    again.Canceladd();
    EXPECT_EQ(results, QList<int>{-1});
    EXPECT_EQ(gate->Name, QStringLiteral("gate"));
    EXPECT_EQ(gate->Password, QStringLiteral("secret"));
}

TEST_F(DeviceAddDialogTest, FoundDevicePrefillsTheForm)
{
    BvEquipment found;
    found.m_devName = QStringLiteral("nvr");
    found.m_ip = QStringLiteral("10.1.1.1");
    found.m_webPort = 80;
    found.m_mediaPort = 9000;
    {
        Widget_Device_Add d(nullptr);
        EXPECT_EQ(d.addressLabel()->text(), NumberedTexts::text(582)) << "a new device's label";
        d.setCurbaseDevice(&found);  // no answer to the HTTP probe, no P2P ID
        EXPECT_EQ(d.nameEdit()->text(), QStringLiteral("nvr"));
        EXPECT_EQ(d.addressEdit()->text(), QStringLiteral("10.1.1.1"));
        EXPECT_TRUE(d.addressEdit()->isReadOnly());
        EXPECT_EQ(d.portEdit()->text(), QStringLiteral("9000"));
        EXPECT_FALSE(d.loginTypeBox()->isEnabled());
    }
    found.m_flag = 1;  // answered the probe: its web port
    found.m_p2pId = QStringLiteral("sn0042");
    Widget_Device_Add d(nullptr);
    d.setCurbaseDevice(&found);
    EXPECT_EQ(d.portEdit()->text(), QStringLiteral("80"));
    ASSERT_TRUE(d.loginTypeBox()->isEnabled());
    d.loginTypeBox()->setCurrentIndex(1);
    EXPECT_EQ(d.addressEdit()->text(), QStringLiteral("sn0042"));
    EXPECT_EQ(d.addressLabel()->text(), NumberedTexts::text(597));
    EXPECT_FALSE(d.protocolBox()->isEnabled());
    d.loginTypeBox()->setCurrentIndex(0);
    EXPECT_EQ(d.addressEdit()->text(), QStringLiteral("10.1.1.1"));
    EXPECT_EQ(d.addressLabel()->text(), NumberedTexts::text(582));
    EXPECT_TRUE(d.protocolBox()->isEnabled());
}
