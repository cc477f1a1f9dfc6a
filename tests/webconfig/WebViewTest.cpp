// The local pages end to end in a web view: the entry page, the bridge and the window with a
// device logged in to the simulator; what the pages may load and where their links go.
#include "WebConfigFixture.h"

#include "devices/DeviceHttpClient.h"
#include "webconfig/WebEngineViewNoSslError.h"
#include "webconfig/bvWebServer.h"
#include "webconfig/bvWebView.h"

#include "base/XmlLanguage.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEngineView>

namespace webconfig_test {

namespace {

// Runs a script in the page and waits for its result.
QVariant runScript(bvWebView *page, const QString &script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    bvtest::waitUntil([&] { return done; }, 20000);
    return result;
}

}  // namespace

class WebViewTest : public WebSimTest
{
};

TEST_F(WebViewTest, LocalPagesLogInShowChannelsAndKeepToTheResources)
{
    QList<QUrl> opened;
    WebPageServices::get().openUrl = [&](const QUrl &u) { opened << u; };
    // The pages show the client's texts: a table whose "Channel" (id 3) holds a quote.
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("XXX.xml"));
    {
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources><string>a</string><string>b</string>"
                "<string>c</string><string>Ka\"nal</string></resources>\n");
    }
    InitXmlLanguage(table);
    struct TableGone {
        ~TableGone() { UnInitXmlLanguage(); }
    } tableGone;
    bvWebPage window;
    window.setDev(dev);
    window.show();
    window.startPage(0, QStringLiteral("brevanto"), QStringLiteral("ENU"), -1);
    ASSERT_NE(window.pageObject(), nullptr);
    EXPECT_TRUE(window.started());
    EXPECT_EQ(window.clientType(), 23);
    EXPECT_EQ(window.startUrl(), QUrl(QStringLiteral("qrc:/www/res/login.html?UiType=40")));
    // The page logs in through the window and paints the channel table from the reports.
    ASSERT_TRUE(waitFor([&] { return window.loginAnswered(); }, 60000));
    EXPECT_FALSE(window.waiting());
    ASSERT_TRUE(waitFor([&] {
        return runScript(window.pageObject(), "document.querySelectorAll('#chtable tr').length").toInt() == 9
               && runScript(window.pageObject(), "document.getElementById('chtable').textContent.indexOf('online') >= 0").toBool();
    }, 30000));
    EXPECT_TRUE(window.pageObject()->url().toString().startsWith("qrc:/www/res/www4/index.html"));
    EXPECT_EQ(runScript(window.pageObject(), "document.querySelector('#chtable th').textContent").toString(),
              QStringLiteral("Ka\"nal"));
    EXPECT_EQ(runScript(window.pageObject(), "document.querySelector('#tabs button.on').textContent").toString(),
              QStringLiteral("Ka\"nal"));
    // The page's live button reaches the picture server with the window's key.
    runScript(window.pageObject(), "document.querySelector('#ch0 button').click(); 1");
    ASSERT_TRUE(waitFor([&] { return window.pictureServer()->partsWritten() >= 1; }, 30000));
    EXPECT_EQ(window.pictureServer()->refused(), 0);
    // Words the table lacks stay English.
    EXPECT_EQ(runScript(window.pageObject(), "document.querySelectorAll('#chtable th')[1].textContent").toString(),
              QStringLiteral("Name"));

    // Loads from elsewhere are blocked; a web link goes to the default browser, the page stays.
    runScript(window.pageObject(), "var i = new Image(); i.src = 'https://example.com/x.png'; "
                                   "document.body.appendChild(i); fetch('file:///etc/hostname').catch(function(){}); 1");
    ASSERT_TRUE(waitFor([&] { return window.blockedLoads() >= 1; }, 10000));
    // A web link waits for the operator's yes: refused, it opens nothing.
    QList<QUrl> asked;
    bool agree = false;
    WebPageServices::get().confirmOpen = [&](const QUrl &u) { asked << u; return agree; };
    runScript(window.pageObject(), "location.href = 'https://example.com/help'; 1");
    ASSERT_TRUE(waitFor([&] { return !asked.isEmpty(); }, 10000));
    EXPECT_TRUE(opened.isEmpty());
    agree = true;
    runScript(window.pageObject(), "location.href = 'https://example.com/help'; 1");
    ASSERT_TRUE(waitFor([&] { return !opened.isEmpty(); }, 10000));
    EXPECT_EQ(opened.first(), QUrl("https://example.com/help"));
    runScript(window.pageObject(), "location.href = 'file:///etc/hostname'; 1");
    EXPECT_TRUE(window.pageObject()->url().toString().startsWith("qrc:/www/res/www4/")) << "other schemes go nowhere";
    EXPECT_EQ(opened.size(), 1);

    // A second start while the first holds does nothing.
    window.startPage(0, QString(), QStringLiteral("ENU"), 4);
    EXPECT_EQ(window.clientType(), 23);

    // A device's own page set, sharing no script with ours, works through the same contract:
    // the start exchange, the login answer (0/101) and a parameter page answered as MainType 5.
    window.pageObject()->load(QUrl(QStringLiteral("qrc:/devicepages/index.html")));
    ASSERT_TRUE(waitFor([&] {
        return runScript(window.pageObject(), "typeof seen === 'object' && seen.param !== undefined").toBool();
    }, 30000));
    EXPECT_TRUE(runScript(window.pageObject(), "seen.control[0] === 0 && seen.events.indexOf('0/101') >= 0").toBool());
    EXPECT_EQ(runScript(window.pageObject(), "seen.init.password").toString(), QString()) << "no credential reaches pages";
    EXPECT_TRUE(runScript(window.pageObject(), "typeof seen.param.ParamData === 'object' && seen.param.Page === 573").toBool())
        << runScript(window.pageObject(), "JSON.stringify(seen)").toString().toStdString();
}

// The PTZ schedule and the configuration backup through our pages' forms: every result is worded
// on the page, a schedule saved is read back from the device, a backup is written into the chosen
// file and restored from it, and a file not chosen in the window is never sent.
TEST_F(WebViewTest, PtzScheduleAndBackupFormsReachTheDevice)
{
    QTemporaryDir dir;
    folderChoice = dir.path();
    saveChoice = dir.filePath(QStringLiteral("front.cfg"));
    fileChoice = saveChoice;
    bvWebPage window;
    window.setDev(dev);
    window.show();
    window.startPage(0, QStringLiteral("brevanto"), QStringLiteral("ENU"), -1);
    ASSERT_TRUE(waitFor([&] { return window.loginAnswered(); }, 60000));
    bvWebView *view = window.pageObject();
    auto js = [&](const QString &script) { return runScript(view, script); };
    auto text = [&](const char *id) {
        return js(QStringLiteral("(document.getElementById('%1') || {}).textContent || ''").arg(QLatin1String(id))).toString();
    };
    const QString slot = QStringLiteral("document.querySelector('#sgrid td[data-slot=\"1:16\"]')");

    js("Pages.show('PTZ schedule'); 1");
    ASSERT_TRUE(waitFor([&] { return text("sresult") == QLatin1String("Read."); }, 20000)) << text("sresult").toStdString();
    const bool wasOn = js(slot + ".className === 'on'").toBool();
    const int sets = s_sim->count("param-set", "code=868 ");
    js("document.getElementById('srecover').value = '900'; document.getElementById('ssave').click(); 1");
    EXPECT_EQ(text("sresult"), QStringLiteral("Resume after must be 0 to 720 seconds."));
    js(slot + ".click(); document.getElementById('srecover').value = '60'; document.getElementById('ssave').click(); 1");
    ASSERT_TRUE(waitFor([&] { return text("sresult") == QLatin1String("The PTZ schedule was saved."); }, 20000))
        << text("sresult").toStdString();
    EXPECT_EQ(s_sim->count("param-set", "code=868 "), sets + 1) << "the refused value sent nothing";
    js("document.getElementById('sread').click(); 1");
    ASSERT_TRUE(waitFor([&] { return text("sresult") == QLatin1String("Read."); }, 20000));
    EXPECT_EQ(js(slot + ".className === 'on'").toBool(), !wasOn) << "Monday 08:00 read back from the device";
    EXPECT_EQ(js("document.getElementById('srecover').value").toString(), QStringLiteral("60"));

    js("Pages.show('Backup'); document.getElementById('bexport').click(); 1");
    EXPECT_EQ(text("bresult"), QStringLiteral("Choose a folder first."));
    js("document.getElementById('bchoose').click(); 1");
    ASSERT_TRUE(waitFor([&] { return js("document.getElementById('bfolder').value").toString() == dir.path(); }, 20000));
    js("document.getElementById('bexport').click(); 1");
    ASSERT_TRUE(waitFor([&] { return text("bresult") == QLatin1String("The backup was written."); }, 20000))
        << text("bresult").toStdString();
    QFile backup(saveChoice);
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    const QByteArray sha = QCryptographicHash::hash(backup.readAll(), QCryptographicHash::Sha1).toHex();
    EXPECT_EQ(s_sim->count("export", QStringLiteral("sha1=") + QString::fromLatin1(sha)), 1) << "the device's data, whole";

    js("document.getElementById('bimport').click(); 1");
    EXPECT_EQ(text("bresult"), QStringLiteral("Choose a backup file first."));
    js("document.getElementById('bchoosefile').click(); 1");
    ASSERT_TRUE(waitFor([&] { return js("document.getElementById('bfile').value").toString() == saveChoice; }, 20000));
    js("document.getElementById('bimport').click(); 1");
    ASSERT_TRUE(waitFor([&] { return text("bresult") == QLatin1String("The configuration was restored."); }, 20000))
        << text("bresult").toStdString();
    EXPECT_EQ(s_sim->count("import", QStringLiteral("sha1=") + QString::fromLatin1(sha)), 1);

    // A file the operator did not choose here is not read and not sent.
    const QString other = dir.filePath(QStringLiteral("other.cfg"));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not chosen");
    }
    const int imports = s_sim->count("import");
    js(QStringLiteral("document.getElementById('bfile').value = '%1'; document.getElementById('bimport').click(); 1").arg(other));
    ASSERT_TRUE(waitFor([&] { return text("bresult").startsWith(QLatin1String("The device refused the configuration")); }, 20000))
        << text("bresult").toStdString();
    EXPECT_EQ(s_sim->count("import"), imports);
}

}  // namespace webconfig_test

namespace webconfig_test {

// A device with a web server of its own: shown from it, logged in by the session cookies; a
// certificate other than the pinned one is refused.
namespace {

// A simulator with a web server over TLS and a web session; its port (0 when it did not start).
quint16 startDeviceServer(bvtest::DevSim &sim)
{
    if (!sim.start({"--https-port", "0", "--web-page-session", "s3ss10n:t0k3n"}))
        return 0;
    for (const QString &l : sim.lines())
        if (l.startsWith(QLatin1String("devsim https on 127.0.0.1:")))
            return quint16(l.section(QLatin1Char(':'), -1).toUInt());
    return 0;
}

void asDeviceServer(DeviceIteminfo &device, quint16 port)
{
    device.Name = QStringLiteral("front");
    device.m_IsHttps = 1;
    device.m_strHttpIp = QStringLiteral("127.0.0.1");
    device.m_HttpPort = port;
    device.m_strCookie = QStringLiteral("session=s3ss10n");
    device.m_Httptoken = QStringLiteral("t0k3n");
}

}  // namespace

TEST(WebDeviceServer, CookiesOfTheSessionAndThePinnedCertificate)
{
    // The device's own page, signed in by the cookies (its certificate pinned at first sight).
    bvtest::DevSim sim;
    const quint16 port = startDeviceServer(sim);
    ASSERT_NE(port, 0);
    DeviceIteminfo device(false, nullptr);
    asDeviceServer(device, port);
    DeviceCertPins::instance().forget(QStringLiteral("127.0.0.1:%1").arg(port));
    bvWebPage window;
    window.setDev(&device);
    window.show();
    window.startPage(0, QString(), QStringLiteral("ENU"), -1);
    EXPECT_EQ(window.startUrl(), QUrl(QStringLiteral("https://127.0.0.1:%1/?vms=1").arg(port)));
    ASSERT_NE(window.devicePage(), nullptr);
    // The engine works in this thread's event loop: wait in it.
    ASSERT_TRUE(bvtest::waitUntil([&] { return sim.count("device-web-page", "vms=1 lg=ENU") == 1; }, 30000));
    bool secure = false;
    ASSERT_TRUE(bvtest::waitUntil([&] {
        for (const QNetworkCookie &c : window.seenCookies())
            if (c.name() == "session" && c.value() == "s3ss10n")
                secure = c.isSecure();
        return secure;
    }, 10000));
    EXPECT_FALSE(window.started()) << "no local start in this mode";

    // The device's scripts reach no other server, a loopback one of this computer included, and
    // a link elsewhere waits for the operator, who refuses here.
    // (Scripts run in the device's document once it has loaded, not in the empty one before.)
    ASSERT_TRUE(bvtest::waitUntil([&] { return window.devicePage()->title() == QLatin1String("Recorder"); }, 10000));
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost));
    int reached = 0;
    QObject::connect(&other, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *s = other.nextPendingConnection()) {
            ++reached;
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nAccess-Control-Allow-Origin: *\r\n\r\nok");
            s->disconnectFromHost();
        }
    });
    QList<QUrl> asked;
    WebPageServices::get().confirmOpen = [&](const QUrl &u) { asked << u; return false; };
    bool opened = false;
    WebPageServices::get().openUrl = [&](const QUrl &) { opened = true; };
    window.devicePage()->runJavaScript(QStringLiteral("fetch('https://127.0.0.1:%1/secret').catch(function(){});"
                                                      "var i = new Image(); i.src = 'https://127.0.0.1:%1/p.png';")
                                           .arg(other.serverPort()));
    ASSERT_TRUE(bvtest::waitUntil([&] { return window.deviceBlockedLoads() >= 2; }, 10000));
    window.devicePage()->runJavaScript(QStringLiteral("location.href = 'http://127.0.0.1:%1/elsewhere';").arg(other.serverPort()));
    ASSERT_TRUE(bvtest::waitUntil([&] { return !asked.isEmpty(); }, 10000));
    EXPECT_FALSE(opened);
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(window.devicePage()->url().port(), port) << "the page stays on the device";
    WebPageServices::get() = WebPageServices();

    // Another device whose certificate changed: another one is pinned for it.
    bvtest::DevSim changed;
    const quint16 port2 = startDeviceServer(changed);
    ASSERT_NE(port2, 0);
    DeviceIteminfo device2(false, nullptr);
    asDeviceServer(device2, port2);
    const QString peer2 = QStringLiteral("127.0.0.1:%1").arg(port2);
    DeviceCertPins::instance().forget(peer2);
    DeviceCertPins::instance().checkOrRemember(peer2, QByteArray(64, 'a'));
    bvWebPage refused;
    refused.setDev(&device2);
    refused.startPage(0, QString(), QStringLiteral("ENU"), -1);
    ASSERT_NE(refused.devicePage(), nullptr);
    ASSERT_TRUE(bvtest::waitUntil([&] { return refused.devicePage()->refusedCertificates() > 0; }, 30000));
    EXPECT_EQ(changed.count("device-web-page"), 0);
    DeviceCertPins::instance().forget(peer2);
}

}  // namespace webconfig_test
