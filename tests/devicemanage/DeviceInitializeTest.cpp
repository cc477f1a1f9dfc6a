// The activation / address form alone: what Save refuses with which toast, what it writes into
// the found-device record, and the two modes.
#include "Toast.h"
#include "common/TestSupport.h"

#include "base/XmlLanguage.h"
#include "devicemanage/widget_Device_Initialize.h"
#include "widgets/inputs/Widget_CipherStrength.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The password rules decide the refusal cases: 8 to 16 characters from two classes. "abcd1234" has
// 8 characters, letters and digits, and passes; "abcdefgh" is long enough but has letters alone.
DevinceInfo record(bool activated, bool wired = true)
{
    DevinceInfo d;
    d.activated = activated;
    d.wiredConnected = wired;
    d.ip = "192.168.1.10";
    d.netmask = "255.255.255.0";
    d.gateway = "192.168.1.1";
    d.pwdMinLength = 8;
    d.pwdMaxLength = 16;
    d.pwdClassCount = 2;
    d.pwdClasses = QStringList{"alpha", "digit"};
    return d;
}

// One form on a record, with its accepted state followed.
struct Form
{
    // The form works on this copy through a pointer, so a test reads here what Save wrote. It is
    // declared before the form and so outlives it.
    DevinceInfo rec;
    widget_Device_Initialize w;
    bool accepted = false;
    explicit Form(const DevinceInfo &r) : rec(r)
    {
        w.setCurNet(&rec);
        if (!rec.wiredConnected)
            w.noIswireConnect();
        if (rec.activated)
            w.modifyNet();
        // Result 1 alone counts as accepted; any other result sets the flag back to false.
        QObject::connect(&w, &Widget_DialogBase::doneRequest, [this](int r, QObject *) { accepted = r == 1; });
    }
    // The address fields and the switch are touched only with net true. An empty gw gives a form
    // that lacks just its gateway.
    void fill(const QString &pw, const QString &confirm, bool net = false, const QString &gw = "10.0.0.1")
    {
        w.m_pLinePassword->setText(pw);
        w.m_pLineConfirm->setText(confirm);
        if (net) {
            w.m_pWidswitch->setBtnStatus(true);
            w.m_pLineIp->setText("10.0.0.9");
            w.m_pLineMask->setText("255.0.0.0");
            w.m_pLineGateway->setText(gw);
        }
    }
    QString save()
    {
        // An empty toast goes first, so that a text left by an earlier save is not taken for the
        // answer to this one.
        Msg() << QString();
        w.m_pBtnModify->click();
        return lastToast();
    }
};

class DeviceInitialize : public ::testing::Test
{
protected:
    // The expected texts, literal or by ID, are those of this language file, so it must be loaded
    // before a case table is built.
    static void SetUpTestSuite() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }
    static void TearDownTestSuite() { UnInitXmlLanguage(); }
};

TEST_F(DeviceInitialize, SaveRefusals)
{
    // A refusal row breaks the rule it is named for. The first row leaves both passwords empty and
    // expects the password's toast, which shows that this check comes before the confirmation's.
    struct Case
    {
        const char *name;
        bool activated;
        QString password, confirm;
        bool net;
        QString gateway;
        QString toast;  // empty: accepted
    } cases[] = {
        {"empty password", false, "", "", false, "", "User name,password cannot be empty"},
        {"empty confirmation", false, "abcd1234", "", false, "", "confirm password cannot be empty"},
        {"case differs", false, "abcd1234", "ABCD1234", false, "", "Password and confirm password must be the same"},
        {"too short", false, "abc1", "abc1", false, "", LoadStringFromID(1888).arg(8).arg(16)},
        {"one class", false, "abcdefgh", "abcdefgh", false, "", LoadStringFromID(1891).arg(2).arg(2)},
        {"empty gateway", false, "abcd1234", "abcd1234", true, "", "Ip,mask,gateway cannot be empty"},
        {"activation", false, "abcd1234", "abcd1234", false, "", ""},
        {"change skips confirmation and rules", true, "x", "", true, "10.0.0.1", ""},
    };
    for (const auto &c : cases) {
        Form f(record(c.activated));
        f.fill(c.password, c.confirm, c.net, c.gateway);
        const QString toast = f.save();
        EXPECT_EQ(f.accepted, c.toast.isEmpty()) << c.name;
        if (!c.toast.isEmpty()) {
            EXPECT_EQ(toast, c.toast) << c.name;
            EXPECT_EQ(f.rec.ip, "192.168.1.10") << c.name << ": nothing written on refusal";
        }
    }
}

TEST_F(DeviceInitialize, AddressWrittenOnlyWithTheSwitchOn)
{
    Form off(record(false));
    off.fill("abcd1234", "abcd1234");
    // setText works on a disabled field too, so an address can be present although the switch is
    // off.
    off.w.m_pLineIp->setText("10.1.1.1");
    off.save();
    // A refused save would leave the address unchanged as well, so the next check means something
    // only after acceptance.
    ASSERT_TRUE(off.accepted);
    EXPECT_EQ(off.rec.ip, "192.168.1.10");

    Form on(record(false));
    on.fill("abcd1234", "abcd1234", true);
    on.save();
    ASSERT_TRUE(on.accepted);
    EXPECT_EQ(on.rec.ip, "10.0.0.9");
    EXPECT_EQ(on.rec.netmask, "255.0.0.0");
    EXPECT_EQ(on.rec.gateway, "10.0.0.1");
    QString user, pw;
    DevinceInfo *rec = nullptr;
    bool changeNet = false;
    // The record comes back as the pointer given to setCurNet, not as a copy. The user name was
    // never filled in by the test; it is the form's own.
    on.w.GetParamInfo(user, pw, rec, changeNet);
    EXPECT_EQ(user, "admin");
    EXPECT_EQ(pw, "abcd1234");
    EXPECT_EQ(rec, &on.rec);
    EXPECT_TRUE(changeNet);
}

TEST_F(DeviceInitialize, ModesAndTheSwitch)
{
    Form act(record(false));
    const QList<QWidget *> net{act.w.m_pLabIp, act.w.m_pLineIp, act.w.m_pLabMask,
                               act.w.m_pLineMask, act.w.m_pLabGateway, act.w.m_pLineGateway};
    for (QWidget *x : net)
        EXPECT_FALSE(x->isEnabled());
    // The second true shows that the fields can be enabled again after they were disabled.
    for (bool on : {true, false, true}) {
        act.w.m_pWidswitch->setBtnStatus(on);
        // The test emits the signal itself, after setting the state, so a handler finds the button
        // and the argument in agreement.
        emit act.w.m_pWidswitch->statusChange(on);
        for (QWidget *x : net)
            EXPECT_EQ(x->isEnabled(), on);
    }
    EXPECT_EQ(act.w.m_pLabPassword->text(), "Password");
    EXPECT_EQ(act.w.m_pLineUser->text(), "admin");
    EXPECT_TRUE(act.w.m_pLineUser->isReadOnly());
    EXPECT_TRUE(act.w.m_pLinePassword->toolTip().contains('\n'));
    // The part before the first line break is exactly 40 characters long, which pins where the tip
    // is wrapped.
    EXPECT_EQ(act.w.m_pLinePassword->toolTip().section('\n', 0, 0).length(), 40);
    EXPECT_EQ(act.w.m_pLinePassword->toolTip(), act.w.m_pLineConfirm->toolTip());

    // Without a wired connection, in change mode: rows hidden, switch on, fields still required.
    Form change(record(true, false));
    EXPECT_EQ(change.w.m_pLabPassword->text(), "Confirm Pwd");
    EXPECT_TRUE(change.w.m_pWidswitch->getBtnStatus());
    // The form is never shown, so isVisible would be false for every child; isVisibleTo tells
    // whether the row itself was hidden.
    EXPECT_FALSE(change.w.m_pLineIp->isVisibleTo(&change.w));
    EXPECT_FALSE(change.w.m_pLineConfirm->isVisibleTo(&change.w));
    // With a password present, the empty gateway is what is left to refuse.
    change.w.m_pLinePassword->setText("current");
    change.w.m_pLineGateway->clear();
    EXPECT_EQ(change.save(), "Ip,mask,gateway cannot be empty");
    EXPECT_FALSE(change.accepted);
}

TEST_F(DeviceInitialize, StrengthMeterFollowsTheNewPasswordAndIsHiddenForANetworkChange)
{
    Form act(record(false));
    EXPECT_TRUE(act.w.m_pWidStrength->isVisibleTo(&act.w));
    // Both passwords have 8 characters; the upper-case letters alone lift the first to Strong. The
    // empty one comes last, so the meter must also fall back from Medium.
    for (const auto &c : {std::make_pair("abcDEF12", Widget_CipherStrength::Strong),
                          std::make_pair("abcdef12", Widget_CipherStrength::Medium),
                          std::make_pair("", Widget_CipherStrength::None)}) {
        act.w.m_pLinePassword->setText(c.first);
        EXPECT_EQ(act.w.m_pWidStrength->level(), c.second) << c.first;
    }
    // The record is wired, so it is the change mode that hides the meter.
    Form change(record(true));
    EXPECT_FALSE(change.w.m_pWidStrength->isVisibleTo(&change.w));
}

}  // namespace
