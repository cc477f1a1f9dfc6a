// The switch settings dialog's requests and reply dispatch, and the port tables' batch rules and
// value shifts, as tables; the header's arrows and menus offscreen.
#include "switches/config/BvPortSwControlHeaderView.h"
#include "switches/config/SwitchPortModels.h"
#include "switches/config/SwitchPortPages.h"
#include "switches/config/SwitchSettingRequests.h"
#include "switches/config/bvRemoteConfigModel.h"
#include "switches/config/bvRemoteSwitchSettingButton.h"
#include "switches/config/bvSwitchBtn.h"

#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "common/ThemeStyleSheet.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QJsonArray>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace SwitchSettings;

// Pins each request index to its path and its time limit in seconds. The upload, 155, has 120
// seconds because it carries the whole firmware; the others have 20.
TEST(SwitchConfigTables, RequestsByIndex)
{
    const struct
    {
        int index;
        const char *path;
        int timeout;
    } rows[] = {
        {146, "/API/switch/SystemConfig/User/Get", 20},           {147, "/API/switch/SystemConfig/User/Set", 20},
        {148, "/API/switch/SystemConfig/General/Get", 20},        {149, "/API/switch/SystemConfig/General/Set", 20},
        {150, "/API/switch/portConfig/info/Get", 20},             {151, "/API/switch/portConfig/info/Set", 20},
        {152, "/API/switch/Maintenance/Reset/Set", 20},           {153, "/API/switch/Maintenance/DeviceReboot/Set", 20},
        {154, "/API/switch/Maintenance/SystemUpgrade/Token", 20}, {155, "/API/switch/Maintenance/SystemUpgrade/Upgrade", 120},
        {156, "/API/switch/Maintenance/Log/Search", 20},          {157, "/API/switch/NetworkConfig/NetBase/Get", 20},
        {158, "/API/switch/NetworkConfig/NetBase/Set", 20},       {160, "/API/switch/Maintenance/Log/Token", 20},
        {161, "/API/switch/Maintenance/Log/Download", 20},        {167, "/API/AccountRules/Get", 20},
        {179, "/API/Maintenance/TransKey/Get", 20},
    };
    for (const auto &r : rows) {
        const Request *q = request(r.index);
        // Stops the test on a missing entry, because the next lines read through the pointer.
        ASSERT_TRUE(q) << r.index;
        EXPECT_STREQ(q->path, r.path);
        EXPECT_EQ(q->timeoutSec, r.timeout) << r.index;
    }
    // 159 and 162 are gaps inside the run of indexes, the rest lie outside it or between other
    // entries. An unknown index must give null, not a neighbouring request.
    for (int none : {145, 159, 162, 166, 181})
        EXPECT_EQ(request(none), nullptr) << none;
    // These group numbers are not the item types that the simulator tests press: here 2 loads the
    // user settings and 5 the network, while in the dialog's list 2 opens the network page and 5
    // the user page.
    EXPECT_EQ(groupLoad(1), (QList<int>{148, 150}));
    EXPECT_EQ(groupLoad(2), (QList<int>{146}));
    EXPECT_EQ(groupLoad(5), (QList<int>{157}));
    for (int k : {6, 7, 8})
        EXPECT_EQ(groupLoad(k), (QList<int>{150}));
    for (int k : {0, 3, 4, 9})
        EXPECT_TRUE(groupLoad(k).isEmpty());
}

// Checks replyAction() without a network: a request index and a reply go in, and out come the
// effect on the pages, the toast and whether a running upgrade ends. The table has accepted
// answers first, then refusals, time-outs and refusals that arrive with status 200.
TEST(SwitchConfigTables, ReplyDispatchByStatusAndErrorCode)
{
    // The refusals without a text of their own are said in the client's words.
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    const QString saved = "Saved successfully!", restored = "Restore system default parameters successfully!";
    const struct
    {
        int index;
        // A default-built QJsonValue is null and means the reply has no status member at all,
        // which is a different case from a status of 0.
        QJsonValue status;
        const char *code;  // null: no member
        Effect effect;
        QString toast;
        // True when the upgrade sequence has to end. In these rows that is so for failures of 154
        // and 155, and not for the other requests.
        bool stop;
        int pending = -1;  // the protected request a transfer key serves
    } rows[] = {
        {146, 200, nullptr, Effect::UserInfo, "", false},
        {147, 200, nullptr, Effect::Saved, saved, false},
        {149, 200, nullptr, Effect::Saved, saved, false},
        {150, 200, nullptr, Effect::PortInfo, "", false},
        {151, 200, nullptr, Effect::Saved, "Confirm successfully!", false},
        {152, 200, nullptr, Effect::Saved, restored, false},
        {153, 200, nullptr, Effect::None, "", false},
        {154, 200, nullptr, Effect::UpgradeToken, "", false},
        {155, 200, nullptr, Effect::UpgradeAccepted, "", false},
        {158, 200, nullptr, Effect::NetSaved, saved, false},
        {179, 200, nullptr, Effect::TransKey, "", false},
        {166, 200, nullptr, Effect::None, "", false},
        // refusals
        {149, 400, "no_permission", Effect::None, "No permission!", false},
        {151, 400, "farswitch_is_open", Effect::None,
         "The port has been opened for a long distance, and the rate modification failed!", false},
        {147, 400, "param_changed", Effect::UserChanged, saved, false},
        {152, 400, "param_changed", Effect::Saved, restored, false},
        {149, 400, "param_changed", Effect::None, "", false},
        {154, 400, "param_changed", Effect::None, "", true},
        {158, 400, "network_changed", Effect::None,
         "The device is offline, please re-modify the device information to log in!", false},
        {158, 400, "invalid_ip", Effect::None, "The switch refused to save the network settings (invalid_ip).", false},
        {153, 400, "secondary_authentication_failed", Effect::None,
         "The switch refused to restart (secondary_authentication_failed).", false},
        {154, 400, "busy", Effect::None, "The switch refused to upgrade its firmware (busy).", true},
        {155, 400, "upgrade_refused", Effect::None, "The switch refused to upgrade its firmware (upgrade_refused).", true},
        {147, 400, "enc_password_iv_mismatch", Effect::None,
         "The switch refused to save the user settings (enc_password_iv_mismatch).", false},
        {156, 400, "invalid_param", Effect::None, "The switch refused to search its log (invalid_param).", false},
        {161, 400, "invalid_token", Effect::None, "The switch refused to export its log (invalid_token).", false},
        // the transfer key's refusal names the request it was for
        {179, 400, "busy", Effect::None, "The switch refused to restart (busy).", false, 153},
        {179, 400, "busy", Effect::None, "The switch refused to save the user settings (busy).", false, 147},
        {155, 0, nullptr, Effect::None, "", true},  // a time-out: nothing shown, the page released
        {155, QJsonValue(), nullptr, Effect::None, "", true},
        {158, 0, nullptr, Effect::None, "", false},
        // a refusal without a code still says what was refused
        {148, 500, "", Effect::None, "The switch refused to read the switch information.", false},
        {149, 401, nullptr, Effect::None, "The switch refused to save the switch information.", false},
        // a refusal inside a 200 answer is no success
        {152, 200, "secondary_authentication_failed", Effect::None,
         "The switch refused to restore the default settings (secondary_authentication_failed).", false},
    };
    for (const auto &r : rows) {
        // The member names, "htt_status" included, are the ones the dispatch reads, so they must
        // be kept letter for letter.
        QJsonObject reply{{"currentIndex", r.index}};
        if (!r.status.isNull())
            reply.insert("htt_status", r.status);
        // A null code leaves the member out, while an empty string is inserted as an empty code.
        // Both must give the sentence without brackets, as the rows for 148 and 149 show.
        if (r.code) {
            reply.insert("error_code", QString::fromLatin1(r.code));
            // Builds a refusal inside a 200 answer: the status says success while the code and
            // "failed" say otherwise, and the dispatch must believe the latter.
            if (r.status.toInt() == 200)
                reply.insert("result", "failed");
        }
        const ReplyAction a = replyAction(r.index, reply, r.pending);
        // Compared as int so that a mismatch prints numbers.
        EXPECT_EQ(int(a.effect), int(r.effect)) << r.index << " " << (r.code ? r.code : "-");
        EXPECT_EQ(a.toast, r.toast) << r.index << " " << (r.code ? r.code : "-");
        EXPECT_EQ(a.stopUpgrade, r.stop) << r.index << " " << (r.code ? r.code : "-");
        // A refusal is drawn as a failure; "param_changed" is the switch's success.
        if (!r.toast.isEmpty()) {
            // Index 147 with status 400 and "param_changed" counts as success; index 152 with
            // status 200 and a refusal code does not. Rows without a toast are skipped, as there
            // is nothing to draw.
            const bool success = (r.status.toInt() == 200 && !r.code) || (r.code && QString::fromLatin1(r.code) == "param_changed");
            EXPECT_EQ(a.failure, !success) << r.index;
        }
    }
    // This test has no fixture, so it has to unload the table it loaded itself.
    UnInitXmlLanguage();
}

TEST(SwitchConfigTables, TransKeyBodiesAndMaintenanceRules)
{
    // Lists the key types a transfer-key request asks for on behalf of the given operation.
    const auto types = [](int op) { return transKeyBody(op)["data"].toObject()["type"].toArray(); };
    // Changing the password needs the public key as well as the salt. Reset, restart and upgrade
    // only prove the current password, so the salt is enough for them.
    EXPECT_EQ(types(147), (QJsonArray{"base_salt", "base_x_public"}));
    for (int op : {152, 153, 154})
        EXPECT_EQ(types(op), QJsonArray{"base_salt"});
    EXPECT_EQ(transKeyBody(153)["version"].toString(), "1.0");

    // The length is given explicitly as two bytes. The head must always have 1024 entries: a
    // shorter file is filled up with zeros, a longer one is cut. Byte 0xff must come out as 255,
    // so the bytes are read as unsigned, not as -1.
    const QJsonArray shortHead = upgradeHead(QByteArray("\x01\xff", 2));
    ASSERT_EQ(shortHead.size(), 1024);
    EXPECT_EQ(shortHead[0].toInt(), 1);
    EXPECT_EQ(shortHead[1].toInt(), 255);
    EXPECT_EQ(shortHead[2].toInt(), 0);
    EXPECT_EQ(upgradeHead(QByteArray(4096, '\x80')).size(), 1024);

    EXPECT_EQ(logDownloadBody("ab12"), QByteArray("x-download-token:ab12"));
    const struct
    {
        // The name is cut at its first dot and gets ".txt", so "log.2026.01.txt" becomes
        // "log.txt". Dots in the directory part do not count, and a name that begins with a dot
        // keeps nothing but the extension.
        const char *chosen, *written;
    } files[] = {{"/tmp/a.b/switch.log", "/tmp/a.b/switch.txt"},
                 {"/tmp/a.b/switch", "/tmp/a.b/switch.txt"},
                 {"/tmp/x/log.2026.01.txt", "/tmp/x/log.txt"},
                 {"/tmp/x/.hidden", "/tmp/x/.txt"}};
    for (const auto &f : files)
        EXPECT_EQ(logFilePath(f.chosen), QString::fromLatin1(f.written)) << f.chosen;
}

TEST(SwitchConfigTables, SaltCipherNeedsAUsableSalt)
{
    // The four members are the type, the salt as Base64 of 32 bytes, the sequence number 5 and the
    // round count 10000.
    KeyEntry salt{"base_salt", QString::fromLatin1(QByteArray(32, '\x07').toBase64()), 5, 10000};
    // Base64 of 32 bytes is 44 characters long, so the result has one length for a password of one
    // character and for one of 200.
    for (const QString &pwd : {QString("a"), QString(200, QChar('p'))})
        EXPECT_EQ(saltCipher(salt, pwd).size(), 44);
    // A copy with a 16-byte salt: it decodes well but is too short, and the answer must be an
    // empty string instead of a weaker cipher.
    KeyEntry shortSalt = salt;
    shortSalt.key = QString::fromLatin1(QByteArray(16, '\x07').toBase64());
    EXPECT_TRUE(saltCipher(shortSalt, "a").isEmpty());
    // The switch's count is taken as given from one round up to the cap.
    const struct
    {
        // Values outside the range, such as 0, -5 and one above a million, must yield an empty
        // string. They are not raised or lowered to the nearest allowed count.
        int rounds;
        const char *cipher;
    } counts[] = {{1, "Gy/UOvJ5lYyzGArhC41Gz4TOStk0y7Cbc9UR5Cn1OxU="},
                  {1000, "EXhmxUurDwYwQYb5rLvjgR0E1QTolVn+VPfQcQB7bLE="},
                  {0, ""},
                  {-5, ""},
                  {1000001, ""}};
    for (const auto &c : counts) {
        // Works on a copy, so the salt keeps its ten thousand rounds for the check after the loop.
        KeyEntry e = salt;
        e.iter = c.rounds;
        EXPECT_EQ(saltCipher(e, "a"), QString::fromLatin1(c.cipher)) << c.rounds;
    }
    // The sequence number travels with the proof, and must be the one that came with the salt.
    EXPECT_EQ(secondaryAuthentication(salt, "a")["seq"].toInt(), 5);
}

namespace {

// Wraps the ports the way the switch's answer does, as data.port.
QJsonObject portReply(const QJsonArray &ports) { return QJsonObject{{"data", QJsonObject{{"port", ports}}}}; }

// The one flag sets both "port_switch" and "poe_switch", while "far_switch" stays false. That
// difference lets a test tell which member a page has read.
QJsonObject port(int index, const char *category, int rate, int bandwidth, bool on = false)
{
    return QJsonObject{{"index", index},       {"port_name", QStringLiteral("Port%1").arg(index)},
                       {"port_category", category}, {"port_rate", rate},
                       {"bandwidth", bandwidth}, {"port_duplex", 1},
                       {"flow_ctrl", false},   {"port_switch", on},
                       {"poe_switch", on},     {"far_switch", false}};
}

}  // namespace

// The choices and batch entries are compared by their displayed texts, so the language table must
// be loaded before a model is used.
class PortTables : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }
    static void TearDownTestSuite() { UnInitXmlLanguage(); }
};

// An uplink does not offer 10M, so its list of choices is one shorter than the switch's numbering.
// Reading takes one off its rate and saving adds it again; self-negotiation stays 0 both ways.
TEST_F(PortTables, ReadAndSaveShiftTheUplinkRate)
{
    const QJsonArray ports{port(1, "poe", 2, 100), port(2, "uplink", 3, 1000, true), port(3, "uplink", 2, 100),
                           port(4, "Uplink", 1, 100)};
    const QList<_DevPortInfo> read = readPortProperties(portReply(ports));
    ASSERT_EQ(read.size(), 4);
    // Port 2 is an uplink at 3, stored as 2; port 3 is one at 2, stored as 1. Port 1 is no uplink
    // and keeps its 2. Port 4 is spelled "Uplink", which does not count as one, so its 1 stays.
    const int stored[] = {2, 2, 1, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(read[i].rate, stored[i]) << i;
    const QJsonArray saved = portPropertiesBody(read)["data"].toObject()["port"].toArray();
    for (int i = 0; i < 4; ++i) {
        const QJsonObject o = saved[i].toObject();
        // After the round trip each rate must equal the one the switch sent, or a save without a
        // change would alter the port.
        EXPECT_EQ(o["port_rate"].toInt(), ports[i].toObject()["port_rate"].toInt()) << i;
        // QJsonObject returns its keys sorted, so the expected list is alphabetical. Name,
        // category, bandwidth and PoE are not sent back.
        EXPECT_EQ(o.keys(), (QStringList{"flow_ctrl", "index", "port_duplex", "port_rate", "port_switch"}));
    }
    bvPropertyConfigModel m;
    m.addPortInfo(read);
    // The bandwidth decides the last choice: an uplink of 1000 Mbit/s offers "1000M", one of 100
    // stops at "100M".
    EXPECT_EQ(m.getTextScope(1, 1), (QStringList{"Self-negotiation", "100M", "1000M"}));
    EXPECT_EQ(m.getTextScope(2, 1), (QStringList{"Self-negotiation", "100M"}));
    EXPECT_EQ(m.getTextScope(3, 1).size(), 3);  // "Uplink" is no uplink
    // There is no row 9; the switch column then answers with the ordinary pair, "off" at position
    // 0 and "on" at 1.
    EXPECT_EQ(m.getTextScope(9, 4), (QStringList{LoadStringFromID(1671), LoadStringFromID(1670)}));
}

TEST_F(PortTables, BatchChoicesReachTheRowsThatOfferThem)
{
    const QString on = LoadStringFromID(1670), off = LoadStringFromID(1671);
    // rows: a normal port, an uplink of 1000 Mbit/s, an uplink of 100 Mbit/s
    const QJsonArray ports{port(1, "poe", 0, 100, true), port(2, "uplink", 0, 1000, true), port(3, "uplink", 0, 100, true)};
    const struct
    {
        // The column the batch choice applies to: 1 is the rate, 3 the flow control, 4 the port
        // switch.
        int column;
        QString text;
        // Expected positions after the choice, not speeds. "100M" is position 2 for the normal
        // port but 1 for both uplinks, because they lack "10M"; "1000M" reaches the second row
        // alone. A row that does not offer the text keeps its value.
        int rate[3];
        bool flow[3];
        // Choosing "off" must leave the two uplinks on, since they do not offer it. Switching an
        // uplink off could cut the client off from the switch.
        bool sw[3];
    } rows[] = {
        {1, "10M", {1, 0, 0}, {false, false, false}, {true, true, true}},
        {1, "100M", {2, 1, 1}, {false, false, false}, {true, true, true}},
        {1, "1000M", {0, 2, 0}, {false, false, false}, {true, true, true}},
        {3, on, {0, 0, 0}, {true, true, true}, {true, true, true}},
        {4, off, {0, 0, 0}, {false, false, false}, {false, true, true}},
        {4, on, {0, 0, 0}, {false, false, false}, {true, true, true}},
        {1, "nonsense", {0, 0, 0}, {false, false, false}, {true, true, true}},
    };
    for (const auto &r : rows) {
        // A fresh model for every row, so no choice carries over into the next case.
        bvPropertyConfigModel m;
        m.addPortInfo(readPortProperties(portReply(ports)));
        // The model looks the text up in each port's own choices, so a text that none of them has
        // changes nothing.
        m.setBatchdropdown(r.column, r.text);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m.ports()[i].rate, r.rate[i]) << r.text.toStdString() << " row " << i;
            EXPECT_EQ(m.ports()[i].flowControl, r.flow[i]) << r.text.toStdString() << " row " << i;
            EXPECT_EQ(m.ports()[i].portSwitch, r.sw[i]) << r.text.toStdString() << " row " << i;
        }
    }
}

// For an uplink the switch column has a single choice, so position 0 means "on" there, while for
// other ports it means "off". Taking the position as the value itself would switch the uplink off.
TEST_F(PortTables, UplinkOnRoundTrip)
{
    bvPropertyConfigModel m;
    m.addPortInfo(readPortProperties(portReply({port(8, "uplink", 0, 1000, true)})));
    // The uplink's one choice is "on": its editor, its batch entry and its save all keep it on.
    EXPECT_EQ(m.data(m.index(0, 4), kPortValueRole).toInt(), 0);
    // Writes back the position just read, as an editor does when nothing was changed.
    m.setData(m.index(0, 4), 0, kPortValueRole);
    EXPECT_TRUE(m.ports()[0].portSwitch);
    m.setBatchdropdown(4, LoadStringFromID(1670));
    EXPECT_TRUE(portPropertiesBody(m.ports())["data"].toObject()["port"].toArray()[0].toObject()["port_switch"].toBool());
    // A position outside the choices (no current entry) keeps the value.
    m.setData(m.index(0, 1), 5, kPortValueRole);
    // A combo box reports -1 when it has no current entry; 5 lies beyond the three choices of this
    // port.
    m.setData(m.index(0, 1), -1, kPortValueRole);
    EXPECT_EQ(m.ports()[0].rate, 0);
}

TEST_F(PortTables, OnOffPagesListNonUplinkPortsOnly)
{
    // The third port is spelled in capitals, so it is listed like a normal one, and it has no
    // switch members, so it must read as off. The real uplink is left out.
    const QJsonArray ports{port(1, "poe", 0, 100, true), port(2, "uplink", 0, 1000, true),
                           QJsonObject{{"index", 3}, {"port_category", "UPLINK"}}};
    // Kind 1 is the PoE page, kind 2 the long-distance page; they share their model and functions
    // and differ in the JSON member they read and write.
    for (int kind : {1, 2}) {
        const QList<_DevLongDistanceInfo> read = readOnOffPorts(portReply(ports), kind);
        ASSERT_EQ(read.size(), 2);
        EXPECT_EQ(read[0].enabled, kind == 1);  // the PoE page reads "poe_switch", the other "far_switch"
        EXPECT_FALSE(read[1].enabled);
        bvPOEorLongDistanceConfigModel m(nullptr, kind);
        m.setdataInfo(read);
        // Both listed ports must end up on, whatever they were before, so the body shows that the
        // batch choice reached the second row too.
        m.setBatchdropdown(1, LoadStringFromID(1670));
        const QJsonArray body = onOffPortsBody(m.ports(), kind)["data"].toObject()["port"].toArray();
        ASSERT_EQ(body.size(), 2);
        // The saved entries carry the member of this kind and no name.
        for (const QJsonValue &v : body) {
            EXPECT_TRUE(v.toObject()[onOffMember(kind)].toBool());
            EXPECT_FALSE(v.toObject().contains("port_name"));
        }
    }
    // With an uplink as the sole port there is nothing to list, and the body holds an empty array.
    EXPECT_TRUE(onOffPortsBody(readOnOffPorts(portReply({port(2, "uplink", 0, 1000)}), 1), 1)["data"]
                    .toObject()["port"].toArray().isEmpty());
}

TEST_F(PortTables, ReloadShowsTheNewValuesInTheEditors)
{
    // A reload of the same rows keeps the open editors; a port of another kind gets new choices.
    const struct
    {
        const char *name;
        QJsonObject second;
        bool keepsEditor;
        int choices;
        // The second port arrives with rate 2 in both cases. As a normal port it shows position 2
        // of three choices; as an uplink of 100 Mbit/s it shows position 1 of two, because "10M"
        // is missing.
        int shown;
    } cases[] = {
        {"same rows", port(2, "poe", 2, 100), true, 3, 2},
        {"now an uplink", port(2, "uplink", 2, 100), false, 2, 1},
    };
    for (const auto &c : cases) {
        bvRemoteSwitchSettingAttriConfig page;
        page.setPortAttriconfiginfo(portReply({port(1, "poe", 0, 100), port(2, "poe", 1, 100)}));
        // Row 1 is the second port and column 1 the rate. The pointer is kept only to be compared
        // later.
        QWidget *before = page.table()->indexWidget(page.model()->index(1, 1));
        ASSERT_NE(before, nullptr) << c.name;
        page.setPortAttriconfiginfo(portReply({port(1, "poe", 0, 100), c.second}));
        // Qt removes a replaced cell editor through a deferred delete, which needs an event of its
        // own; sending those now clears old editors before the new one is looked up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *combo = qobject_cast<QComboBox *>(page.table()->indexWidget(page.model()->index(1, 1)));
        ASSERT_NE(combo, nullptr) << c.name;
        // The same pointer means the editor survived the reload, as it must when its choices are
        // unchanged, so a list the user has open is not closed.
        EXPECT_EQ(combo == before, c.keepsEditor) << c.name;
        EXPECT_EQ(combo->count(), c.choices) << c.name;
        EXPECT_EQ(combo->currentIndex(), c.shown) << c.name;
    }
    bvRemoteSwitchSettingPOEportConfig poe;
    poe.setPortPOEportConfiginfo(portReply({port(1, "poe", 0, 100, false)}));
    // The same port again, now with PoE on: the editor must follow the new value.
    poe.setPortPOEportConfiginfo(portReply({port(1, "poe", 0, 100, true)}));
    auto *combo = qobject_cast<QComboBox *>(poe.table()->indexWidget(poe.model()->index(0, 1)));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 1);
    // The save must agree with what the editor shows after the reload.
    EXPECT_TRUE(poe.getPOEportConfigSaveInfo()["data"].toObject()["port"].toArray()[0].toObject()["poe_switch"].toBool());
}

TEST_F(PortTables, HeaderOpensMenusFromArrowsOnly)
{
    QMenu *shown = nullptr;
    // The lambda below captures nothing, so it reaches the local variable through this static
    // pointer.
    static QMenu **slot = nullptr;
    slot = &shown;
    // Replaces the call that opens the menu. QMenu::exec() would run its own event loop and block
    // the test until someone chose an entry.
    BvPortSwControlHeaderView::s_showMenu = [](QMenu *menu, const QPoint &) { *slot = menu; };
    for (int kind : {0, 1, 2}) {
        QTableView view;
        bvPropertyConfigModel props;
        // The header and the model number the two on/off pages the other way round: header kind 1
        // goes with model kind 2, and 2 with 1.
        bvPOEorLongDistanceConfigModel onOff(nullptr, kind == 1 ? 2 : 1);
        auto *header = new BvPortSwControlHeaderView(kind, Qt::Horizontal);
        // The view becomes the header's parent and deletes it, so the plain new needs no delete
        // here.
        view.setHorizontalHeader(header);
        view.setModel(kind == 0 ? static_cast<QAbstractItemModel *>(&props) : &onOff);
        view.resize(900, 300);
        view.show();
        view.grab();  // paints the sections: the arrows are where they were drawn
        // The property page has menus on columns 1 to 4, the on/off pages one on column 1.
        ASSERT_EQ(header->menuCount(), kind == 0 ? 4 : 1);
        // Clears the last menu, sends a left press and returns the menu that it opened, or null.
        // The event goes to the viewport because that is where an item view gets its mouse events.
        const auto press = [&](const QPoint &p) {
            shown = nullptr;
            QMouseEvent e(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(header->viewport(), &e);
            return shown;
        };
        // Column 0 has no menu, so a press in it must open nothing.
        EXPECT_EQ(press(QPoint(header->sectionPosition(0) + 10, 5)), nullptr);
        for (int c = 1; c <= header->menuCount(); ++c) {
            const QRect arrow = header->arrowRect(c);
            ASSERT_FALSE(arrow.isEmpty()) << c;
            // Menus are counted from 0 and their columns from 1, hence the c - 1.
            EXPECT_EQ(press(arrow.center()), header->menu(c - 1)) << c;
            // Two pixels inside the same section but beside the arrow: the press must open no
            // menu.
            EXPECT_EQ(press(QPoint(header->sectionPosition(c) + 2, 5)), nullptr) << c;
        }
        int emitted = 0;
        QObject::connect(header, &BvPortSwControlHeaderView::ChangeSwStateSig, [&](int column, QString) {
            EXPECT_EQ(column, 1);
            ++emitted;
        });
        header->menu(0)->actions().first()->trigger();
        // The same entry is triggered twice and must be reported both times, so a user can apply
        // the same choice again after editing single rows.
        header->menu(0)->actions().first()->trigger();
        EXPECT_EQ(emitted, 2);
    }
    // The hook is static and would otherwise keep writing through the slot after this test has
    // ended.
    BvPortSwControlHeaderView::s_showMenu = [](QMenu *menu, const QPoint &p) { menu->exec(p); };
}

// The settings tree: three groups with their pages, one column, no header.
TEST(SwitchNavigation, SettingsTreeListsTheGroupsAndTheirPages)
{
    // The model is filled when it is built and needs no reply from a switch; the texts compared
    // below are its built-in ones.
    bvRemoteConfigModel m;
    ASSERT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.columnCount(), 1);
    EXPECT_FALSE(m.headerData(0, Qt::Horizontal).isValid());
    const struct
    {
        const char *group;
        QStringList pages;
    } groups[] = {{"System", {"Device Information", "User", "System Maintenance", "Log Query"}},
                  {"Internet", {"General"}},
                  {"Port Config", {"Property Configuration", "Long Distance Configuration", "POE Port Configuration"}}};
    int page = 0;
    for (int g = 0; g < 3; ++g) {
        const QModelIndex group = m.index(g, 0);
        EXPECT_EQ(m.data(group).toString(), groups[g].group);
        EXPECT_FALSE(m.parent(group).isValid());
        ASSERT_EQ(m.rowCount(group), groups[g].pages.size());
        for (int r = 0; r < m.rowCount(group); ++r) {
            const QModelIndex p = m.index(r, 0, group);
            EXPECT_EQ(m.data(p).toString(), groups[g].pages[r]);
            // A page must lead back to its group, and above a group comes the invalid root index;
            // tree views rely on both directions agreeing.
            EXPECT_EQ(m.parent(p), group);
            EXPECT_FALSE(m.data(p, Qt::DecorationRole).value<QIcon>().isNull());
            EXPECT_TRUE(m.data(p, Qt::ForegroundRole).isValid());
            EXPECT_FALSE(m.data(p, Qt::ToolTipRole).isValid());
            ++page;
        }
    }
    // Four, one and three pages.
    EXPECT_EQ(page, 8);
    // A row past the last group and a column past the first must give invalid indexes, and asking
    // for data with such an index must return nothing.
    EXPECT_FALSE(m.index(3, 0).isValid());
    EXPECT_FALSE(m.data(m.index(0, 1)).isValid());
}

// The picture button: its looks by style, hover only while off, clicks on a left press.
TEST(SwitchNavigation, PictureButtonLooksAndClicks)
{
    bvRemoteSwitchSettingButton b;
    // The same colours are checked twice, in the label's style sheet and in the widget's palette:
    // #b5cedc is 181, 206, 220, and #97b7c4 is 151, 183, 196. A change of colour has to be made in
    // both.
    const QString normal = "QWidget{background-color: #b5cedc;border-bottom:2px solid #9fc3d6;}";
    const QString high = "QWidget{background-color: #97b7c4;border-bottom:2px solid #0f4cb2;}";
    EXPECT_EQ(b.nameLabel()->styleSheet(), normal);
    EXPECT_EQ(b.palette().color(QPalette::Window), QColor(181, 206, 220));
    // Choosing a style alone must not highlight the button.
    b.setPicStyle(5);
    EXPECT_EQ(b.nameLabel()->styleSheet(), normal);
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(&b, &enter);
    EXPECT_EQ(b.nameLabel()->styleSheet(), high);
    // While the button is off, the highlight lasts just as long as the pointer is over it.
    QApplication::sendEvent(&b, &leave);
    EXPECT_EQ(b.nameLabel()->styleSheet(), normal);
    b.setStatus(true);
    // Now the button is on, and the same leave event must not take the highlight away.
    QApplication::sendEvent(&b, &leave);
    EXPECT_EQ(b.nameLabel()->styleSheet(), high);
    EXPECT_EQ(b.palette().color(QPalette::Window), QColor(151, 183, 196));
    b.setInit("Switch/remotegroup", "Ports");
    EXPECT_EQ(b.nameLabel()->text(), "Ports");
    QSignalSpy clicks(&b, &bvRemoteSwitchSettingButton::clicked);
    // The events are sent straight to the button, so no window or real pointer is needed. The
    // click is counted on the press; no release is sent.
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &right);
    EXPECT_EQ(clicks.count(), 0);
    QMouseEvent left(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &left);
    EXPECT_EQ(clicks.count(), 1);
}

// Under the theme a settings tab is a transparent strip with a 2-pixel line at its foot: light
// blue, blue while it is the chosen tab; its name is bold 12-pixel text.
TEST(SwitchNavigation, TheTabsLineMarksTheChosenTabAndItsNameIsBold)
{
    // The theme's rules apply while this object lives, so it comes first and outlasts the widgets
    // below.
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    QWidget holder;
    auto *layout = new QVBoxLayout(&holder);
    auto *tab = new bvSwitchBtn(&holder);
    tab->setName(QStringLiteral("General"));
    layout->addWidget(tab);
    holder.resize(200, 80);
    holder.show();
    // Lets the layout and the style sheet take effect before sizes and fonts are read.
    QApplication::processEvents();
    EXPECT_GE(tab->width(), 120);
    EXPECT_GE(tab->height(), 36);
    // The label is found by its object name, so renaming it breaks this lookup.
    auto *label = tab->findChild<QLabel *>(QStringLiteral("m_pLabName"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->font().pixelSize(), 12);

    // A point in the layout's margin, outside the tab, gives the plain background colour to
    // compare with.
    const QColor page = holder.grab().toImage().pixelColor(2, 2);
    const struct
    {
        // The sequence ends with an unchosen tab again, so the blue line must also go back to
        // light blue and not just appear.
        bool chosen;
        QColor line;
    } cases[] = {{false, QColor(0x9f, 0xc3, 0xd6)}, {true, QColor(0x33, 0x6e, 0xd3)}, {false, QColor(0x9f, 0xc3, 0xd6)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        tab->setSelectedEx(c.chosen, false);
        // The holder is grabbed at the tab's place instead of the tab itself, so that whatever
        // shows through the transparent strip is in the picture.
        const QImage shot = holder.grab(tab->geometry()).toImage();
        // The last two pixel rows are the line. The row above them, checked next, must already
        // show the background, which fixes the thickness at exactly two.
        for (int y : {shot.height() - 1, shot.height() - 2})
            EXPECT_EQ(shot.pixelColor(shot.width() / 2, y), c.line) << y;
        EXPECT_EQ(shot.pixelColor(1, shot.height() - 3), page) << "no border or face above the line";
        EXPECT_EQ(shot.pixelColor(1, 1), page);
    }
}
