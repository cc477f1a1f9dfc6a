// The local pages end to end in a web view: the entry page, the bridge and the window with a
// device logged in to the simulator; what the pages may load and where their links go.
#include "WebConfigFixture.h"

#include "devices/DeviceHttpClient.h"
#include "webconfig/WebEngineViewNoSslError.h"
#include "webconfig/WebPageCatalog.h"
#include "webconfig/bvWebServer.h"
#include "webconfig/bvWebView.h"

#include "base/XmlLanguage.h"
#include "common/NodeTestServices.h"
#include "model/bvChannelData.h"
#include "videowindow/PreviewVideoSetting.h"
#include "sdkwrapper/brevanto/parampages/PageTable.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <csignal>
#include <sys/types.h>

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

// The page window on the simulated device, as the device list opens it.
static void startOn(bvWebPage &window, DeviceIteminfo *dev)
{
    window.setDev(dev);
    window.show();
    window.startPage(0, QStringLiteral("brevanto"), QStringLiteral("ENU"), -1);
}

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
    startOn(window, dev);
    ASSERT_NE(window.pageObject(), nullptr);
    EXPECT_TRUE(window.started());
    // The operator waits for the login: the indicator holds the whole application.
    ASSERT_NE(window.waitingIndicator(), nullptr);
    EXPECT_EQ(window.waitingIndicator()->windowModality(), Qt::ApplicationModal);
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
    // A reload from the view's menu ends the stream before the page goes.
    ASSERT_NE(window.liveHandle(), nullptr);
    runScript(window.pageObject(), "window.beforeReload = 1; 1");
    window.pageObject()->triggerAction(QWebEnginePage::Reload);
    EXPECT_EQ(window.liveHandle(), nullptr);
    ASSERT_TRUE(waitFor([&] {
        return runScript(window.pageObject(), "typeof window.beforeReload === 'undefined' && "
                                              "document.querySelectorAll('#chtable tr').length === 9").toBool();
    }, 30000));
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
    // Waits for the login answer and the page asked after it: an answer still on its way to the
    // page before can reach this one first.
    const auto seenText = [&] { return runScript(window.pageObject(), "JSON.stringify(seen)").toString().toStdString(); };
    ASSERT_TRUE(waitFor([&] {
        return runScript(window.pageObject(), "typeof seen === 'object' && seen.events.indexOf('0/101') >= 0 && "
                                              "seen.param !== undefined && seen.param.Page === 573").toBool();
    }, 30000)) << seenText();
    // The start exchange (0) took place; the live stream the program's page started goes on,
    // so its picture stamps (2) can come before it.
    EXPECT_TRUE(runScript(window.pageObject(), "seen.control.indexOf(0) >= 0 && "
                                               "seen.control.every(function (id) { return id === 0 || id === 2; })")
                    .toBool())
        << seenText();
    EXPECT_EQ(runScript(window.pageObject(), "seen.init.password").toString(), QString()) << "no credential reaches pages";
    EXPECT_TRUE(runScript(window.pageObject(), "typeof seen.param.ParamData === 'object' && seen.param.Page === 573").toBool())
        << runScript(window.pageObject(), "JSON.stringify(seen)").toString().toStdString();
}

// A page may report itself ready (message 0) while it still loads: the engine does not order
// that message after the load's end. It gets its start once, by the load's end at the latest:
// after a page that loaded, and after a refused navigation, which ends as a failed load.
TEST_F(WebViewTest, APageReadyBeforeItsLoadEndsGetsItsStartOnce)
{
    int loads = 0;  // the loads that ended well; it outlives the window that counts them
    bvWebPage window;
    startOn(window, dev);
    ASSERT_TRUE(waitFor([&] { return window.loginAnswered(); }, 60000));
    bvWebView *view = window.pageObject();
    QObject::connect(view, &QWebEnginePage::loadFinished, [&](bool ok) { loads += ok ? 1 : 0; });
    const auto has = [&](const QString &script) { return runScript(view, script).toBool(); };
    const auto seenText = [&] {
        return runScript(view, "JSON.stringify({control: seen.control, events: seen.events, "
                               "readyBeforeLoad: seen.readyBeforeLoad, loaded: seen.loaded})").toString().toStdString();
    };
    const struct
    {
        const char *name;
        bool refusedFirst;
    } cases[] = {{"after a page that loaded", false}, {"after a refused navigation", true}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.refusedFirst) {
            runScript(view, "location.href = 'file:///etc/hostname'; 1");
            ASSERT_TRUE(waitFor([&] { return !view->loaded(); }, 10000));
        }
        const QString query = QStringLiteral("?%1").arg(++n);
        const int loadsBefore = loads;
        view->load(QUrl(QStringLiteral("qrc:/devicepages/ready-while-loading.html") + query));
        // The start, which the page answers with message 1, and then the login answer.
        ASSERT_TRUE(waitFor([&] {
            return has(QStringLiteral("location.search === '%1' && typeof seen === 'object' && "
                                      "seen.events.indexOf('0/101') >= 0").arg(query));
        }, 30000)) << seenText();
        // Once the load's end has reached the window, a message sent after it reaches the page
        // after any start the end could have sent.
        ASSERT_TRUE(waitFor([&] { return loads > loadsBefore; }, 30000));
        window.SendChangeSize(640, 480);
        ASSERT_TRUE(waitFor([&] { return has("seen.events.indexOf('57/0') >= 0"); }, 20000)) << seenText();
        EXPECT_TRUE(has("seen.readyBeforeLoad === true")) << seenText();
        EXPECT_EQ(runScript(view, "seen.control.filter(function (id) { return id === 0; }).length").toInt(), 1)
            << seenText();
    }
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
    startOn(window, dev);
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

// The device's connection states after the login read as words, in the colour of a fault.
// Offline, the channel table no longer shows the channels online and the live picture ends;
// a login again reads the states anew.
TEST_F(WebViewTest, ConnectionStatesReadAsWordsInTheColourOfAFault)
{
    bvWebPage window;
    startOn(window, dev);
    ASSERT_TRUE(waitFor([&] { return window.loginAnswered(); }, 60000));
    bvWebView *view = window.pageObject();
    auto state = [&] { return runScript(view, "document.getElementById('state').textContent").toString().toStdString(); };
    auto table = [&] { return runScript(view, "document.getElementById('chtable').textContent").toString(); };
    const QString okColour = runScript(view, "getComputedStyle(document.getElementById('state')).color").toString();
    ASSERT_TRUE(waitFor([&] { return table().contains(QLatin1String("online")); }, 30000)) << table().toStdString();
    runScript(view, "document.querySelector('#ch0 button').click(); 1");
    ASSERT_TRUE(waitFor([&] { return window.pictureServer()->partsWritten() >= 1; }, 30000));
    const struct {
        int state;
        const char *text;
    } cases[] = {{2, "Offline"}, {5, "Wrong user name or password"}, {6, "No right"}, {12, "Forbidden IP"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        window.connectStatus(c.state);
        EXPECT_TRUE(waitFor([&] { return state() == c.text; }, 20000)) << state();
        EXPECT_NE(runScript(view, "getComputedStyle(document.getElementById('state')).color").toString(), okColour);
        EXPECT_FALSE(table().contains(QLatin1String("online"))) << table().toStdString();
        EXPECT_TRUE(table().contains(QLatin1String("offline"))) << table().toStdString();
        EXPECT_FALSE(runScript(view, "document.getElementById('liveimg').hasAttribute('src')").toBool());
        EXPECT_EQ(runScript(view, "document.getElementById('livech').textContent").toString(), QStringLiteral("Offline"));
        // Live asked for while offline starts nothing.
        runScript(view, "document.querySelector('#ch0 button').click(); 1");
        EXPECT_FALSE(runScript(view, "document.getElementById('liveimg').hasAttribute('src')").toBool());
        EXPECT_EQ(runScript(view, "document.getElementById('livech').textContent").toString(), QStringLiteral("Offline"));
    }
    window.connectStatus(1);
    EXPECT_TRUE(waitFor([&] { return state() == "logged in"; }, 20000)) << state();
    EXPECT_TRUE(waitFor([&] { return table().contains(QLatin1String("online")); }, 30000)) << table().toStdString();
}

// A device deleted from the list while its window stays open: the window lets go of its
// sessions and the page shows it offline, so an action there says that nothing was sent
// instead of waiting for an answer that cannot come.
TEST_F(WebViewTest, DeviceDeletedWhileItsWindowIsOpenReadsAsOffline)
{
    QTemporaryDir dir;
    bvWebPage window;
    startOn(window, dev);
    ASSERT_TRUE(waitFor([&] { return window.loginAnswered(); }, 60000));
    bvWebView *view = window.pageObject();
    auto js = [&](const QString &script) { return runScript(view, script); };
    auto state = [&] { return js("document.getElementById('state').textContent").toString().toStdString(); };
    ASSERT_TRUE(waitFor([&] { return state() == "logged in"; }, 20000)) << state();
    // An upgrade session held by the window (it stays after the upgrade's end until stopped).
    js("Pages.show('Upgrade'); 1");
    fileChoice = writeFile(dir, "fw.sw", sectionedFirmware({5000, 3000, 9000}));
    js("document.getElementById('uchoose').click(); 1");
    ASSERT_TRUE(waitFor([&] { return js("document.getElementById('ufile').value").toString() == fileChoice; }));
    js("document.getElementById('ustart').click(); 1");
    ASSERT_TRUE(waitFor([&] { return window.upgradeHandle() != nullptr; }));

    // As the device list deletes it: logged out, then deleted once the loop runs.
    devices.removeAll(dev);
    dev->logout(false);
    dev->deleteLater();
    dev = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(waitFor([&] { return state() == "Offline"; }, 20000)) << state();
    EXPECT_EQ(window.upgradeHandle(), nullptr);
    EXPECT_EQ(window.device(), nullptr);
    const int queries = s_sim->count("param-query");
    js("Pages.show('Log'); document.getElementById('lread').click(); 1");
    EXPECT_TRUE(waitFor([&] {
        return js("document.getElementById('lresult').textContent").toString().startsWith(QLatin1String("The device is offline"));
    })) << js("document.getElementById('lresult').textContent").toString().toStdString();
    EXPECT_EQ(s_sim->count("param-query"), queries);
}

// The paths of the file tabs come only from their choosers: a typed path would be refused by
// the client, so the fields take none, and an action without its path says what to choose.
TEST_F(WebViewTest, PathFieldsAreFilledOnlyByTheirChoosers)
{
    bvWebPage window;
    startOn(window, dev);
    ASSERT_TRUE(waitFor([&] { return window.loginAnswered(); }, 60000));
    bvWebView *view = window.pageObject();
    auto js = [&](const QString &script) { return runScript(view, script); };
    const struct {
        const char *tab, *field, *action, *result, *text;
    } cases[] = {
        {"Upgrade", "ufile", "ustart", "uresult", "Choose a firmware file first."},
        {"Cloud", "ckey", "cread", "cresult", "Choose the access-key file first."},
        {"Backup", "bfolder", "bexport", "bresult", "Choose a folder first."},
        {"Backup", "bfile", "bimport", "bresult", "Choose a backup file first."},
        {"Log", "lfolder", "lexport", "lresult", "Choose a folder first."},
        {"Camera files", "ffolder", "fexport", "fresult", "Choose a folder first."},
        {"Camera files", "ffile", "fimport", "fresult", "Choose a file first."},
    };
    const int upgrades = s_sim->count("upgrade"), exports = s_sim->count("export"), imports = s_sim->count("import");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        js(QStringLiteral("Pages.show('%1'); 1").arg(QLatin1String(c.tab)));
        EXPECT_TRUE(js(QStringLiteral("document.getElementById('%1').readOnly").arg(QLatin1String(c.field))).toBool());
        js(QStringLiteral("document.getElementById('%1').click(); 1").arg(QLatin1String(c.action)));
        EXPECT_EQ(js(QStringLiteral("document.getElementById('%1').textContent").arg(QLatin1String(c.result))).toString().toStdString(),
                  std::string(c.text));
    }
    EXPECT_EQ(s_sim->count("upgrade"), upgrades);
    EXPECT_EQ(s_sim->count("export"), exports);
    EXPECT_EQ(s_sim->count("import"), imports);
}

namespace {

// The "records=" digests of the last EVENT line `name` for parameter code `code` among `lines`.
QString lastRecords(const QStringList &lines, const char *name, int code, const char *extra = "")
{
    QString found;
    const QString head = QStringLiteral("EVENT %1 ").arg(QLatin1String(name));
    for (const QString &l : lines) {
        if (!l.startsWith(head) || !l.contains(QStringLiteral(" code=%1 ").arg(code)) || !l.contains(QLatin1String(extra)))
            continue;
        for (const QString &kv : l.split(QLatin1Char(' ')))
            if (kv.startsWith(QLatin1String("records=")))
                found = kv.mid(8);
    }
    return found;
}

// The same among every line the simulator printed so far.
QString lastRecords(bvtest::DevSim &sim, const char *name, int code, const char *extra = "")
{
    return lastRecords(sim.lines(), name, code, extra);
}

QStringList codesOf(int page)
{
    for (const parampages::PageRow &r : parampages::pageTable())
        if (r.id == page)
            return QString::fromLatin1(r.sets).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return {};
}

// A settings window logged in to the simulator, its settings tab shown.
struct SettingsWindow
{
    bvWebPage window;
    bvWebView *view = nullptr;
    bool open(DeviceIteminfo *dev)
    {
        startOn(window, dev);
        if (!bvtest::waitUntil([&] { return window.loginAnswered(); }, 60000))
            return false;
        view = window.pageObject();
        return js("Pages.show('Settings'); document.querySelectorAll('#pmenu button').length").toInt() > 0;
    }
    QVariant js(const QString &script) { return runScript(view, script); }
    QString result() { return js("document.getElementById('presult').textContent").toString(); }
    // Opens a page and waits for its form (false when the device did not answer it).
    bool read(int id)
    {
        js(QStringLiteral("Pages.openPage(%1); 1").arg(id));
        return bvtest::waitUntil([&] { return result().isEmpty() || js("document.getElementById('presult').className").toString() == "bad"; }, 20000)
               && result().isEmpty();
    }
    bool saved()
    {
        return bvtest::waitUntil([&] { return result() != QLatin1String("Saving..."); }, 20000)
               && result().startsWith(QLatin1String("Saved"));
    }
};

}  // namespace

// Every page of the settings menu that reads and saves: its form, saved back untouched, makes
// the device store the very bytes it served.
TEST_F(WebViewTest, EveryPageFormSavesBackTheBytesTheDeviceServed)
{
    SettingsWindow w;
    ASSERT_TRUE(w.open(dev));
    const QJsonArray pages = WebPageCatalog::pages();
    EXPECT_EQ(w.js("Pages.pageNames().length").toInt(), pages.size());
    for (const QJsonValue &v : pages) {
        const QJsonObject p = v.toObject();
        const int id = p.value("id").toInt();
        // The IP channels save commands, not the form (tested below); the certificate pages send files.
        if (!p.value("query").toInt() || !p.value("save").toInt() || id == 530 || id == 827)
            continue;
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(id).arg(p.value("name").toString()).toStdString());
        if (!w.read(id)) {
            ADD_FAILURE() << w.result().toStdString();
            continue;
        }
        EXPECT_TRUE(w.js("document.querySelectorAll('#pform input, #pform table.grid').length > 0 || "
                         "document.querySelector('#pform .none') !== null").toBool());
        if (w.js("document.querySelector('#pform .none') !== null").toBool())
            continue;  // the device has no records of this page (no analog channel, no account list)
        // The camera view of the recording schedules and the PTZ schedule send the bits of the
        // device's records that none of their fields names as 0, so the device stores other bytes.
        const bool clearsUnnamedBits = id == 160825 || id == 868;
        // Untouched, the save button has nothing to send.
        w.js("document.getElementById('psave').click(); 1");
        EXPECT_EQ(w.result(), QStringLiteral("Nothing was changed."));
        const QStringList before = s_sim->lines();
        const int seen = before.size();
        const QString form = w.js("JSON.stringify(Pages.collect())").toString();
        const int answers = w.js("Pages.answers()").toInt();
        w.js("Pages.send(Pages.collect()); 1");
        if (!w.saved()) {
            ADD_FAILURE() << w.result().toStdString() << form.left(2000).toStdString();
            continue;
        }
        // The answer came after the device took every record of the save.
        int sets = 0;
        const QStringList lines = s_sim->lines();
        for (int i = seen; i < lines.size(); ++i) {
            if (!lines.at(i).startsWith(QLatin1String("EVENT param-set ")))
                continue;
            const int code = lines.at(i).section(QLatin1String(" code="), 1).section(QLatin1Char(' '), 0, 0).toInt();
            EXPECT_TRUE(codesOf(id).contains(QString::number(code))) << code;
            // What the form was read from: the page reads itself back after the save, and that
            // query, which may already have come, serves what was set.
            const QString served = lastRecords(before, "param-query", code, "main=211");
            EXPECT_FALSE(served.isEmpty()) << code;
            // A save of the head alone leaves out the items the query served after it (a disk's
            // state); the PTZ linkage's save builds its preset head itself.
            const QString set = lines.at(i).section(QLatin1String(" records="), 1).section(QLatin1Char(' '), 0, 0);
            const auto items = [](const QString &d) { return d.section(QLatin1Char(','), 1); };
            if (!clearsUnnamedBits) {
                EXPECT_TRUE(set == served || served.startsWith(set + QLatin1Char(',')) || (id == 814 && items(set) == items(served)))
                    << "code " << code << " set " << set.toStdString() << " served " << served.toStdString();
            }
            ++sets;
        }
        EXPECT_GT(sets, 0);
        if (clearsUnnamedBits) {
            // What those forms show is all they keep: read back, the form is the one saved.
            ASSERT_TRUE(bvtest::waitUntil([&] { return w.js("Pages.answers()").toInt() > answers; }, 20000));
            EXPECT_EQ(w.js("JSON.stringify(Pages.collect())").toString(), form);
        }
    }
}

// Every page shows what its keys mean: no key names, no "Reserver", no 32-bit integers in
// place of masks, no password in clear, and the record as it came only with "Advanced" on.
TEST_F(WebViewTest, EveryPageShowsMeaningsAndNoKeyNames)
{
    SettingsWindow w;
    ASSERT_TRUE(w.open(dev));
    const char *scan = R"((function () {
      var text = document.getElementById('ptitle').innerText + '\n' + document.getElementById('pform').innerText, keys = {}, bad = [];
      Array.prototype.forEach.call(document.querySelectorAll('#pform option'), function (o) { text += '\n' + o.textContent; });
      (function walk(x) { if (x && typeof x === 'object') Object.keys(x).forEach(function (k) { if (!Array.isArray(x)) keys[k] = 1; walk(x[k]); }); })(Pages.collect());
      Object.keys(keys).forEach(function (k) {
        if (/[a-z][A-Z]|_|[A-Za-z][0-9]/.test(k) && new RegExp('(^|[^A-Za-z0-9_])' + k + '([^A-Za-z0-9_]|$)').test(text)) bad.push(k);
      });
      if (/reserver/i.test(text)) bad.push('Reserver');
      Array.prototype.forEach.call(document.querySelectorAll('#pform input'), function (i) {
        var measured = i.parentNode.className === 'unit';  // a size in its unit, not a word of bits
        if (i.type !== 'checkbox' && i.type !== 'password' && !measured && /^-?[0-9]{7,}$/.test(i.value.trim()))
          bad.push(i.getAttribute('data-path') + '=' + i.value);
      });
      // A password is never shown in clear, read-only or not.
      Array.prototype.forEach.call(document.querySelectorAll('#pform input[data-path]'), function (i) {
        var key = i.getAttribute('data-path').split('.').pop();
        if (/(pw|psw|passw)/i.test(key) && i.type !== 'password' && i.type !== 'checkbox' && i.type !== 'number' && i.value !== '')
          bad.push('clear ' + key);
      });
      var raw = document.getElementById('praw');
      if (raw.style.display !== 'none' || raw.textContent !== '') bad.push('raw view shown');
      return bad.join(' ');
    })())";
    int shown = 0;
    for (const QJsonValue &v : WebPageCatalog::pages()) {
        const QJsonObject p = v.toObject();
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(p.value("id").toInt()).arg(p.value("name").toString()).toStdString());
        if (!w.read(p.value("id").toInt()))
            continue;  // a page the simulator does not answer shows no form
        EXPECT_EQ(w.js(QLatin1String(scan)).toString().toStdString(), "");
        ++shown;
    }
    EXPECT_GT(shown, 80);
    // Switched on, the raw view shows the record the form edits.
    ASSERT_TRUE(w.read(570));
    w.js("document.getElementById('padv').click(); 1");
    EXPECT_TRUE(w.js("document.getElementById('praw').textContent.indexOf('\"VideoEncType\"') >= 0").toBool());
    w.js("document.getElementById('padv').click(); 1");
}

// A codec the device names by a value no one else names is shown as that value and goes back
// unchanged when another field of the page is saved.
TEST_F(WebViewTest, AnUnnamedValueSurvivesASaveOfThePage)
{
    SettingsWindow w;
    ASSERT_TRUE(w.open(dev));
    ASSERT_TRUE(w.read(570));
    w.js("var r = Pages.collect(); r[0].VideoEncType = 9; Pages.send(r); 1");
    ASSERT_TRUE(w.saved()) << w.result().toStdString();
    ASSERT_TRUE(bvtest::waitUntil([&] { return w.js("Pages.collect()[0].VideoEncType === 9").toBool(); }, 20000));
    const QString codec = QStringLiteral("document.querySelector('#pform select[data-path=\"0.VideoEncType\"]')");
    EXPECT_EQ(w.js(codec + ".selectedOptions[0].textContent").toString(), QStringLiteral("9 (value without a name)"));
    EXPECT_EQ(w.js(codec + ".options.length").toInt(), 6);
    w.js("document.querySelector('#pform input[data-path=\"0.Fps\"]').value = '20'; document.getElementById('psave').click(); 1");
    ASSERT_TRUE(w.saved()) << w.result().toStdString();
    ASSERT_TRUE(bvtest::waitUntil([&] { return w.js("Pages.collect()[0].Fps === 20").toBool(); }, 20000));
    EXPECT_EQ(w.js("Pages.collect()[0].VideoEncType").toInt(), 9);
    // A named one is chosen from the list.
    w.js(codec + ".value = '1'; document.getElementById('psave').click(); 1");
    ASSERT_TRUE(w.saved()) << w.result().toStdString();
    ASSERT_TRUE(bvtest::waitUntil([&] { return w.js("Pages.collect()[0].VideoEncType === 1").toBool(); }, 20000));
    EXPECT_EQ(w.js(codec + ".options.length").toInt(), 5);
}

namespace {

struct EditRow
{
    const char *name;
    int page;
    const char *edit;       // script run on the form read
    const char *readBack;   // true on the form read again after the save
};

// Clicks a cell of a grid the way the mouse paints it.
const char *kPaint = "function paint(td) { td.dispatchEvent(new MouseEvent('mousedown', {bubbles: true}));"
                     " document.dispatchEvent(new MouseEvent('mouseup')); }";

}  // namespace

// Edits in the forms reach the device and come back from it: a week schedule's half hour, a
// motion grid's cell, a camera on an IP channel, a list entry added and removed.
TEST_F(WebViewTest, FormEditsAreSavedAndReadBack)
{
    const EditRow rows[] = {
        {"schedule", 520, "var c = document.querySelector('#pform table.grid td[data-slot=\"1:16\"]'); window.was = c.className; paint(c);",
         "document.querySelector('#pform table.grid td[data-slot=\"1:16\"]').className !== window.was"},
        {"hour mask", 520, "var c = document.querySelector('#pform table.hours td[data-slot=\"2:5\"]'); window.was = c.className; paint(c);",
         "document.querySelector('#pform table.hours td[data-slot=\"2:5\"]').className !== window.was"},
        {"filter address", 547, "document.querySelector('#pform input.addr').value = '10.20.30.40';",
         "Pages.collect().IpInfo[0].IPAddr_1 === 20 && Pages.collect().IpInfo[0].IPAddr_3 === 40"},
        {"motion grid", 516, "var c = document.querySelector('#pform table.mgrid td[data-cell=\"2:3\"]'); window.was = c.className; paint(c);",
         "document.querySelector('#pform table.mgrid td[data-cell=\"2:3\"]').className !== window.was"},
        {"IP channel", 530,
         "document.getElementById('ipch').value = '3'; document.getElementById('ipaddr').value = '192.168.1.50';"
         "document.getElementById('ipaddbtn').click();",
         "JSON.stringify(Pages.collect()[3]).indexOf('192.168.1.50') >= 0"},
        {"list remove", 863,
         "window.was = document.querySelectorAll('#pform .records')[0].querySelectorAll('fieldset').length;"
         "document.querySelector('#pform .records fieldset button.del').click(); document.getElementById('psave').click();",
         "document.querySelectorAll('#pform .records')[0].querySelectorAll('fieldset').length === window.was - 1"},
        {"list add", 863,
         "window.was = document.querySelectorAll('#pform .records')[0].querySelectorAll('fieldset').length;"
         "document.querySelector('#pform .records button.add').click();"
         "var f = document.querySelectorAll('#pform .records')[0].querySelectorAll('fieldset');"
         "var i = f[f.length - 1].querySelector('input.addr'); i.value = '10.0.0.10';"
         "document.getElementById('psave').click();",
         "document.querySelectorAll('#pform .records')[0].querySelectorAll('fieldset').length === window.was + 1"},
    };
    SettingsWindow w;
    ASSERT_TRUE(w.open(dev));
    w.js(QString::fromLatin1(kPaint) + "; window.paint = paint; 1");
    for (const EditRow &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(w.read(row.page)) << w.result().toStdString();
        w.js(QStringLiteral("%1; 1").arg(QLatin1String(row.edit)));
        if (row.page != 530 && row.page != 863)
            w.js("document.getElementById('psave').click(); 1");
        ASSERT_TRUE(w.saved()) << w.result().toStdString() << " " << w.js("JSON.stringify(Pages.collect())").toString().left(1500).toStdString();
        ASSERT_TRUE(bvtest::waitUntil([&] { return w.js(QLatin1String(row.readBack)).toBool(); }, 20000))
            << w.js("JSON.stringify(Pages.collect())").toString().left(1500).toStdString();
    }
}

// The accounts are read masked: a long password typed into the form reaches the device, one
// left untouched keeps the stored password, and the short passwords, which a masked save
// keeps, cannot be typed into.
TEST_F(WebViewTest, AnAccountsLongPasswordTypedInIsSentAndAnUntouchedOneKept)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--user-list", "32"}));
    DeviceIteminfo *accounts = device(sim.port(), QStringLiteral("123456"), 8);
    accounts->login(false, true);
    ASSERT_TRUE(waitFor([&] { return accounts->m_nLoginStatus == 1; }));
    SettingsWindow w;
    ASSERT_TRUE(w.open(accounts));
    const struct
    {
        const char *name;
        int account;
        const char *edit;  // typed into the long password, or null: another field edited
        const char *event;
    } rows[] = {
        {"guest's password", 1, "Guest-pass-2", "step=set result=0 users=2 changed=0 kept=0"},
        // The administrator's long name changed: its password would change with the asterisks.
        {"untouched password", 0, nullptr, "step=set result=0 users=2 changed=0 kept=0"},
        {"administrator's password", 0, "Admin-pass-2", "step=set result=0 users=2 changed=1 kept=1"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(w.read(505)) << w.result().toStdString();
        w.js(QStringLiteral("var p = document.getElementById('pchan'); p.value = '%1'; p.onchange(); 1").arg(row.account));
        const QString field = QStringLiteral("document.querySelector('#pform input[data-path=\"%1.%2\"]')").arg(row.account);
        EXPECT_TRUE(w.js(field.arg("Password") + ".readOnly").toBool());
        EXPECT_TRUE(w.js(field.arg("Password2") + ".readOnly").toBool());
        if (row.edit)
            w.js(QStringLiteral("%1.value = '%2'; 1").arg(field.arg("c32Password"), QLatin1String(row.edit)));
        else
            w.js(QStringLiteral("%1.value = 'root2'; 1").arg(field.arg("UserName2")));
        const int sets = sim.count("user-list", "step=set");
        w.js("document.getElementById('psave').click(); 1");
        ASSERT_TRUE(w.saved()) << w.result().toStdString();
        ASSERT_TRUE(sim.waitFor("user-list", sets + 1, 20000, "step=set"));
        EXPECT_EQ(sim.lines().filter(QStringLiteral("user-list step=set")).last().section(QLatin1String("user-list "), 1).toStdString(),
                  row.event);
    }
}

// A value outside its field's range, or a text longer than its field, is refused on the page
// and nothing is sent; a save of an untouched form says so and sends nothing either.
TEST_F(WebViewTest, ValuesOutOfRangeAreRefusedBeforeSending)
{
    SettingsWindow w;
    ASSERT_TRUE(w.open(dev));
    ASSERT_TRUE(w.read(524));
    const int sets = s_sim->count("param-set");
    struct Case
    {
        const char *input;
        const char *value;
        const char *says;
    } cases[] = {
        {"#pform input[type=number][max=\"255\"]", "256", "0 to 255"},
        {"#pform input[type=number][max=\"255\"]", "-1", "0 to 255"},
        {"#pform input[type=number][max=\"255\"]", "1.5", "0 to 255"},
        {"#pform input[type=number][max=\"255\"]", "", "not a number"},
        {"#pform input[type=number][max=\"65535\"]", "65536", "0 to 65535"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.input) + " = " + c.value);
        ASSERT_TRUE(w.read(524));
        ASSERT_TRUE(w.js(QStringLiteral("document.querySelector('%1') !== null").arg(QLatin1String(c.input))).toBool());
        w.js(QStringLiteral("document.querySelector('%1').value = '%2'; document.getElementById('psave').click(); 1")
                 .arg(QLatin1String(c.input), QLatin1String(c.value)));
        EXPECT_TRUE(w.result().endsWith(QLatin1String(c.says))) << w.result().toStdString();
    }
    // A text one byte past its field (a two-byte letter counts twice).
    ASSERT_TRUE(w.read(511));
    w.js("var i = document.querySelector('#pform input[data-path=\"Local_ipv6_addr\"]');"
         "i.value = 'x'.repeat(200) + '\u00e9'; document.getElementById('psave').click(); 1");
    EXPECT_EQ(w.result().toStdString(), "IPv6 address: at most 40 bytes");
    // An address is one dotted text, each part a byte (the device would keep 300 as 44).
    const QString address = QStringLiteral("document.querySelector('#pform input[data-path=\"IPAddr\"]')");
    for (const char *value : {"192.168.1.300", "192.168.1", "-1.0.0.1", "a.b.c.d"}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(w.read(511));
        ASSERT_TRUE(w.js(address + " !== null").toBool());
        w.js(QStringLiteral("%1.value = '%2'; document.getElementById('psave').click(); 1").arg(address, QLatin1String(value)));
        EXPECT_EQ(w.result().toStdString(), "IP address: an address such as 192.168.1.10");
    }
    // A frame rate beyond the chosen resolution's highest one (30 on the simulator's main
    // stream), and a bit rate no stream has, are refused with what they mean.
    struct Meaning
    {
        const char *path;
        const char *value;
        const char *says;
    } meanings[] = {
        {"0.Fps", "99999", "Frame rate: 1 to 30 fps"},
        {"0.Fps", "31", "Frame rate: 1 to 30 fps"},
        {"0.Fps", "0", "Frame rate: 1 to 30 fps"},
        {"0.CustomBitrate", "8", "User-defined bit rate: 32 to 65535 kbit/s"},
    };
    for (const Meaning &m : meanings) {
        SCOPED_TRACE(std::string(m.path) + " = " + m.value);
        ASSERT_TRUE(w.read(570));
        const QString input = QStringLiteral("document.querySelector('#pform input[data-path=\"%1\"]')").arg(QLatin1String(m.path));
        ASSERT_TRUE(w.js(input + " !== null").toBool());
        w.js(QStringLiteral("%1.value = '%2'; document.getElementById('psave').click(); 1").arg(input, QLatin1String(m.value)));
        EXPECT_EQ(w.result().toStdString(), m.says);
    }
    w.js("Pages.openPage(524); 1");
    ASSERT_TRUE(w.read(524));
    w.js("document.getElementById('psave').click(); 1");
    EXPECT_EQ(w.result(), QStringLiteral("Nothing was changed."));
    EXPECT_EQ(s_sim->count("param-set"), sets);
}

// The certificate page's chooser: the client reads and checks the chosen file, the page holds
// only a token; an empty or an oversized file is refused, a valid one installed, and a path the
// page writes itself is never read.
TEST_F(WebViewTest, CertificateChooserChecksTheFileAndSendsOnlyWhatWasChosen)
{
    QTemporaryDir dir;
    const auto file = [&](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString empty = file("empty.pem", QByteArray());
    const QString big = file("big.pem", QByteArray(10 * 1024 * 1024, 'A'));
    const QString good = file("device.pem", "-----BEGIN CERTIFICATE-----\n" + QByteArray(900, 'Q') + "\n-----END CERTIFICATE-----\n");
    SettingsWindow w;
    ASSERT_TRUE(w.open(dev));
    w.js("Pages.openPage(823); 1");
    ASSERT_TRUE(bvtest::waitUntil([&] { return w.js("document.getElementById('certchoose_file') !== null").toBool(); }, 10000));
    const struct
    {
        QString path;
        const char *says;
    } cases[] = {{empty, "The file is empty."}, {big, "The file is too large for the device."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.says);
        fileChoice = c.path;
        w.js("document.getElementById('certchoose_file').click(); 1");
        ASSERT_TRUE(bvtest::waitUntil([&] { return w.result() == QLatin1String(c.says); }, 10000)) << w.result().toStdString();
        w.js("document.getElementById('certinstall').click(); 1");
        EXPECT_EQ(w.result(), QStringLiteral("Choose a file first."));
    }
    const int sets = s_sim->count("param-set", "code=823 ");
    fileChoice = good;
    w.js("document.getElementById('certchoose_file').click(); 1");
    ASSERT_TRUE(bvtest::waitUntil([&] {
        return w.js("document.getElementById('cert_file').textContent").toString().startsWith(QLatin1String("device.pem ("));
    }, 10000));
    EXPECT_EQ(w.js("document.body.innerHTML.indexOf(" + QString::fromLatin1(QJsonDocument(QJsonArray {dir.path()}).toJson(QJsonDocument::Compact)).mid(1).chopped(1) + ")").toInt(), -1)
        << "the page never holds the path";
    w.js("document.getElementById('certinstall').click(); 1");
    ASSERT_TRUE(w.saved()) << w.result().toStdString();
    EXPECT_EQ(s_sim->count("param-set", "code=823 "), sets + 1);
    // A path the page writes itself is refused before the device is asked.
    w.js(QStringLiteral("Pages.send({CerType: 0, bInstall: 1, filePath: '%1'}); 1").arg(good));
    ASSERT_TRUE(bvtest::waitUntil([&] { return w.result() != QLatin1String("Saving..."); }, 10000));
    EXPECT_EQ(w.result(), QStringLiteral("The device refused the change (10)."));
    EXPECT_EQ(s_sim->count("param-set", "code=823 "), sets + 1);
}

// The factory defaults page only takes: its groups start unchosen, a save of none sends
// nothing, and the groups chosen reach the device as the restore record.
TEST_F(WebViewTest, FactoryDefaultsSendTheChosenGroups)
{
    SettingsWindow w;
    ASSERT_TRUE(w.open(dev));
    // Every page of the menu that the device only takes offers its form and the save button.
    for (const QJsonValue &v : WebPageCatalog::pages()) {
        const QJsonObject p = v.toObject();
        if (p.value("query").toInt() || !p.value("save").toInt() || p.value("id").toInt() == 823)
            continue;
        SCOPED_TRACE(p.value("name").toString().toStdString());
        w.js(QStringLiteral("Pages.openPage(%1); 1").arg(p.value("id").toInt()));
        EXPECT_FALSE(w.js("document.getElementById('psave').disabled").toBool());
        EXPECT_GT(w.js("document.querySelectorAll('#pform input').length").toInt(), 0);
        EXPECT_TRUE(w.js("document.querySelector('#pform [id^=certchoose_]') === null").toBool()) << "no file choosers";
    }
    w.js("Pages.openPage(521); 1");
    const QString network = QStringLiteral("document.querySelector('#pform input[data-path=\"NetworkSet_flag\"]')");
    ASSERT_TRUE(w.js(network + " !== null").toBool());
    const int sets = s_sim->count("param-set", "code=521 ");
    w.js("document.getElementById('psave').click(); 1");
    EXPECT_EQ(w.result(), QStringLiteral("Nothing was changed."));
    EXPECT_EQ(s_sim->count("param-set", "code=521 "), sets);
    // Each group is a switch: the network group's, checked.
    EXPECT_EQ(w.js(network + ".type").toString(), QStringLiteral("checkbox"));
    w.js(network + ".click(); document.getElementById('psave').click(); 1");
    ASSERT_TRUE(w.saved()) << w.result().toStdString();
    // The record: its size, then the network group's flag (byte 6) alone.
    QByteArray record(24, '\0');
    record[0] = 24;
    record[6] = 1;
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(record, QCryptographicHash::Sha1).toHex().left(12));
    EXPECT_EQ(s_sim->count("param-set", QStringLiteral("code=521 head=24 ")), sets + 1);
    EXPECT_EQ(lastRecords(*s_sim, "param-set", 521), digest);
}

// The upgrade tab says what became of an upgrade in words: the device writing its flash is a
// step on the way (shown plainly, not as a fault) before the finish, and a device that goes
// away while the file is being sent is not taken for a file that could not be read.
TEST_F(WebViewTest, UpgradeTabSaysWhatBecameOfTheUpgrade)
{
    QTemporaryDir dir;
    bvWebPage window;
    startOn(window, dev);
    ASSERT_TRUE(waitFor([&] { return window.loginAnswered(); }, 60000));
    bvWebView *view = window.pageObject();
    auto js = [&](const QString &script) { return runScript(view, script); };
    auto text = [&] { return js("(document.getElementById('uresult') || {}).textContent || ''").toString(); };
    js("Pages.show('Upgrade'); 1");
    // Every text the result line shows, with its colour class, in turn.
    js("window.seenTexts = []; new MutationObserver(function (records) {"
       "  records.forEach(function (r) { r.addedNodes.forEach(function (n) {"
       "    if (n.nodeType === 3) window.seenTexts.push([n.data, r.target.className]); }); });"
       "}).observe(document.getElementById('uresult'), {childList: true}); 1");
    auto choose = [&](const QString &path) {
        fileChoice = path;
        js("document.getElementById('uchoose').click(); 1");
        return waitFor([&] { return js("document.getElementById('ufile').value").toString() == path; });
    };

    ASSERT_TRUE(choose(writeFile(dir, "fw.sw", sectionedFirmware({5000, 3000, 9000}))));
    js("document.getElementById('ustart').click(); 1");
    ASSERT_TRUE(waitFor([&] { return text() == QLatin1String("The upgrade finished."); })) << text().toStdString();
    const QVariantList seen = js("window.seenTexts").toList();
    bool writing = false;
    for (const QVariant &v : seen) {
        const QStringList t = v.toStringList();
        ASSERT_EQ(t.size(), 2);
        EXPECT_NE(t.at(0).toStdString(), "write flash progress") << "a state of the session, not words";
        if (t.at(0) == QLatin1String("The device is writing the firmware...")) {
            writing = true;
            EXPECT_EQ(t.at(1).toStdString(), "") << "a step on the way is no fault";
        }
    }
    EXPECT_TRUE(writing);

    // A slow transfer (a pause after each block, as the page asks for a device reached by its
    // P2P ID), cut by the device half-way.
    const QString big = writeFile(dir, "big.sw", sectionedFirmware({400000, 1000, 400000}));
    ASSERT_TRUE(choose(big));
    const int announced = s_sim->count("upgrade-announce"), checked = s_sim->count("upgrade-data");
    js(QStringLiteral("Bridge.send(36, 38, {ID: 0, FilePath: %1, Channelmask: 0, Filetype: 0, time_sleep: 20}); 1")
           .arg(QString::fromUtf8(QJsonDocument(QJsonArray {big}).toJson(QJsonDocument::Compact)).mid(1).chopped(1)));
    ASSERT_TRUE(s_sim->waitFor("upgrade-announce", announced + 1, 20000));
    ASSERT_TRUE(waitFor([&] { return text().endsWith(QLatin1String(" %")); })) << text().toStdString();
    ASSERT_TRUE(s_sim->control("drop"));
    EXPECT_TRUE(waitFor([&] { return text() == QLatin1String("The file could not be read or sent to the device."); }))
        << text().toStdString();
    EXPECT_EQ(js("document.getElementById('uresult').className").toString(), QStringLiteral("bad"));
    EXPECT_EQ(s_sim->count("upgrade-data"), checked) << "the cut transfer reached no check";
    // The device logs in again for what follows.
    EXPECT_TRUE(waitFor([&] { return dev->m_nLoginStatus == 1; }, 60000));
}

// The tabs' small actions say what became of them: a stop with no upgrade running, a device
// log search the device refused, a PTZ schedule channel that does not exist; the e-mail test's
// password is typed unseen.
TEST_F(WebViewTest, SmallActionsSayWhatBecameOfThem)
{
    bvWebPage window;
    startOn(window, dev);
    ASSERT_TRUE(waitFor([&] { return window.loginAnswered(); }, 60000));
    bvWebView *view = window.pageObject();
    auto js = [&](const QString &script) { return runScript(view, script); };
    auto text = [&](const char *id) {
        return js(QStringLiteral("(document.getElementById('%1') || {}).textContent || ''").arg(QLatin1String(id))).toString();
    };
    js("Pages.show('Upgrade'); document.getElementById('ustop').click(); 1");
    ASSERT_TRUE(waitFor([&] { return !text("uresult").isEmpty(); }, 20000));
    EXPECT_EQ(text("uresult").toStdString(), "No upgrade is running.");

    ASSERT_TRUE(s_sim->control("reply 5 main=328"));
    js("Pages.show('Log'); document.getElementById('lread').click(); 1");
    ASSERT_TRUE(waitFor([&] { return text("lresult") != QLatin1String("reading..."); }, 20000));
    EXPECT_EQ(text("lresult").toStdString(), "The device did not answer the log search.");
    js("document.getElementById('lread').click(); 1");
    ASSERT_TRUE(waitFor([&] { return text("lresult").endsWith(QLatin1String(" log entries")); }, 20000)) << text("lresult").toStdString();

    js("Pages.show('E-mail test'); 1");
    EXPECT_EQ(js("document.getElementById('epw').type").toString().toStdString(), "password");

    // A channel of the PTZ schedule outside 1 to 8 says so, and a save of it sends nothing.
    js("Pages.show('PTZ schedule'); 1");
    ASSERT_TRUE(waitFor([&] { return text("sresult") == QLatin1String("Read."); }, 20000)) << text("sresult").toStdString();
    const int sets = s_sim->count("param-set", "code=868 ");
    for (const char *channel : {"0", "9", "1.5", "x", ""}) {
        SCOPED_TRACE(channel);
        js(QStringLiteral("var c = document.getElementById('sch'); c.value = '%1'; c.onchange(); 1").arg(QLatin1String(channel)));
        EXPECT_EQ(text("sresult").toStdString(), "Channel: 1 to 8");
        EXPECT_TRUE(js("document.getElementById('srecover') === null").toBool()) << "no channel's schedule shown";
        js("document.getElementById('ssave').click(); 1");
        EXPECT_EQ(text("sresult").toStdString(), "Channel: 1 to 8");
    }
    EXPECT_EQ(s_sim->count("param-set", "code=868 "), sets);
    js("var c = document.getElementById('sch'); c.value = '8'; c.onchange(); 1");
    EXPECT_TRUE(js("document.getElementById('srecover') !== null").toBool());
}

// The recording page names what the device keeps as option indexes and its resolution list:
// no field of it reads as a bare record value.
TEST_F(WebViewTest, RecordingPageNamesItsOptionsAndResolutions)
{
    SettingsWindow w;
    ASSERT_TRUE(w.open(dev));
    ASSERT_TRUE(w.read(519));
    auto chosen = [&](const char *key) {
        return w.js(QStringLiteral("(document.querySelector('#pform select[data-path=\"0.%1\"]') || {selectedOptions: [{textContent: 'no choice'}]})"
                                   ".selectedOptions[0].textContent").arg(QLatin1String(key)))
            .toString().toStdString();
    };
    const struct
    {
        const char *key;
        const char *shown;
    } fields[] = {
        {"RecordMode", "Automatic, by the recording schedules"},
        {"PackTime", "60 minutes"},
        {"RecordStreamMode", "Main stream"},
        {"ResolutionIndex", "1920 × 1080"},
    };
    for (const auto &f : fields)
        EXPECT_EQ(chosen(f.key), f.shown) << f.key;
    EXPECT_EQ(w.js("document.querySelector('#pform select[data-path=\"0.ResolutionIndex\"]').options.length").toInt(), 4)
        << "the entries in use, no empty ones";
    EXPECT_EQ(w.js("document.getElementById('pform').innerText.indexOf('value without a name')").toInt(), -1);
    // The second channel records both streams.
    w.js("var p = document.getElementById('pchan'); p.value = 1; p.onchange(); 1");
    EXPECT_EQ(w.js("document.querySelector('#pform select[data-path=\"1.RecordStreamMode\"]').selectedOptions[0].textContent")
                  .toString().toStdString(),
              "Main and sub streams");
}

// The IP channel and recording pages show no bare record values: the protocol and the device
// type in words, and the values no table names (switch mode, name position, audio byte,
// encoding type) not at all, while a save still sends them back as the device gave them.
TEST_F(WebViewTest, IpChannelAndRecordingPagesShowNoBareRecordValues)
{
    SettingsWindow w;
    ASSERT_TRUE(w.open(dev));
    const char *form = "document.getElementById('pform').innerText";
    ASSERT_TRUE(w.read(530));
    const QString ipText = w.js(QLatin1String(form)).toString();
    for (const char *raw : {"PoE switch mode", "low word", "high word", "Position of the channel name"})
        EXPECT_FALSE(ipText.contains(QLatin1String(raw))) << raw;
    EXPECT_EQ(w.js("document.querySelector('#pform input[data-path=\"0.u64devType_Low\"]').value").toString().toStdString(),
              "IPC");
    EXPECT_EQ(w.js("document.querySelector('#pform input[data-path=\"0.u64devType_Low\"]').readOnly").toBool(), true);
    EXPECT_EQ(w.js("document.querySelector('#pform select[data-path=\"0.Protocol\"]').selectedOptions[0].textContent")
                  .toString().toStdString(),
              "Built-in protocol 1");
    EXPECT_EQ(w.js("var o = document.getElementById('ipproto').options; o[0].textContent + '/' + o[32].textContent")
                  .toString().toStdString(),
              "Built-in protocol 1/Custom protocol 1");
    // A free channel reports no device type.
    w.js("var p = document.getElementById('pchan'); p.value = 2; p.onchange(); 1");
    EXPECT_EQ(w.js("document.querySelector('#pform input[data-path=\"2.u64devType_Low\"]').value").toString().toStdString(),
              "Unknown");

    ASSERT_TRUE(w.read(519));
    const QString recText = w.js(QLatin1String(form)).toString();
    for (const char *raw : {"Audio setting", "Encoding type"})
        EXPECT_FALSE(recText.contains(QLatin1String(raw))) << raw;
    EXPECT_TRUE(w.js("var r = Pages.collect()[0]; 'Audio' in r && 'EncTypeVal' in r").toBool())
        << "the unshown values still go back with a save";
}

// The Requests tab shows what the device answered: its push subscription by alarm kind and
// channel, any other answer as named values, the JSON itself only with "Advanced"; the face
// parameter link's state is said there, in words, and on no other tab.
TEST_F(WebViewTest, RequestsTabShowsWhatTheDeviceAnswered)
{
    bvWebPage window;
    startOn(window, dev);
    ASSERT_TRUE(waitFor([&] { return window.loginAnswered(); }, 60000));
    bvWebView *view = window.pageObject();
    auto js = [&](const QString &script) { return runScript(view, script); };
    auto answer = [&] { return js("document.getElementById('rresult').innerText").toString(); };
    js("Pages.show('Requests'); 1");
    // Motion pushed for channels 1 and 3, I/O alarms for channel 9 (bit 0 of the second byte).
    js("Bridge.send(138, 0, {param: {msgType: 'setPushSubscribe', data: {MotionAlarm: {ChnFlags: [5]}, "
       "IOAlarm: {ChnFlags: [0, 1]}}}}); 1");
    ASSERT_TRUE(waitFor([&] { return answer().contains(QLatin1String("success")); }, 20000)) << answer().toStdString();
    EXPECT_TRUE(answer().contains(QLatin1String("Result"))) << answer().toStdString();
    js("document.getElementById('rjson').click(); 1");
    ASSERT_TRUE(waitFor([&] { return answer().contains(QLatin1String("Push subscription")); }, 20000)) << answer().toStdString();
    const auto row = [&](const char *kind) {
        return js(QStringLiteral("(function () { var out = ''; Array.prototype.forEach.call(document.querySelectorAll('#rresult tr'), "
                                 "function (tr) { if (tr.cells[0].textContent === '%1') out = tr.cells[1].textContent; }); return out; })()")
                      .arg(QLatin1String(kind)))
            .toString()
            .toStdString();
    };
    EXPECT_EQ(row("Motion"), "CH1, CH3");
    EXPECT_EQ(row("I/O Alarm"), "CH9");
    EXPECT_EQ(row("Video Loss"), "None");
    EXPECT_EQ(row("PIR Alarm"), "None");
    EXPECT_FALSE(answer().contains(QLatin1String("ChnFlags"))) << "no JSON without Advanced";
    js("document.getElementById('radv').click(); 1");
    EXPECT_TRUE(answer().contains(QLatin1String("\"ChnFlags\""))) << answer().toStdString();
    EXPECT_TRUE(answer().contains(QLatin1String("Push subscription"))) << "the table stays above the JSON";
    js("document.getElementById('radv').click(); 1");

    // The face parameter link, as the device object reports it: its state in words on this tab only.
    const auto link = [&] { return js("document.getElementById('rfacelink').textContent").toString().toStdString(); };
    window.faceLinkStatusRsp(QJsonObject {{"status", "fail"}});
    ASSERT_TRUE(waitFor([&] { return !link().empty(); }, 20000));
    EXPECT_EQ(link(), "Face parameter link: not connected");
    window.faceLinkStatusRsp(QJsonObject {{"status", "success"}});
    ASSERT_TRUE(waitFor([&] { return link() == "Face parameter link: connected"; }, 20000)) << link();
    for (const char *other : {"Channels", "Settings", "Upgrade"}) {
        js(QStringLiteral("Pages.show('%1'); 1").arg(QLatin1String(other)));
        EXPECT_EQ(js("document.body.innerText.toLowerCase().indexOf('link:')").toInt(), -1) << other;
    }
    js("Pages.show('Requests'); 1");
    EXPECT_EQ(link(), "Face parameter link: connected") << "the tab shows the state it was told before it opened";
    EXPECT_TRUE(answer().contains(QLatin1String("Push subscription"))) << "and the last answer";
}

// The camera files tab says by channel what was exported and imported (the simulator cannot
// read channel 3's block) and refuses channel numbers the device does not have.
TEST_F(WebViewTest, CameraFilesSayByChannelWhatWasDone)
{
    QTemporaryDir dir;
    folderChoice = dir.path();
    bvWebPage window;
    startOn(window, dev);
    ASSERT_TRUE(waitFor([&] { return window.loginAnswered(); }, 60000));
    bvWebView *view = window.pageObject();
    auto js = [&](const QString &script) { return runScript(view, script); };
    auto result = [&] { return js("document.getElementById('fresult').textContent").toString(); };
    auto click = [&](const char *label) {
        js(QStringLiteral("Array.prototype.filter.call(document.querySelectorAll('#main button'), function (b) {"
                          " return b.textContent === '%1'; })[0].click(); 1").arg(QLatin1String(label)));
    };
    js("Pages.show('Camera files'); 1");
    click("Choose folder...");
    ASSERT_TRUE(waitFor([&] { return js("document.getElementById('ffolder').value").toString() == dir.path(); }, 20000));
    const int reads = s_sim->count("getIpcParam");
    for (const char *channels : {"8", "x", "", "1.5", "-1"}) {
        SCOPED_TRACE(channels);
        js(QStringLiteral("document.getElementById('fch').value = '%1'; 1").arg(QLatin1String(channels)));
        js("document.getElementById('fexport').click(); 1");
        EXPECT_EQ(result().toStdString(), "Channels: numbers from 0 to 7, separated by blanks.");
    }
    EXPECT_EQ(s_sim->count("getIpcParam"), reads) << "nothing asked of the device";

    js("document.getElementById('fch').value = '2 3'; document.getElementById('fexport').click(); 1");
    ASSERT_TRUE(waitFor([&] { return result().startsWith(QLatin1String("Exported")) || result().startsWith(QLatin1String("Not")); }, 30000))
        << result().toStdString();
    EXPECT_EQ(result().toStdString(), "Exported: CH3. Not exported: CH4.");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("ipcParamPage_CH3"))));

    fileChoice = dir.filePath(QStringLiteral("ipcParamPage_CH3"));
    click("Choose file...");
    ASSERT_TRUE(waitFor([&] { return js("document.getElementById('ffile').value").toString() == fileChoice; }, 20000));
    js("document.getElementById('fch').value = '0 1'; document.getElementById('fimport').click(); 1");
    ASSERT_TRUE(waitFor([&] { return result().contains(QLatin1String("mported")); }, 30000)) << result().toStdString();
    EXPECT_EQ(result().toStdString(), "Imported: CH1, CH2.");
    EXPECT_EQ(js("document.getElementById('fresult').className").toString().toStdString(), "ok");
}

namespace {

// A simulator of the test's own, which the test stops and starts again on the same port.
struct OwnSim : bvtest::DevSim
{
    qint64 pid() const { return m_proc ? m_proc->processId() : 0; }
};

}  // namespace

// A save or a read that the device never answers says so: sent while the device is offline it
// says that nothing was sent; under way when the device stops and the connection goes, it says
// the device went offline or refused, never "Saving..." for good. Once the device is back the
// page stays where the operator was.
TEST_F(WebViewTest, RequestsOfAnOfflineDeviceSaySo)
{
    OwnSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2"}));
    const quint16 port = sim.port();
    DeviceIteminfo *own = device(port, QStringLiteral("123456"), 2);
    own->login(false, true);
    ASSERT_TRUE(waitFor([&] { return own->m_nLoginStatus == 1; }));
    SettingsWindow w;
    ASSERT_TRUE(w.open(own));
    auto state = [&] { return w.js("document.getElementById('state').textContent").toString(); };
    auto failed = [&] { return w.js("document.getElementById('presult').className").toString() == QLatin1String("bad"); };
    ASSERT_TRUE(w.read(524));
    const QString number = QStringLiteral("document.querySelector('#pform input[type=number][max=\"255\"]')");
    ASSERT_TRUE(w.js(number + " !== null").toBool());

    // The device stops answering with the save under way, then its connection goes.
    ::kill(pid_t(sim.pid()), SIGSTOP);
    w.js(number + ".value = String((Number(" + number + ".value) + 1) % 256); document.getElementById('psave').click(); 1");
    EXPECT_EQ(w.result(), QStringLiteral("Saving..."));
    ::kill(pid_t(sim.pid()), SIGKILL);
    sim.stop();
    ASSERT_TRUE(waitFor([&] { return w.result() != QLatin1String("Saving..."); }, 60000));
    EXPECT_TRUE(failed()) << w.result().toStdString();
    EXPECT_FALSE(w.result().startsWith(QLatin1String("Saved"))) << w.result().toStdString();
    ASSERT_TRUE(waitFor([&] { return state() == QLatin1String("Offline"); }, 60000)) << state().toStdString();

    // Offline: the page's requests say so at once and nothing waits.
    const struct
    {
        const char *name, *action, *result;
    } cases[] = {
        {"save", "document.getElementById('psave').click()", "presult"},
        {"refresh", "document.getElementById('pread').click()", "presult"},
        {"another page", "Pages.openPage(570)", "presult"},
        {"PTZ schedule", "Pages.show('PTZ schedule'); document.getElementById('sread').click()", "sresult"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        w.js(QStringLiteral("%1; 1").arg(QLatin1String(c.action)));
        EXPECT_EQ(w.js(QStringLiteral("document.getElementById('%1').textContent").arg(QLatin1String(c.result))).toString().toStdString(),
                  "The device is offline: nothing was sent.");
    }

    // Back again: the login keeps the tab shown and its words; the save then goes through.
    w.js("Pages.show('Settings'); Pages.openPage(524); 1");
    ASSERT_TRUE(sim.start({"--channels", "2", "--port", QString::number(port)}));
    ASSERT_TRUE(waitFor([&] { return state() == QLatin1String("logged in"); }, 90000)) << state().toStdString();
    EXPECT_EQ(w.js("document.querySelector('#tabs button.on').getAttribute('data-tab')").toString().toStdString(), "Settings");
    EXPECT_EQ(w.result().toStdString(), "The device is offline: nothing was sent.");
    ASSERT_TRUE(w.read(524)) << w.result().toStdString();
    w.js(number + ".value = String((Number(" + number + ".value) + 1) % 256); document.getElementById('psave').click(); 1");
    EXPECT_TRUE(w.saved()) << w.result().toStdString();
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

namespace webconfig_test {

// A channel renamed in the live view's "Light and Color Settings": the configuration window's
// Channel tab says the name the device holds, as the device's channel report gives it, in a
// window opened afterwards and in one that was open, once its Channel tab is chosen again. Apply
// renames the channel on the device; Sync renames only the client's tree, which the device never
// learns, so there the tab keeps the device's name.
TEST_F(WebViewTest, TheChannelTabNamesAChannelRenamedInTheImageSettings)
{
    bvtest::nodeServices().deviceByIdFn = [this](quint64 id) { return id == quint64(dev->ID) ? dev : nullptr; };
    struct ServicesBack {
        ~ServicesBack() { bvtest::resetNodeServices(); }
    } servicesBack;
    bvChannelData channel;
    channel.m_deviceID = quint64(dev->ID);
    channel.m_chNo = 7;
    channel.setTreeItemName(QStringLiteral("CH8"));
    const QString cell = QStringLiteral("(function () { var c = document.querySelector('#ch7 td:nth-child(2)');"
                                        " return c ? c.textContent : ''; })()");
    const auto open = [&](bvWebPage &window) {
        startOn(window, dev);
        return waitFor([&] { return window.loginAnswered(); }, 60000)
               && waitFor([&] { return !runScript(window.pageObject(), cell).toString().isEmpty(); }, 30000);
    };
    const struct { const char *road; QString name; bool apply, sync, openBefore; } roads[] = {
        {"Apply, window opened after", QStringLiteral("Gate"), true, false, false},
        {"Apply, window open: Channel tab chosen again", QStringLiteral("Gate 2"), true, false, true},
        {"Apply then Sync, window opened after", QStringLiteral("Yard \u00e9ast"), true, true, false},
        {"Apply then Sync, window open", QStringLiteral("Yard 2"), true, true, true},
        {"Sync alone, window opened after", QStringLiteral("Dock"), false, true, false},
    };
    QString held = QStringLiteral("CH8");
    for (const auto &r : roads) {
        SCOPED_TRACE(r.road);
        const QString tree = channel.itemName();
        std::unique_ptr<bvWebPage> window;
        if (r.openBefore) {
            window = std::make_unique<bvWebPage>();
            ASSERT_TRUE(open(*window));
            ASSERT_EQ(runScript(window->pageObject(), cell).toString(), held);
        }
        {
            PreviewVideoSetting d;
            d.setChannel(dev->conn(), &channel);
            ASSERT_TRUE(waitFor([&] { return d.nameGroup()->isEnabled(); }, 10000));
            EXPECT_EQ(d.nameEdit()->text(), held);
            d.nameEdit()->setText(r.name);
            if (r.apply) {
                d.applyButton()->click();
                ASSERT_TRUE(waitFor([&] { return d.applyButton()->isEnabled(); }, 10000));
                ASSERT_EQ(d.infoText(), LoadStringFromID(18));
                held = r.name;
            }
            if (r.sync)
                d.syncButton()->click();
        }
        EXPECT_EQ(channel.itemName(), r.sync ? r.name : tree) << "the trees' name";
        if (r.openBefore) {
            runScript(window->pageObject(), "document.querySelector('#tabs button[data-tab=Channels]').click(); 1");
        } else {
            window = std::make_unique<bvWebPage>();
            ASSERT_TRUE(open(*window));
        }
        waitFor([&] { return runScript(window->pageObject(), cell).toString() == held; }, 5000);
        EXPECT_EQ(runScript(window->pageObject(), cell).toString().toStdString(), held.toStdString())
            << "the device's name";
    }
}

}  // namespace webconfig_test
namespace webconfig_test {

// The configuration window's network page: one Save of an edited address sends each of the
// page's three records (RTSP ports, network, IPv6) once, and reads them back once.
TEST_F(WebViewTest, OneSaveOfTheNetworkPageSendsEachRecordOnce)
{
    SettingsWindow w;
    ASSERT_TRUE(w.open(dev));
    ASSERT_TRUE(w.read(511)) << w.result().toStdString();
    const int seen = s_sim->lines().size();
    w.js("document.querySelector('#pform input.addr').value = '10.20.30.41'; document.getElementById('psave').click(); 1");
    ASSERT_TRUE(w.saved()) << w.result().toStdString();
    bvtest::waitUntil([] { return false; }, 500);  // a further copy would have come by now
    const QStringList lines = s_sim->lines().mid(seen);
    for (const char *code : {"548", "511", "600"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(lines.filter(QStringLiteral("EVENT param-set code=%1 ").arg(QLatin1String(code))).size(), 1)
            << lines.join('\n').toStdString();
    }
    EXPECT_EQ(lines.filter(QStringLiteral("EVENT param-set ")).size(), 3);
}

}  // namespace webconfig_test
