// The batch upgrade of the devices behind a switch's ports. Tables: the state texts, types,
// header state, version update, port editing, check presses and the progress bar of the
// upgrade table; the address clean-up, file type and status maps of the sessions. Against the
// simulator in switch mode with its cameras behind the ports and the P2P agent beside it:
// the list from the switch's port status and the topology's records, the agent's SDK port,
// one batch over HTTP (done, refused, vanished) and through the SDK, a device that wants its
// password in the clear, and a close while an upgrade runs.
#include "switches/SwitchPages.h"
#include "switches/TopologyRecords.h"
#include "switches/config/bvDevicedetails.h"
#include "switches/upgrade/BvDevUpgradeModel.h"
#include "switches/upgrade/BvDevUpgradeWidget.h"
#include "switches/upgrade/BvSubDevInfo.h"

#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "devices/DeviceHttpClient.h"
#include "devices/DeviceIteminfo.h"
#include "tree/BvEquipmentHeadView.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"

#include "net/DevSim.h"

#include "BvNet/BvNet.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A firmware file's bytes: a pattern the device's digest can be held against.
QByteArray firmwareBytes(int size)
{
    QByteArray bytes(size, '\0');
    // The byte at i is the low byte of i * 7, so i = 37 gives 259 & 0xFF = 3. The pattern repeats
    // after 256 bytes, and at the largest size used here, 16 MiB, the product still fits an int.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7) & 0xFF);
    return bytes;
}

// A failed open and a short write both come back as false. The QFile closes when it leaves scope,
// so callers should hand the path on only after the return.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Builds the toast list expected from a press that answers once per checked row: repeated(3, text)
// stands for three rows giving the same message. With n = 0 the list is empty.
QStringList repeated(int n, const QString &text)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << text;
    return out;
}

// Gives an empty string while there is no popup or label, so a missing toast shows up as a failed
// comparison instead of a null access.
QString upgradeToast()
{
    Widget_Popup *p = Msg().toastPopup();
    return p && p->textLabel() ? p->textLabel()->text() : QString();
}

// The record is made with new and handed to a model through SetSubDevList. The tests keep the bare
// pointer so they can change fields without going through the model's setData.
BvSubDevInfo *row(const QString &ip, int type = kTopoIpc, const QString &mac = QString())
{
    auto *d = new BvSubDevInfo;
    d->m_ip = ip;
    d->m_type = type;
    d->m_mac = mac;
    return d;
}

}  // namespace

// The texts are compared through LoadStringFromID, so the language file has to be loaded before
// the first test; once for the suite is enough, as no test here changes it.
class SwitchUpgradeTable : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }
    static void TearDownTestSuite() { UnInitXmlLanguage(); }
};

TEST_F(SwitchUpgradeTable, StateTextsTypesAndProgressRole)
{
    BvDevUpgradeModel model;
    BvSubDevInfo *d = row("10.0.0.1");
    model.SetSubDevList({d});
    // Each state number is paired with the id of its text. State 6 expects an empty string because
    // the delegate draws a bar there. 18, 19 and -1 share one text, which covers values outside
    // the known range on both sides.
    const struct {
        int state;
        int textId;  // -1: no text (the bar)
    } states[] = {{0, 2003}, {1, 47},    {2, 2001},  {3, 2002},  {4, 1962},  {5, 2005},  {6, -1},
                  {7, 2006}, {8, 2020},  {9, 2022},  {10, 2023}, {11, 2024}, {12, 2025}, {13, 2026},
                  {14, 2027}, {15, 2028}, {16, 2029}, {17, 2030}, {18, 294},  {19, 294},  {-1, 294}};
    for (const auto &s : states) {
        // The field is written directly and no signal follows, so the check relies on data()
        // reading the record at each call, not on a cached text.
        d->m_status = s.state;
        const QString shown = model.data(model.index(0, 7)).toString();
        EXPECT_EQ(shown, s.textId < 0 ? QString() : LoadStringFromID(s.textId)) << s.state;
    }
    // The progress role is valid only for an upgrading row with progress above 0: 0 gives an
    // invalid value, 57 gives 57. Once the state is Completed the role is invalid again although
    // m_progress still holds 57.
    d->m_status = BvSubDevInfo::Upgrading;
    d->m_progress = 0;
    EXPECT_FALSE(model.data(model.index(0, 7), BvDevUpgradeModel::kProgressRole).isValid());
    d->m_progress = 57;
    EXPECT_EQ(model.data(model.index(0, 7), BvDevUpgradeModel::kProgressRole).toInt(), 57);
    d->m_status = BvSubDevInfo::Completed;
    EXPECT_FALSE(model.data(model.index(0, 7), BvDevUpgradeModel::kProgressRole).isValid());

    for (const auto &t : {std::make_pair(2, "NVR"), std::make_pair(3, "DVR"), std::make_pair(4, "IPC"),
                          std::make_pair(0, "Unknown"), std::make_pair(5, "Unknown")})
        EXPECT_EQ(BvDevUpgradeModel::getDevTypeName(quint64(t.first)), QLatin1String(t.second));
    // Column 0 carries the check box and column 6 the editable port. An invalid index must yield
    // no flags at all, not those of some default column.
    EXPECT_EQ(model.columnCount(), 8);
    EXPECT_TRUE(model.flags(model.index(0, 6)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 5)) & Qt::ItemIsEditable);
    EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
}

TEST_F(SwitchUpgradeTable, HeaderStateSelectionPortEditAndVersions)
{
    BvDevUpgradeModel model;
    // Each emitted header state is collected, and takeLast() reads the newest. The values follow
    // Qt::CheckState: 0 for no row checked or an empty list, 1 for some, 2 for all.
    QList<int> header;
    QObject::connect(&model, &BvDevUpgradeModel::checkStateToHeaderView, [&](int s) { header << s; });
    model.SetSubDevList({});
    EXPECT_EQ(header.takeLast(), 0);

    BvSubDevInfo *a = row("10.0.0.1", kTopoIpc, "aa-00");
    BvSubDevInfo *b = row("10.0.0.2", kTopoNvr, "bb-00");
    b->m_version = "V1.0";
    model.SetSubDevList({a, b});
    EXPECT_EQ(header.takeLast(), 0);
    EXPECT_TRUE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(header.takeLast(), 1);
    EXPECT_EQ(model.getSelSubDev(), QList<BvSubDevInfo *>{b});
    // A click in the header reaches every row: with b already checked, this checks a too, so the
    // header goes from 1 to 2 and the selection lists both in row order.
    model.onCheckStateChange(Qt::Checked);
    EXPECT_EQ(header.takeLast(), 2);
    EXPECT_EQ(model.getSelSubDev(), (QList<BvSubDevInfo *>{a, b}));
    // Writing the field bypasses setData, so analyseDataChange() has to be called for the header
    // to be worked out again. One partial and one checked row give 1.
    a->m_checkState = Qt::PartiallyChecked;  // not selected
    model.analyseDataChange();
    EXPECT_EQ(header.takeLast(), 1);
    EXPECT_EQ(model.getSelSubDev(), QList<BvSubDevInfo *>{b});
    model.onCheckStateChange(Qt::Unchecked);
    EXPECT_EQ(header.takeLast(), 0);

    // Letters in the port field store 0; the edit is no data change.
    EXPECT_FALSE(model.setData(model.index(0, 6), "80a", Qt::EditRole));
    EXPECT_EQ(a->m_port, 0);
    // A numeric text is stored as a number and read back through the same edit role. The return
    // value is left unchecked here, since the edit above already shows that false does not mean
    // nothing was stored.
    model.setData(model.index(0, 6), "34567", Qt::EditRole);
    EXPECT_EQ(model.data(model.index(0, 6), Qt::EditRole).toInt(), 34567);

    // The port entry wins over the other entry of the same MAC; an unknown MAC keeps its version.
    const QJsonObject reply{{"data", QJsonObject{
        {"other_dev", QJsonArray{QJsonObject{{"dev_mac", "aa:00"}, {"dev_ver", "V0.9"}}}},
        {"port_dev", QJsonArray{QJsonObject{{"dev_mac", "aa:00"}, {"dev_ver", "V2.1"}},
                                QJsonObject{{"dev_mac", "cc:00"}, {"dev_ver", "V3"}}}}}}};
    // The reply writes MACs with ":" while the rows hold "-", so "aa:00" has to find the row
    // "aa-00". The reply's "cc:00" matches no row and changes nothing.
    model.UpdateVersion(reply);
    EXPECT_EQ(a->m_version, "V2.1");
    EXPECT_EQ(b->m_version, "V1.0");
}

TEST_F(SwitchUpgradeTable, CheckPressesToggleOnlyOnTheIndicator)
{
    BvDevUpgradeModel model;
    BvSubDevInfo *a = row("10.0.0.1");
    model.SetSubDevList({a});
    QTableView view;
    BvDevUpgradeDelegate delegate;
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.resize(600, 200);
    view.show();
    // The option is built by hand because CheckEvent is called directly, without the view
    // preparing it. Its rectangle must be the cell's real one, or the presses would be measured
    // against the wrong place.
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.widget = &view;
    option.rect = view.visualRect(model.index(0, 0));
    // The style reports an indicator rectangle only for an item that has a check indicator, so the
    // feature is set on a copy. CheckEvent still receives the plain option.
    QStyleOptionViewItem prepared(option);
    prepared.features |= QStyleOptionViewItem::HasCheckIndicator;
    prepared.checkState = Qt::Unchecked;
    const QRect box = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &prepared, &view);
    ASSERT_TRUE(box.isValid());
    auto press = [&](QEvent::Type type, Qt::MouseButton button, QPoint at) {
        QMouseEvent e(type, at, button, button, Qt::NoModifier);
        return delegate.CheckEvent(&e, option, model.index(0, 0), &model);
    };
    // before and after are Qt::CheckState values: a press on the box turns 0 into 2, 2 into 0, and
    // a partial 1 into 2. The last three rows each spoil one condition, namely position, button or
    // event type, and must leave the state alone.
    const struct {
        int before;
        QEvent::Type type;
        Qt::MouseButton button;
        bool inBox;
        int after;
    } cases[] = {
        {0, QEvent::MouseButtonPress, Qt::LeftButton, true, 2},
        {2, QEvent::MouseButtonPress, Qt::LeftButton, true, 0},
        {1, QEvent::MouseButtonPress, Qt::LeftButton, true, 2},
        {0, QEvent::MouseButtonPress, Qt::LeftButton, false, 0},
        {0, QEvent::MouseButtonPress, Qt::RightButton, true, 0},
        {0, QEvent::MouseButtonRelease, Qt::LeftButton, true, 0},
    };
    for (const auto &c : cases) {
        a->m_checkState = c.before;
        // The miss lies 40 pixels beyond the cell's right edge but at the height of the box, so
        // the horizontal position alone decides.
        const QPoint at = c.inBox ? box.center() : QPoint(option.rect.right() + 40, box.center().y());
        // The return value must say whether the press was used: 1 to 2 expects true, while the
        // right button, 0 to 0, expects false.
        EXPECT_EQ(press(c.type, c.button, at), c.before != c.after);
        EXPECT_EQ(a->m_checkState, c.after) << c.before << ' ' << c.type << ' ' << c.button << ' ' << c.inBox;
    }
}

TEST_F(SwitchUpgradeTable, ProgressBarIsDrawnAtItsShare)
{
    // The frame sits 8 pixels inside the cell: 216 - 16 = 200 wide and 40 - 16 = 24 high. At 57
    // percent the fill is 200 * 57 / 100 = 114 wide, so it ends at x = 122.
    const QRect cell(0, 0, 216, 40);
    EXPECT_EQ(BvDevUpgradeDelegate::barFrame(cell), QRectF(8, 8, 200, 24));
    EXPECT_EQ(BvDevUpgradeDelegate::barFill(cell, 57), QRectF(8, 8, 114, 24));

    BvDevUpgradeModel model;
    BvSubDevInfo *a = row("10.0.0.1");
    a->m_status = BvSubDevInfo::Upgrading;
    a->m_progress = 57;
    model.SetSubDevList({a});
    BvDevUpgradeDelegate delegate;
    QImage img(cell.size(), QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    QStyleOptionViewItem option;
    option.rect = cell;
    delegate.paint(&p, option, model.index(0, 7));
    // Painting has to be finished before the pixels are read. x = 20 lies in the fill (8 to 122),
    // x = 200 past it but inside the frame, which ends at 208, and (4, 4) in the margin.
    p.end();
    EXPECT_EQ(img.pixelColor(20, 12), QColor(0, 255, 51)) << "inside the green part";
    EXPECT_EQ(img.pixelColor(200, 12), QColor(189, 189, 189)) << "beyond it, the grey frame";
    EXPECT_EQ(img.pixelColor(4, 4), QColor(Qt::black)) << "outside the frame";
}

TEST_F(SwitchUpgradeTable, AddressesFileTypesAndStatusMaps)
{
    // Leading zeros are dropped from each part of a valid address. Whatever is not one, such as a
    // part of 256, a host name or an empty string, comes back unchanged.
    for (const auto &c : {std::make_pair("192.168.001.010", "192.168.1.10"), std::make_pair("10.0.0.1", "10.0.0.1"),
                          std::make_pair("256.1.1.1", "256.1.1.1"), std::make_pair("camera.local", "camera.local"),
                          std::make_pair("", "")})
        EXPECT_EQ(BvDevUpgradeWidget::getRealIp(c.first), QLatin1String(c.second)) << c.first;

    // An absent or empty array gives "srp6". With words present, the second one separates the
    // cases: 256 and 257 give "srp6", while 0 or no second word gives "normal". A third word of 0
    // changes nothing.
    const struct {
        QJsonValue words;
        const char *type;
    } files[] = {{QJsonArray{}, "srp6"}, {QJsonValue(), "srp6"}, {QJsonArray{5}, "normal"},
                 {QJsonArray{5, 256}, "srp6"}, {QJsonArray{5, 0}, "normal"}, {QJsonArray{5, 257, 0}, "srp6"}};
    for (const auto &f : files) {
        QJsonObject reply;
        // A null entry leaves the key out of the reply altogether, which makes it a different case
        // from the empty array.
        if (!f.words.isUndefined() && !f.words.isNull())
            reply.insert("ControlBitArray", f.words);
        EXPECT_EQ(BvSubDevInfo::fileTypeOf(reply), QLatin1String(f.type));
    }

    // Texts that end an upload map to a row state. Those sent while it is still going on map to
    // -1, so they must not be stored as a state.
    const struct {
        const char *text;
        int status;
    } sdk[] = {{"upgrade ok", 5}, {"version same", 14}, {"upgrade close", 15}, {"read file error", 10},
               {"invalid file", 13}, {"version error", 16}, {"language error", 17}, {"user interface", 8},
               {"unknown error", 18}, {"upgrading", -1}, {"write flash progress", -1}, {"percent", -1}};
    for (const auto &s : sdk)
        EXPECT_EQ(BvSubDevInfo::uploadStatusOf(s.text), s.status) << s.text;
    // A code outside the table, and an empty one, fall back to 7, the general failure. The same
    // cause shares its state with the SDK's texts, for example 10 for a file that cannot be read.
    const struct {
        const char *code;
        int status;
    } http[] = {{"in_user_interface", 8}, {"lack_memory", 9}, {"file_error", 10}, {"no_need_upgrade", 11},
                {"size_error", 12}, {"file_invalid", 13}, {"secondary_authentication_failed", 7}, {"", 7}};
    for (const auto &h : http)
        EXPECT_EQ(BvSubDevInfo::httpErrorStatusOf(h.code), h.status) << h.code;
}

// The switch in simulator mode with its devices behind ports 3 to 6 (an NVR and three cameras
// of this process), the P2P agent beside it knowing their SDK ports.
class SwitchUpgradeSim : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        BvNetInit();
    }
    static void TearDownTestSuite() { UnInitXmlLanguage(); }

    void SetUp() override
    {
        // These accessors return references to process-wide settings, so an assignment here
        // reaches every session made later. TearDown() puts the two times back.
        BvSubDevInfo::progressStepMs() = 20;
        BvSubDevInfo::loginTimeoutMs() = 15000;
        // Toasts of the sessions are collected in a list, which lets a test count one message per
        // row; the popup would show just the last. The chooser hook replaces the file dialog with
        // the path in chosen.
        BvSubDevInfo::toast() = [this](const QString &t) { toasts << t; };
        BvDevUpgradeWidget::chooseFile() = [this] { return chosen; };
        ASSERT_TRUE(dir.isValid());
        firmware = dir.path() + "/fw.bin";
        // 300 * 1024 = 307200 bytes, the size the batch test looks for in the simulator's log next
        // to this digest.
        const QByteArray bytes = firmwareBytes(300 * 1024);
        ASSERT_TRUE(writeFile(firmware, bytes));
        digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }
    void TearDown() override
    {
        // The dialog goes first, while the device it points to and the hook that captures this
        // fixture are still there.
        widget.reset();
        bvDevicedetails::portPeers() = nullptr;
        BvSubDevInfo::progressStepMs() = 700;
        BvSubDevInfo::loginTimeoutMs() = 20000;
        BvSubDevInfo::agentBaseUrl() = QStringLiteral("http://127.0.0.1:59528");
        // Pins are kept per address and port. A later test's simulator may be given the same
        // loopback port with another certificate, which would then be held against the old pin.
        for (const QString &peer : pinned)
            DeviceCertPins::instance().forget(peer);
    }

    // The simulator, the agent (each device: its web port leads to `sdk ? its private port :
    // its HTTPS side`), the switch's device object and the topology's records of its ports.
    void start(const QStringList &extra, bool sdkForNvr = true)
    {
        // HTTPS port 0 leaves the choice to the system, so tests do not collide on a fixed number;
        // the real port is read from the simulator's output below.
        ASSERT_TRUE(sim.start(QStringList{"--devices", "5", "--switch", "--topology", "gen:1x8", "--http-api", "on",
                                          "--https-port", "0", "--port-reboot-wait", "1"} + extra));
        // The ports of the four devices are known only from these log lines, so the agent's
        // arguments cannot be built before all four have appeared.
        ASSERT_TRUE(bvtest::waitUntil([&] { return sim.count("port-device") >= 4; }, 10000));
        static const QRegularExpression first("devsim https on 127\\.0\\.0\\.1:(\\d+)");
        static const QRegularExpression dev("EVENT port-device index=(\\d+) ip=\\S+ web=(\\d+) media=(\\d+)");
        QStringList args{"--port", "{port}"};
        for (const QString &l : sim.lines()) {
            if (first.match(l).hasMatch())
                switchPort = first.match(l).captured(1).toInt();
            const QRegularExpressionMatch m = dev.match(l);
            if (!m.hasMatch())
                continue;
            const int index = m.captured(1).toInt();
            web[index] = m.captured(2).toInt();
            pinned << QStringLiteral("127.0.0.1:%1").arg(web[index]);
            // Device 1, the NVR, is announced with its media port, which leads the upgrade through
            // the SDK. The cameras are announced with their own web port and so stay on HTTP.
            const int sdkPort = index == 1 && sdkForNvr ? m.captured(3).toInt() : web[index];
            sdkPorts[index] = sdkPort;
            args << "--media" << QStringLiteral("127.0.0.1:%1=%2").arg(web[index]).arg(sdkPort);
        }
        ASSERT_EQ(web.size(), 4);
        const quint16 agentPort = agent.startOnFreePort(bvtest::runDir() + "/RaZ2ARarive", args);
        ASSERT_NE(agentPort, 0);
        BvSubDevInfo::agentBaseUrl() = QStringLiteral("http://127.0.0.1:%1").arg(agentPort);

        // The address, port and HTTPS flag are set before CreateConnection(). ChannelNum is 8 to
        // match the eight ports of the generated topology and the count the portPeers hook
        // compares.
        device.ID = 7;
        device.DevType = 7;
        device.m_strHttpIp = device.Address = "127.0.0.1";
        device.m_HttpPort = switchPort;
        device.m_IsHttps = 1;
        device.ChannelNum = 8;
        device.CreateConnection();
        pinned << QStringLiteral("127.0.0.1:%1").arg(switchPort);
        // The login comes before the other requests because post() takes its session from the
        // first reply; the two calls below are sent with that cookie and token.
        ASSERT_TRUE(webLogin());
        const QJsonObject info = post("/API/Login/DeviceInfo/Get").value("data").toObject();
        device.m_strMac = info.value("mac_addr").toString().replace(':', '-');
        const BvSwitchAnswer answer = BvTopologyRead::answer(post("/API/switch/broadcast/Get"));
        // Only a port with exactly one device behind it gets a record. A port where the switch
        // sees several has no single peer and is left out.
        for (auto it = answer.ports.constBegin(); it != answer.ports.constEnd(); ++it)
            if (it.value().size() == 1)
                ports.insert(it.key(), it.value().first());
        ASSERT_FALSE(ports.isEmpty());
        // The records are handed out for this switch's MAC and port count alone; any other
        // question gets an empty map. The MAC is compared in its "-" form, which is why it was
        // converted above.
        bvDevicedetails::portPeers() = [this](const QString &mac, int count) {
            return mac == device.m_strMac && count == 8 ? ports : QMap<int, _PortdevInfo>();
        };
    }

    // Sends "{}" and waits in an event loop for up to 10 seconds. A timeout, or a body that is not
    // a JSON object, gives an empty object, so callers see missing fields and no separate error.
    QJsonObject post(const QString &path)
    {
        QNetworkAccessManager nam;
        QNetworkRequest req(QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(switchPort).arg(path)));
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);  // the test's own requests
        req.setSslConfiguration(tls);
        if (!cookie.isEmpty()) {
            req.setRawHeader("Cookie", cookie.toLatin1());
            req.setRawHeader("X-csrftoken", token.toLatin1());
        }
        QNetworkReply *reply = nam.post(req, "{}");
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 10000))
            return {};
        // The first reply supplies the session. The cookie is cut at the first ";", so "a=b;
        // Path=/" is kept as "a=b", the form a request sends back.
        if (cookie.isEmpty()) {
            cookie = QString::fromLatin1(reply->rawHeader("Set-Cookie")).section(';', 0, 0);
            token = QString::fromLatin1(reply->rawHeader("X-csrftoken"));
        }
        const QJsonObject out = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return out;
    }
    // The device object gets the same cookie and token as the test's own requests, so both act in
    // one session. A reply without a token counts as a failed login.
    bool webLogin()
    {
        post("/API/Web/Login");
        device.m_strCookie = cookie;
        device.m_Httptoken = token;
        return !token.isEmpty();
    }

    // The dialog, its list built and the agent's ports taken.
    void open()
    {
        // start() must have run before, since the dialog draws on the hooks, the agent's address
        // and the session set there. It can be called again for a second dialog once the first is
        // gone.
        widget = std::make_unique<BvDevUpgradeWidget>(&device);
        ASSERT_TRUE(bvtest::waitUntil([&] { return ofSim(1) && ofSim(2) && ofSim(3) && ofSim(4); }, 15000));
        // The agent's answers: the NVR's private port, the cameras' HTTPS sides.
        ASSERT_TRUE(bvtest::waitUntil([&] { return ofSim(1)->m_port == sdkPorts.value(1); }, 5000));
        for (int i = 2; i <= 4; ++i)
            EXPECT_EQ(ofSim(i)->m_port, web.value(i)) << i;
    }
    // The row of the simulated device of that index (ports 3 to 6 of the switch).
    BvSubDevInfo *ofSim(int index) const
    {
        // Looks through the current rows at each call, so no pointer is kept across a rebuilt
        // list. Device 1 is on switch port 3 and device 4 on port 6, hence index + 2. Without a
        // dialog or a matching row the result is null.
        if (!widget)
            return nullptr;
        for (BvSubDevInfo *d : widget->model()->rows())
            if (d->m_switchPort == index + 2 && d->m_ip == QLatin1String("127.0.0.1"))
                return d;
        return nullptr;
    }
    // Writes the check state straight into the records, so no header signal follows. The rows must
    // exist, as open() makes sure; a null from ofSim() is not tested for.
    void check(std::initializer_list<int> indexes)
    {
        for (int i : indexes)
            ofSim(i)->m_checkState = Qt::Checked;
    }
    void startBatch(const QString &password = "123456")
    {
        // chosen has to be set before SetUpgradPath(), which asks the chooser hook for the path.
        // The click comes last, when file, user and password are all in place.
        chosen = firmware;
        widget->SetUpgradPath();
        widget->userEdit()->setText("admin");
        widget->passwordEdit()->setText(password);
        widget->upgradeButton()->click();
    }
    // Waits until none of the given rows is running, whatever the outcome; the tests check the
    // states afterwards. A row that is missing counts as not settled yet.
    bool settles(std::initializer_list<int> indexes, int ms = 30000)
    {
        return bvtest::waitUntil([&] {
            for (int i : indexes)
                if (!ofSim(i) || ofSim(i)->isRunning())
                    return false;
            return true;
        }, ms);
    }

    // Members are destroyed in reverse order: the dialog before the device it points to, and both
    // before the agent and the simulator they talk to.
    bvtest::DevSim sim;
    bvtest::HelperProcess agent;
    DeviceIteminfo device;
    std::unique_ptr<BvDevUpgradeWidget> widget;
    QMap<int, _PortdevInfo> ports;
    // Both maps are keyed by the simulated device's index, 1 to 4, whereas ports above is keyed by
    // the switch's port number.
    QMap<int, int> web, sdkPorts;
    QStringList pinned, toasts;
    QString cookie, token, chosen, firmware;
    QByteArray digest;
    QTemporaryDir dir;
    int switchPort = 0;
};

TEST_F(SwitchUpgradeSim, ListsThePortDevicesWithTheAgentsPortsAndTheSwitchsVersions)
{
    start({});
    open();
    // Rows in port order; switches, unmanaged and other makers' devices are left out.
    QList<int> switchPorts;
    for (BvSubDevInfo *d : widget->model()->rows()) {
        switchPorts << d->m_switchPort;
        EXPECT_TRUE(d->m_type == kTopoIpc || d->m_type == kTopoNvr || d->m_type == kTopoDvr) << d->m_switchPort;
    }
    EXPECT_TRUE(std::is_sorted(switchPorts.begin(), switchPorts.end()));
    EXPECT_FALSE(switchPorts.contains(1)) << "the port towards another switch";
    EXPECT_EQ(ofSim(1)->m_type, kTopoNvr);
    EXPECT_EQ(widget->model()->data(widget->model()->index(widget->model()->rows().indexOf(ofSim(1)), 4)).toString(), "NVR");
    EXPECT_EQ(ofSim(2)->m_version, "V1.2");
    // Refresh is locked until the answer or 30 ms, and the answer's versions are shown.
    widget->refreshButton()->click();
    // This has to be read straight after the click, before the event loop runs again; the wait
    // below runs it and would let the button be released.
    EXPECT_FALSE(widget->refreshButton()->isEnabled());
    EXPECT_TRUE(bvtest::waitUntil([&] { return widget->refreshButton()->isEnabled(); }, 1000));
}

TEST_F(SwitchUpgradeSim, OneBatchCompletesIsRefusedOrLosesItsDeviceAndNothingStartsOnBadInput)
{
    // Three outcomes in one batch: device 2 completes, device 3 refuses the token, and device 4
    // drops the connection during the upload. One row's failure must not stop the others.
    start({"--port-upgrade-refuse", "3=no_need_upgrade", "--port-upgrade-drop", "4"});
    open();
    // Nothing starts on incomplete input; each gap says so, in this order.
    widget->userEdit()->setText("admin");
    widget->upgradeButton()->click();
    EXPECT_EQ(upgradeToast(), LoadStringFromID(2007)) << "no row checked";
    check({2, 3, 4});
    widget->upgradeButton()->click();
    EXPECT_EQ(upgradeToast(), LoadStringFromID(1993)) << "no file";
    // An empty path from the chooser stands for a cancelled dialog; it gives its own message and
    // leaves the path field empty.
    chosen.clear();
    widget->SetUpgradPath();
    EXPECT_EQ(upgradeToast(), LoadStringFromID(1816)) << "chooser cancelled";
    EXPECT_TRUE(widget->pathEdit()->text().isEmpty());
    // Choosing a path does not open the file. It is read when the batch starts, and only after the
    // password check, so the missing file is reported last and with the same text as no file.
    chosen = dir.path() + "/gone.bin";
    widget->SetUpgradPath();
    widget->upgradeButton()->click();
    EXPECT_EQ(upgradeToast(), LoadStringFromID(1823)) << "no password";
    widget->passwordEdit()->setText("123456");
    widget->upgradeButton()->click();
    EXPECT_EQ(upgradeToast(), LoadStringFromID(1993)) << "a file that is not there";
    EXPECT_TRUE(widget->fileBytes().isEmpty());
    // The refused presses must leave no trace on either side: the row has not left its first state
    // and the simulator was never asked for a token.
    EXPECT_EQ(ofSim(2)->m_status, BvSubDevInfo::NotStarted);
    EXPECT_EQ(sim.count("port-upgrade-token"), 0);

    startBatch();
    // A second press while they log in starts nothing more.
    toasts.clear();
    // The three rows are still logging in, as no event loop has run since the first press. Each
    // answers with a toast of its own, hence three equal texts.
    widget->upgradeButton()->click();
    EXPECT_EQ(toasts, repeated(3, LoadStringFromID(1995)));
    // One copy of the file for the batch.
    EXPECT_EQ(ofSim(2)->m_fileBytes.constData(), widget->fileBytes().constData());
    EXPECT_EQ(ofSim(4)->m_fileBytes.constData(), widget->fileBytes().constData());
    // Upgrading is a passing state, so it is caught here, before settles() waits it out. A row in
    // it must already show progress above 0, or the bar would have nothing to draw.
    ASSERT_TRUE(bvtest::waitUntil([&] { return ofSim(2)->m_status == BvSubDevInfo::Upgrading; }, 20000));
    EXPECT_GT(ofSim(2)->m_progress, 0);
    ASSERT_TRUE(settles({2, 3, 4}));
    EXPECT_EQ(ofSim(2)->m_status, BvSubDevInfo::Completed);
    EXPECT_EQ(ofSim(2)->m_progress, 100);
    EXPECT_EQ(ofSim(3)->m_status, BvSubDevInfo::NoNeed);
    EXPECT_EQ(ofSim(4)->m_status, BvSubDevInfo::Failed);
    EXPECT_EQ(widget->model()->data(widget->model()->index(widget->model()->rows().indexOf(ofSim(4)), 7)).toString(),
              LoadStringFromID(2006));
    // Size and digest are those the device worked out from what it received, so a match shows that
    // the file arrived whole and just once.
    EXPECT_EQ(sim.count("port-upgrade", "index=2 bytes=307200 sha256=" + QString::fromLatin1(digest) + " ok=1"), 1);
    EXPECT_EQ(sim.count("port-upgrade", "index=4"), 1);
    EXPECT_EQ(sim.count("port-upgrade", "ok=dropped"), 1);
    // Device 3 refuses at the token, which comes before any file data; its state is therefore
    // reached without an upload.
    EXPECT_EQ(sim.count("port-upgrade-token", "index=3 ok=refused"), 1);
    // The restart after the upgrade ("close" of the login) leaves the result shown.
    QTest::qWait(1500);
    EXPECT_EQ(ofSim(2)->m_status, BvSubDevInfo::Completed);
    // The switch's answer now reports the new version.
    widget->refreshButton()->click();
    EXPECT_TRUE(bvtest::waitUntil([&] { return ofSim(2)->m_version == "V2.0.2"; }, 5000));
}

// What a device answers to the token becomes the row's state: three refusals in one batch.
struct Refusals
{
    // Entry i belongs to device i + 2 in both arrays, so codes[0] is what device 2 answers and
    // states[0] is what its row must show.
    const char *codes[3];  // devices 2, 3, 4
    int states[3];
};

// WithParamInterface is used because SwitchUpgradeSim already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class SwitchUpgradeRefusals : public SwitchUpgradeSim, public ::testing::WithParamInterface<Refusals>
{
};

TEST_P(SwitchUpgradeRefusals, ShowTheirStates)
{
    const Refusals &r = GetParam();
    QStringList refuse;
    // Builds one option pair per device, for i = 0 "--port-upgrade-refuse" with "2=" and the first
    // code.
    for (int i = 0; i < 3; ++i)
        refuse << "--port-upgrade-refuse" << QStringLiteral("%1=%2").arg(i + 2).arg(QLatin1String(r.codes[i]));
    start(refuse);
    open();
    check({2, 3, 4});
    startBatch();
    ASSERT_TRUE(settles({2, 3, 4}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ofSim(i + 2)->m_status, r.states[i]) << r.codes[i];
        EXPECT_EQ(widget->model()->data(widget->model()->index(widget->model()->rows().indexOf(ofSim(i + 2)), 7)).toString(),
                  BvDevUpgradeModel::stateText(r.states[i]));
    }
    EXPECT_EQ(sim.count("port-upgrade", "ok=1"), 0);
}

// Two batches of three cover six codes. The last one is unknown on purpose and must end in 7, the
// general failure.
INSTANTIATE_TEST_SUITE_P(Codes, SwitchUpgradeRefusals,
                         ::testing::Values(Refusals{{"in_user_interface", "lack_memory", "file_error"}, {8, 9, 10}},
                                           Refusals{{"size_error", "file_invalid", "not_a_known_code"}, {12, 13, 7}}));

TEST_F(SwitchUpgradeSim, WithoutAnHttpLoginTheSdkUpgradesAndAWrongPasswordFailsTheLogin)
{
    start({"--upgrade-flash-delay", "0", "--port-srp6-upgrade"});
    open();
    check({1});
    // The wrong password has to end in LoginFailed and not in the general failure, with no login
    // left running on the row.
    startBatch("wrong-one");
    ASSERT_TRUE(settles({1}, 30000));
    EXPECT_EQ(ofSim(1)->m_status, BvSubDevInfo::LoginFailed);
    EXPECT_FALSE(ofSim(1)->hasDevice() && ofSim(1)->loggingIn());

    // The row is still checked, so the same record goes through a second batch. A failed login
    // must not block it from starting again.
    startBatch();
    ASSERT_TRUE(settles({1}, 30000));
    EXPECT_EQ(ofSim(1)->m_httpScheme, 2);
    EXPECT_EQ(ofSim(1)->m_status, BvSubDevInfo::Completed);
    EXPECT_EQ(ofSim(1)->m_progress, 100);
    // No token event in either batch: the NVR's upgrade went through its private port, not over
    // HTTP.
    EXPECT_EQ(sim.count("port-upgrade-token"), 0);
}

TEST_F(SwitchUpgradeSim, APasswordIsNeverSentInTheClear)
{
    // A device that asks for the password without encryption is refused, with a message.
    start({"--password-enc", "0"});
    open();
    check({2});
    startBatch();
    ASSERT_TRUE(settles({2}, 30000));
    // The refusal ends as Failed, not LoginFailed, and the message names the device's address so
    // that the operator can tell which one of a batch it was. The missing token event shows that
    // the session stopped before the upgrade itself.
    EXPECT_EQ(ofSim(2)->m_status, BvSubDevInfo::Failed);
    ASSERT_FALSE(toasts.isEmpty());
    EXPECT_TRUE(toasts.last().contains("127.0.0.1")) << toasts.last().toStdString();
    EXPECT_EQ(sim.count("port-upgrade-token"), 0);
}

TEST_F(SwitchUpgradeSim, ClosingDuringAnUpgradeAsksAndTheAnswerDecides)
{
    // The hold keeps the devices busy with their uploads long enough for the second press, the
    // list request and the close to fall in the middle of them.
    start({"--port-upgrade-hold", "1.5"});
    open();
    check({2, 3});
    startBatch();
    ASSERT_TRUE(bvtest::waitUntil([&] { return ofSim(2)->m_status == BvSubDevInfo::Upgrading && ofSim(3)->m_status == BvSubDevInfo::Upgrading; }, 20000));
    // Pressed again while they upload: each says so; the rows keep the new file's fields.
    toasts.clear();
    widget->upgradeButton()->click();
    // Rows already uploading answer with another text than rows still logging in, which give 1995
    // in the batch test.
    EXPECT_EQ(toasts, repeated(2, LoadStringFromID(1994)));
    EXPECT_EQ(ofSim(2)->m_fileBytes.constData(), widget->fileBytes().constData());
    // A port-status answer while they upgrade keeps the rows.
    BvSubDevInfo *before = ofSim(2);
    widget->getAllPortDevList();
    QTest::qWait(300);
    // The same pointer means that the record was kept, not rebuilt with equal values; a session
    // still running on a replaced record would lose its row.
    EXPECT_EQ(ofSim(2), before);

    int asked = 0;
    switchUpgradeCloseQuestion() = [&](int running) {
        asked = running;
        return true;  // let them finish
    };
    // The question is asked before the dialog is destroyed, because on "let them finish" the
    // running records must pass to BvSubDevKeeper while they still exist.
    closeSwitchUpgrade(widget.get());
    widget.reset();
    EXPECT_EQ(asked, 2);
    // Both records outlive the dialog. From here ofSim() gives null, so the end is watched through
    // the simulator's log and the keeper's count falling from 2 to 0.
    EXPECT_EQ(BvSubDevKeeper::count(), 2);
    EXPECT_TRUE(bvtest::waitUntil([&] { return sim.count("port-upgrade", "ok=1") == 2 && BvSubDevKeeper::count() == 0; }, 30000));

    // Answered "stop": the dialog's records go with it and nothing more is uploaded. The file
    // is far larger than the sockets' buffers, which would otherwise take a whole small file
    // during the device's hold and deliver it after the close.
    firmware = dir.path() + "/fw-large.bin";
    ASSERT_TRUE(writeFile(firmware, firmwareBytes(16 * 1024 * 1024)));
    open();
    check({4});
    startBatch();
    // The close must come after the device has begun to take the upload; earlier there would be no
    // transfer to cut.
    ASSERT_TRUE(bvtest::waitUntil([&] { return sim.count("port-upgrade-hold", "index=4") == 1; }, 20000));
    switchUpgradeCloseQuestion() = [](int) { return false; };
    closeSwitchUpgrade(widget.get());
    widget.reset();
    // With the answer "stop" nothing is handed to the keeper, so its count is 0 right after the
    // dialog is gone.
    EXPECT_EQ(BvSubDevKeeper::count(), 0);
    EXPECT_TRUE(bvtest::waitUntil([&] { return sim.count("port-upgrade", "index=4") == 1; }, 5000));
    EXPECT_EQ(sim.count("port-upgrade", "ok=cut"), 1) << "the upload ends with the dialog";
    // The question hook is process-wide too, and TearDown() does not touch it, so the test clears
    // it itself.
    switchUpgradeCloseQuestion() = nullptr;
}
