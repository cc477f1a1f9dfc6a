// The window's handlers against the simulator over real sockets, driven through its bridge.
#include "WebConfigFixture.h"

#include "base/XmlLanguage.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "webconfig/WebPageMessages.h"
#include "webconfig/bvWebServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace webconfig_test {

// Static, so the fixture's tests share one simulator through it. Counts taken from the simulator
// are therefore compared with an earlier count where a test needs to.
bvtest::DevSim *WebSimTest::s_sim = nullptr;

namespace {

// The times at which pictures reach a window (through the delivery road, as the window gets them).
class PictureArrivals : public QObject
{
public:
    // The clock is kept by reference and must outlive this object. It has to be running when the
    // filter is installed.
    explicit PictureArrivals(const QElapsedTimer &clock) : m_clock(clock) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Picture events are a number of the window's own and not a name in QEvent::Type, hence
        // the comparison as int. Returning false lets the event go on, so the window still handles
        // the picture that is counted here.
        if (int(e->type()) == bvWebPage::kPictureEvent)
            at.append(m_clock.elapsed());
        return false;
    }
    // Milliseconds on the shared clock, one entry for each picture, in order of arrival.
    QVector<qint64> at;

private:
    const QElapsedTimer &m_clock;
};

// QJsonObject keeps its keys sorted, so equal objects give equal text and the tables below can
// compare whole messages as strings. "Data" therefore stands before "MainType".
QString compact(const QJsonObject &o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

}  // namespace

TEST_F(WebSimTest, LoginExchangeStatesAndReports)
{
    // Reports before the page has its login answer are not forwarded.
    QByteArray early(36, '\0');
    // The report and the state change come before message 1 has been answered, so the page could
    // not place them yet. Both are dropped, not held back for later.
    page->AlarmRpt(190, early.data(), UINT(early.size()));
    page->connectStatus(2);
    EXPECT_TRUE(events.isEmpty());

    pageSends(R"({"msgID": 0})");
    ASSERT_EQ(controls.size(), 1);
    const QJsonObject start = QJsonDocument::fromJson(controls.at(0).value("data").toString().toUtf8()).object();
    EXPECT_EQ(start.value("user").toString(), QStringLiteral("admin"));
    // The default "x" makes the check strict: the password member must be there and empty, not
    // just absent.
    EXPECT_EQ(start.value("password").toString(QStringLiteral("x")), QString()) << "no credential reaches the page";
    EXPECT_EQ(start.value("logintype").toInt(-1), 0);

    // This message starts the login exchange. The answer 0/101 carries the channel count, and the
    // two status messages 3/610 and 3/611 follow without being asked for.
    pageSends(R"({"msgID": 1})");
    ASSERT_TRUE(waitEvent(0, 101));
    EXPECT_EQ(event(0, 101).value("Data").toObject().value("LoginRsp").toObject().value("ChannelNum").toInt(), 8);
    EXPECT_EQ(event(0, 101).value("Data").toObject().value("EncodePWD").toString(), QStringLiteral("EncodePassword"));
    ASSERT_TRUE(waitEvent(3, 610));
    ASSERT_TRUE(waitEvent(3, 611));
    EXPECT_EQ(event(3, 611).value("Data").toArray().size(), 8);
    EXPECT_TRUE(event(3, 610).value("Data").toObject().contains("RecordAllStatus"));

    // Three states in a row must give a single message to the page, so it is not told again about
    // what it already knows. Events are counted from here, past those of the login.
    const int before = events.size();
    page->connectStatus(5);
    page->connectStatus(4);
    page->connectStatus(13);
    // MainType 0 is counted alone, because status reports with MainType 3 may arrive at any
    // moment.
    int states = 0;
    for (int i = before; i < events.size(); ++i)
        states += events.at(i).value("MainType").toInt() == 0 ? 1 : 0;
    EXPECT_EQ(states, 1);
    EXPECT_EQ(event(0, -1, before), QJsonDocument::fromJson(R"({"MainType":0,"SubType":104})").object());
}

TEST_F(WebSimTest, DeviceLayerAnswersReachThePageByEventType)
{
    ASSERT_TRUE(loginPage());
    // One event from the device layer and the exact text the page receives for it. A null text
    // means that the event must produce nothing.
    struct Row
    {
        int type, msgId, result;
        const char *text;
        const char *sent;  // what the page gets, compact; null: nothing
    };
    // A read (1027) passes a JSON answer on as JSON and other text as a string, and a failed one
    // becomes "err" whatever its text. A write (1028) turns result 0 into "result":1 and -1 into
    // "result":0. 1008 and 1038 need a JSON text: "40%" and "done" are dropped. 1045 drops an
    // empty text, but a text that is no JSON reaches the page as null.
    const Row rows[] = {
        {1027, 573, 0, "ok", R"({"Data":{"Page":573,"ParamData":"ok"},"MainType":5,"SubType":0})"},
        {1027, 573, 0, R"({"a":1})", R"({"Data":{"Page":573,"ParamData":{"a":1}},"MainType":5,"SubType":0})"},
        {1027, 573, -1, R"({"a":1})", R"({"Data":{"Page":573,"ParamData":"err"},"MainType":5,"SubType":0})"},
        {1028, 573, 0, "", R"({"Data":{"Page":573,"ParamData":{"code":0,"result":1}},"MainType":5,"SubType":1})"},
        {1028, 573, -1, "", R"({"Data":{"Page":573,"ParamData":{"code":-1,"result":0}},"MainType":5,"SubType":1})"},
        {1029, 610, 0, "", nullptr},
        {1029, 824, 5, "", R"({"Data":{"Code":3},"MainType":7,"SubType":122})"},
        {1029, 824, 0, "", R"({"Data":{"Code":0},"MainType":7,"SubType":122})"},
        {1008, 0, 0, R"({"percent":40})", R"({"Data":{"Code":0,"percent":40},"MainType":6,"SubType":38})"},
        {1008, 0, 0, "40%", nullptr},
        {1038, 412, 0, R"({"Result":1})", R"({"Data":{"Result":1},"MainType":7,"SubType":412})"},
        {1038, 412, 0, "done", nullptr},
        {1045, 0, 0, "", nullptr},
        {1045, 0, 0, "x", R"({"Data":null,"MainType":19,"SubType":0})"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::to_string(r.type) + " " + std::to_string(r.msgId) + " " + r.text);
        const int from = events.size();
        // sendEvent runs the handler before it returns, so the event can live on the stack and the
        // page's messages are already recorded on the next line.
        QDevDataEvent e(r.type, r.msgId, r.result, r.text, nullptr);
        QCoreApplication::sendEvent(page.get(), &e);
        // Status reports of the device (MainType 3) may come in between.
        QStringList got;
        for (int i = from; i < events.size(); ++i)
            if (events.at(i).value("MainType").toInt() != 3)
                got << compact(events.at(i));
        EXPECT_EQ(got, r.sent ? QStringList {QString::fromUtf8(r.sent)} : QStringList());
    }
}

TEST_F(WebSimTest, ParameterChangedAndReadBack)
{
    ASSERT_TRUE(loginPage());
    // Reading and writing differ in optType: 0 reads and is answered as 5/0, 1 writes and is
    // answered as 5/1.
    pageAsks(R"({"message": 573, "type": 1000, "optType": 0, "data": ""})");
    ASSERT_TRUE(waitEvent(5, 0));
    QJsonObject answer = event(5, 0).value("Data").toObject();
    EXPECT_EQ(answer.value("Page").toInt(), 573);
    QJsonArray rows = answer.value("ParamData").toArray();
    ASSERT_EQ(rows.size(), 8);
    // at() gives a copy, so the renamed channel has to be put back into the array. The whole list
    // of eight channels is then sent, as JSON text inside the JSON message.
    QJsonObject ch0 = rows.at(0).toObject();
    ch0["ChnName"] = "Gate";
    rows[0] = ch0;
    const QString data = QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
    pageAsks(compact({{"message", 573}, {"type", 2000}, {"optType", 1}, {"data", data}}));
    ASSERT_TRUE(waitEvent(5, 1));
    EXPECT_EQ(event(5, 1).value("Data").toObject().value("ParamData").toObject().value("result").toInt(), 1);
    // The first reading is still in the event list. Searching from this index on makes sure that
    // the name comes from the device's new answer and not from the old one.
    const int from = events.size();
    pageAsks(R"({"message": 573, "type": 1000, "optType": 0, "data": ""})");
    ASSERT_TRUE(waitEvent(5, 0, from));
    EXPECT_EQ(event(5, 0, from).value("Data").toObject().value("ParamData").toArray().at(0).toObject().value("ChnName").toString(),
              QStringLiteral("Gate"));

    // An unknown page, a set without a data text, a request that is no object.
    const int from2 = events.size();
    pageAsks(R"({"message": 999999, "type": 0, "optType": 0, "data": ""})");
    ASSERT_TRUE(waitEvent(5, 0, from2));
    EXPECT_EQ(event(5, 0, from2).value("Data").toObject().value("ParamData").toString(), QStringLiteral("err"));
    // These are dropped without an answer: the data of a write must be a text, the page number
    // must not be negative, and the message must be an object.
    pageAsks(R"({"message": 573, "type": 2000, "optType": 1, "data": 5})");
    pageAsks(R"({"message": -1, "type": 0, "optType": 0})");
    pageAsks(R"([573])");
    // The backup page's file goes only into a folder chosen here.
    pageAsks(R"({"message": 161121, "type": 1000, "optType": 0, "data": "{\"filePath\":\"/etc\",\"fileName\":\"\"}"})");
    auto backupAnswer = [&] {
        for (int i = from2; i < events.size(); ++i)
            if (events.at(i).value("Data").toObject().value("Page").toInt() == 161121)
                return events.at(i);
        return QJsonObject();
    };
    // Two answers are expected in no fixed order. More than two would mean that one of the dropped
    // requests had been answered, and the wait would then run out.
    auto answers = [&] {
        int n = 0;
        for (int i = from2; i < events.size(); ++i)
            n += events.at(i).value("MainType").toInt() == 5 ? 1 : 0;
        return n;
    };
    // The unknown page's and the backup's answers; the dropped requests get nothing.
    ASSERT_TRUE(waitFor([&] { return answers() == 2 && !backupAnswer().isEmpty(); }));
    EXPECT_EQ(backupAnswer().value("Data").toObject().value("ParamData").toString(), QStringLiteral("err"));
}

TEST_F(WebSimTest, BackupChooserNamesFileAndFolder)
{
    QTemporaryDir chosenDir, otherDir;
    // Stands for what the operator picks in the folder chooser. The request 54/55 opens it, and
    // its answer tells the page the path.
    folderChoice = chosenDir.path();
    ASSERT_TRUE(loginPage());
    served(54, 55, {});
    ASSERT_FALSE(event(54, 55).isEmpty());
    EXPECT_EQ(event(54, 55).value("Data").toObject().value("Path").toString(), chosenDir.path());
    // The save chooser may change the folder: the request names where the operator saved.
    saveChoice = otherDir.filePath("front.cfg");
    // The file name is empty, as the page sends it; the name is to come from the save chooser. The
    // "data" member is JSON text again and has to be parsed a second time when it is read back.
    QJsonObject request {{"message", 161121}, {"type", 1000}, {"optType", 0},
                         {"data", compact({{"filePath", chosenDir.path()}, {"fileName", ""}})}};
    QString replacement;
    // On success the request to send is in the replacement, with name and folder both taken from
    // the path chosen: "front.cfg" and the other folder, not the one in the request.
    ASSERT_TRUE(page->exportDVRparam(161121, request, replacement));
    const QJsonObject out = QJsonDocument::fromJson(replacement.toUtf8()).object();
    const QJsonObject data = QJsonDocument::fromJson(out.value("data").toString().toUtf8()).object();
    EXPECT_EQ(data.value("fileName").toString(), QStringLiteral("front.cfg"));
    EXPECT_EQ(data.value("filePath").toString(), otherDir.path());
    saveChoice.clear();
    // An empty choice is a cancelled chooser, and the false result keeps the request from being
    // sent.
    EXPECT_FALSE(page->exportDVRparam(161121, request, replacement)) << "cancelled";
    QString none;
    QJsonObject other {{"message", 505}};
    // Other pages pass through: true with an empty replacement means that the request goes out as
    // it came.
    EXPECT_TRUE(page->exportDVRparam(505, other, none));
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(WebSimTest, EmailTestsThroughTheRelayAndOneAtATime)
{
    WebPageServices::get().relayHost = [] { return QStringLiteral("relay.example"); };
    WebPageServices::get().relayUser = [] { return QStringLiteral("AKIAEXAMPLE000000000"); };
    WebPageServices::get().relayPassword = [] { return QStringLiteral("pw"); };
    WebPageServices::get().relaySender = [] { return QStringLiteral("noreply@relay.example"); };
    bool allow = false;
    int asked = 0;
    // Both variables are captured by reference, so the test can change the operator's consent
    // midway and count how often it was asked for.
    WebPageServices::get().relayAllowed = [&](qint64, const QString &) { ++asked; return allow; };
    ASSERT_TRUE(loginPage());
    const QJsonObject autoTest {{"SMTP", "Auto"}, {"username", "Auto"}, {"SendEmailPW", "Auto"}, {"SendEmail", "Recorder"},
                                {"Port", 25}, {"SSLSwitch", 0}, {"RecvEmail", "op@site.example"}};
    // A device the operator has not given the relay account gets the page's "Auto" as it is.
    served(41, 413, {{"ID", 0}, {"RemoteTestData", autoTest}});
    // The simulator's count adds up over the whole test, which is why the later waits for kind 413
    // expect 2 and then 3.
    ASSERT_TRUE(s_sim->waitFor("remote-test", 1, 20000, "kind=413"));
    EXPECT_EQ(s_sim->count("remote-test", "smtp=Auto"), 1);
    EXPECT_EQ(s_sim->count("remote-test", "smtp=relay.example"), 0);
    EXPECT_EQ(asked, 1);
    allow = true;
    served(41, 413, {{"ID", 0}, {"RemoteTestData", autoTest}});
    ASSERT_TRUE(s_sim->waitFor("remote-test", 2, 20000, "kind=413"));
    EXPECT_EQ(s_sim->count("remote-test", "smtp=relay.example"), 1);
    ASSERT_TRUE(waitEvent(7, 413));
    EXPECT_TRUE(event(7, 413).value("Data").toObject().contains("RetVal"));
    // 301 carries the same "Auto" fields but is not a kind that takes the relay. Its "Auto" makes
    // the second one seen, after the first 413.
    served(41, 301, {{"ID", 0}, {"RemoteTestData", autoTest}});
    ASSERT_TRUE(s_sim->waitFor("remote-test", 1, 20000, "kind=301"));
    EXPECT_EQ(s_sim->count("remote-test", "kind=301 len") , 1);
    EXPECT_EQ(s_sim->count("remote-test", "smtp=Auto"), 2) << "only the newer tests substitute";
    EXPECT_EQ(asked, 2) << "a test that takes no relay asks nothing";
    // Two in a row: the first is stopped and the second reaches the device. (A freed test's
    // address may come back for the next one, so the handles are not compared.)
    served(41, 413, {{"ID", 0}, {"RemoteTestData", autoTest}});
    // The test just started is still held by the page at this point, so the earlier one has been
    // replaced and not merely ended.
    EXPECT_NE(page->remoteTestHandle(), nullptr);
    EXPECT_TRUE(s_sim->waitFor("remote-test", 3, 20000, "kind=413"));
}

TEST_F(WebSimTest, UpgradeWithProgressAndRefusals)
{
    QTemporaryDir dir;
    ASSERT_TRUE(loginPage());
    // A valid file of three sections with differing lengths. The chooser request below returns
    // this path and marks it as chosen, which the upgrade depends on.
    fileChoice = writeFile(dir, "fw.sw", sectionedFirmware({5000, 3000, 9000}));
    served(36, 37, {{"FilePath", ""}});
    ASSERT_TRUE(waitEvent(6, 37));
    EXPECT_EQ(event(6, 37).value("Data").toObject().value("Data").toString(), fileChoice);
    EXPECT_EQ(filters.last(), QStringLiteral("*.sw")) << "client type 23";

    // The first answer only says that results will come later. Percent messages and the final
    // "upgrade ok" arrive as further 6/38 style events, so they are waited for separately.
    served(36, 38, {{"ID", 0}, {"FilePath", fileChoice}, {"Channelmask", 0}, {"Filetype", 0}});
    ASSERT_TRUE(waitEvent(6, 38));
    EXPECT_EQ(event(6, 38).value("Data").toObject().value("status").toString(), QStringLiteral("do in callback"));
    ASSERT_TRUE(waitFor([&] {
        for (const QJsonObject &e : events)
            if (e.value("MainType").toInt() == 6 && e.value("Data").toObject().value("status") == QStringLiteral("upgrade ok"))
                return true;
        return false;
    }));
    // At least one percent message is required, but no number of them, since how many come depends
    // on timing.
    bool percent = false;
    for (const QJsonObject &e : events)
        percent |= e.value("Data").toObject().value("status") == QStringLiteral("percent");
    EXPECT_TRUE(percent);
    // The first stop ends the session and reports Code 0, the second finds none and reports 3. The
    // sum of 3 over two answers checks both.
    served(36, 39, {});
    served(36, 39, {});
    int stops = 0, codes = 0;
    for (const QJsonObject &e : events)
        if (e.value("MainType").toInt() == 6 && e.value("SubType").toInt() == 39)
            codes += e.value("Data").toObject().value("Code").toInt(), ++stops;
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(codes, 3) << "the second stop finds no session";

    // A path the operator did not choose is refused; a refusal of the device reaches the page.
    const int from = events.size();
    // The file itself is good firmware, so the refusal can only come from the path, which the
    // chooser did not return. No handle may be left from the attempt.
    const QString other = writeFile(dir, "other.sw", sectionedFirmware({100}));
    served(36, 38, {{"ID", 0}, {"FilePath", other}});
    ASSERT_TRUE(waitEvent(6, 38, from));
    EXPECT_EQ(event(6, 38, from).value("Data").toObject().value("status").toString(), QStringLiteral("upgrade close"));
    EXPECT_EQ(page->upgradeHandle(), nullptr);
    // Makes the simulator refuse the next upgrade. The path is the chosen one again, so this
    // attempt gets past the page and fails at the device.
    ASSERT_TRUE(s_sim->control("upgrade-answer 63"));
    const int from2 = events.size();
    served(36, 38, {{"ID", 0}, {"FilePath", fileChoice}});
    // Which closing text comes is left open. What counts is that the page hears of an end after
    // "do in callback" and does not wait for ever.
    ASSERT_TRUE(waitFor([&] {
        for (int i = from2; i < events.size(); ++i) {
            const QString s = events.at(i).value("Data").toObject().value("status").toString();
            if (events.at(i).value("MainType").toInt() == 6 && !s.isEmpty() && s != QLatin1String("do in callback"))
                return true;
        }
        return false;
    }));
    // A file that is no firmware goes nowhere.
    const int announced = s_sim->count("upgrade-announce");
    fileChoice = writeFile(dir, "bad.sw", QByteArray("not a firmware file"));
    // The bad file goes through the chooser as well, so that its contents and not its path are
    // what gets it refused.
    served(36, 37, {{"FilePath", ""}});
    const int from3 = events.size();
    served(36, 38, {{"ID", 0}, {"FilePath", fileChoice}});
    ASSERT_TRUE(waitFor([&] {
        for (int i = from3; i < events.size(); ++i) {
            const QString s = events.at(i).value("Data").toObject().value("status").toString();
            if (s == QLatin1String("invalid file") || s == QLatin1String("read file error") || s == QLatin1String("upgrade close"))
                return true;
        }
        return false;
    }));
    EXPECT_EQ(s_sim->count("upgrade-announce"), announced) << "a bad head sends nothing";
}

TEST_F(WebSimTest, CloudKeysAndCredentials)
{
    QTemporaryDir dir;
    ASSERT_TRUE(loginPage());
    fileChoice = writeFile(dir, "keys.csv", "AWSAccessKeyId=abc\nAWSSecretKey=def\n");
    // The page's file type sets the chooser's filter, and the file picked may then be read by
    // request 121.
    served(36, 120, {{"Filetype", "csv"}});
    EXPECT_EQ(filters.last(), QStringLiteral("*.csv"));
    served(36, 121, {{"FilePath", fileChoice}, {"Data", QJsonObject()}});
    ASSERT_TRUE(waitEvent(6, 121));
    EXPECT_EQ(event(6, 121).value("Data").toObject().value("Data").toObject().value("AWSSecretKey").toString(),
              QStringLiteral("def"));
    const int from = events.size();
    // The file usually exists, so Code 3 shows that the path is checked against the choices made
    // here, not just for being readable.
    served(36, 121, {{"FilePath", "/etc/hostname"}, {"Data", QJsonObject()}});
    ASSERT_TRUE(waitEvent(6, 121, from));
    EXPECT_EQ(event(6, 121, from).value("Data").toObject().value("Code").toInt(), 3) << "a file not chosen here";
    // This request has two answers: 6/122 at once with an empty text, meaning it is queued, and
    // 7/122 with the device's code later.
    served(36, 122, {{"ID", 0}, {"Data", QJsonObject {{"EndPoint", "ep.example"}, {"ThingName", "rec"}}}});
    ASSERT_TRUE(waitEvent(6, 122));
    EXPECT_EQ(event(6, 122).value("Data"), QJsonValue(QString())) << "queued: an empty text, the result follows";
    ASSERT_TRUE(waitEvent(7, 122));
    EXPECT_TRUE(event(7, 122).value("Data").toObject().contains("Code"));
}

TEST_F(WebSimTest, SpreadsheetCameraFilesAndAsyncJson)
{
    QTemporaryDir dir;
    folderChoice = dir.path();
    ASSERT_TRUE(loginPage());
    // Records the folder as chosen by the operator. Without this step the export below would be
    // refused like the one to /tmp.
    served(54, 55, {});
    QStringList toasts;
    WebPageServices::get().toast = [&](const QString &t) { toasts << t; };
    // The first object holds the column titles and goes into sheet row 1, so "Login" is in row 2,
    // column 2. The name "log.2026.xlsx" is cut at its first dot, which is why log.xlsx is opened.
    QJsonArray rows {QJsonObject {{"time", "Time"}, {"oper", "Operation"}, {"info", "Information"}},
                     QJsonObject {{"time", "2026-12-19 10:00"}, {"oper", "Login"}, {"info", "admin"}}};
    served(109, 0, {{"ID", 0}, {"Path", dir.path()}, {"FileName", "log.2026.xlsx"}, {"FileRow", 2}, {"FileCol", 3},
                    {"FileData", rows}, {"ExcelType", 1}});
    ASSERT_TRUE(waitEvent(56, 0));
    EXPECT_EQ(event(56, 0).value("Data").toObject().value("Code").toInt(-1), 0);
    QProcess py;
    py.start("/usr/bin/python3", {"-c", "import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
                                        "print(ws.cell(2,2).value, ws.max_row, ws.max_column)", dir.filePath("log.xlsx")});
    ASSERT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(py.readAllStandardOutput().trimmed(), QByteArray("Login 2 3"));
    const int from = events.size();
    served(109, 0, {{"Path", "/tmp"}, {"FileName", "x"}, {"FileRow", 1}, {"FileData", rows}});
    ASSERT_TRUE(waitEvent(56, 0, from));
    EXPECT_EQ(event(56, 0, from).value("Data").toObject().value("Code").toInt(), 1) << "a folder not chosen here";
    // A refused folder is reported to the page alone; the message to the operator is kept for the
    // row bound checked next.
    EXPECT_TRUE(toasts.isEmpty());
    // More rows than a sheet holds: refused, and the operator is told the bound (the device's
    // page says only that the export failed).
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    // A destructor instead of a call at the end, because a failed ASSERT returns early and the
    // table must be released then too.
    struct TableGone {
        ~TableGone() { UnInitXmlLanguage(); }
    } tableGone;
    QJsonArray many {rows.at(0)};
    // The loop runs once more than the maximum, and the title row comes on top: with 100,000
    // allowed there are 100,001 data rows, one too many.
    for (int i = 0; i <= WebPageMessages::kMaxSpreadsheetRows; ++i)
        many.append(rows.at(1));
    const int fromMany = events.size();
    served(109, 0, {{"Path", dir.path()}, {"FileName", "big"}, {"FileRow", many.size()}, {"FileData", many},
                    {"ExcelType", 1}});
    ASSERT_TRUE(waitEvent(56, 0, fromMany));
    EXPECT_EQ(event(56, 0, fromMany).value("Data").toObject().value("Code").toInt(), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("big.xlsx")));
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_TRUE(toasts.at(0).contains(QStringLiteral("more than 100,000 rows"))) << toasts.at(0).toStdString();

    // Camera files: channel 3 cannot be read; a name with "/" stays in the folder.
    served(139, 140, {{"data", QJsonObject {{"Channel", QJsonArray {3, 5}}, {"filePath", dir.path()},
                                           {"fileName", QJsonArray {"ipcParamPage_CH4", "../ipcParamPage_CH6"}}}}});
    // The export's end, found among the events (status reports may come in between).
    auto exportEnd = [&] {
        for (const QJsonObject &e : events)
            if (e.value("MainType").toInt() == 55 && e.value("Data").toObject().contains("Success"))
                return e.value("Data").toObject();
        return QJsonObject();
    };
    ASSERT_TRUE(waitFor([&] { return !exportEnd().isEmpty(); })) << dump();
    // Channel 3 is missing from the first message because it could not be read, and it turns up
    // under "Failed" at the end. One bad channel does not stop the others.
    EXPECT_EQ(event(55, 140).value("Data").toObject().value("Exporting").toArray(), QJsonArray {5});
    EXPECT_EQ(exportEnd().value("Success").toArray(), QJsonArray {5});
    EXPECT_EQ(exportEnd().value("Failed").toArray(), QJsonArray {3});
    QFile block(dir.filePath("ipcParamPage_CH6"));
    ASSERT_TRUE(block.open(QIODevice::ReadOnly));
    const QByteArray bytes = block.readAll();
    ASSERT_EQ(bytes.size(), 64);
    EXPECT_EQ(quint8(bytes.at(0)), 80);
    block.close();

    // ... and back into channels 0 and 1.
    fileChoice = block.fileName();
    served(54, 56, {});
    const int from2 = events.size();
    served(139, 141, {{"data", QJsonObject {{"filePath", fileChoice}, {"fileName", "ipcParamPage_CH6"}, {"ChArr", QJsonArray {0, 1}}}}});
    ASSERT_TRUE(waitEvent(55, 141, from2));
    // One status for each target channel, in the order of ChArr; 0 is success.
    EXPECT_EQ(event(55, 141, from2).value("Data").toObject().value("Status").toArray(), (QJsonArray {0, 0}));
    // The simulator's record confirms that both channels were set by one request and that all 64
    // bytes of the file arrived.
    EXPECT_TRUE(s_sim->waitFor("setIpcParam", 1, 5000, "channels=0,1 bytes=64 ok=1"));
    served(139, 142, {{"data", QJsonObject()}});

    // Asynchronous JSON: the device's answer reaches the page as MainType 19.
    served(138, 0, {{"param", QJsonObject {{"msgType", "getPushSubscribe"}, {"data", QJsonObject()}}}});
    ASSERT_TRUE(waitEvent(19, 0));
    EXPECT_EQ(event(19, 0).value("Data").toObject().value("msgType").toString(), QStringLiteral("getPushSubscribe"));
}

TEST_F(WebSimTest, LivePictureThroughThePictureServer)
{
    ASSERT_TRUE(loginPage());
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, page->pictureServer()->port());
    ASSERT_TRUE(client.waitForConnected(5000));
    // The request goes straight to the window's picture server, as the page's image element would
    // send it, with the key that the server expects.
    client.write("GET /action?ch=2,streamType=1,w=300,h=250,t=1,key=" + page->pictureServer()->key() + ",end HTTP/1.1\r\n\r\n");
    QByteArray got;
    // Two parts are required, since a single one could not show that the stream goes on.
    ASSERT_TRUE(waitFor([&] { got += client.readAll(); return got.count("Content-Type: image/jpeg") >= 2; }));
    EXPECT_TRUE(got.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_NE(page->liveHandle(), nullptr);
    // Message 2 among the controls shows that the page is told about the picture as well, apart
    // from the stream itself.
    bool stamped = false;
    for (const QJsonObject &c : controls)
        stamped |= c.value("msgID").toInt() == 2;
    EXPECT_TRUE(stamped);
    // A channel outside the device starts nothing; message 2 stops the stream.
    pageSends(R"({"msgID": 2})");
    EXPECT_EQ(page->liveHandle(), nullptr);
    // The device has eight channels, numbered 0 to 7, so 8 is the first one outside.
    page->startStream(8, 1);
    EXPECT_EQ(page->liveHandle(), nullptr);
    // True hides the window. A stream asked for while hidden gets no handle, and showing the
    // window again brings one up without a new startStream call.
    page->startOrstopStream(true);
    page->startStream(1, 1);
    EXPECT_EQ(page->liveHandle(), nullptr) << "hidden";
    page->startOrstopStream(false);
    EXPECT_NE(page->liveHandle(), nullptr) << "shown again";
}

// Two windows live at once draw on the process's one picture per 201 ms (each stream alone is
// paced to 201 ms too, so two would bring twice as many), taking turns, so that neither gets
// more than twice the other's share. A newer picture client of a window takes its stream over
// from the older one.
TEST_F(WebSimTest, TwoWindowsShareOnePictureEvery201Ms)
{
    ASSERT_TRUE(loginPage());
    // A second entry for the same simulator, with an ID of its own so that the two devices can be
    // told apart.
    DeviceIteminfo *dev2 = device(s_sim->port(), QStringLiteral("123456"), 8);
    dev2->ID = 8;
    dev2->login(false, true);
    ASSERT_TRUE(waitFor([&] { return dev2->m_nLoginStatus == 1; }));
    auto page2 = std::make_unique<bvWebPage>();
    page2->setDev(dev2);
    page2->setUpLocalPages(false);
    // The second window goes through the same two messages as a real page, because it forwards
    // device data only after its login has been answered.
    page2->context()->recvJsonData(QStringLiteral(R"({"msgID": 0})"));
    page2->context()->recvJsonData(QStringLiteral(R"({"msgID": 1})"));
    ASSERT_TRUE(waitFor([&] { return page2->loginAnswered(); }));

    QElapsedTimer clock;
    // Started before any client connects, so the measured span covers each picture that is
    // counted.
    clock.start();
    PictureArrivals one(clock), two(clock);
    page->installEventFilter(&one);
    page2->installEventFilter(&two);
    QTcpSocket a, b;
    a.connectToHost(QHostAddress::LocalHost, page->pictureServer()->port());
    b.connectToHost(QHostAddress::LocalHost, page2->pictureServer()->port());
    ASSERT_TRUE(a.waitForConnected(5000) && b.waitForConnected(5000));
    a.write("GET /action?ch=1,streamType=1,w=300,h=250,t=1,key=" + page->pictureServer()->key() + ",end HTTP/1.1\r\n\r\n");
    b.write("GET /action?ch=2,streamType=1,w=300,h=250,t=1,key=" + page2->pictureServer()->key() + ",end HTTP/1.1\r\n\r\n");
    // Twelve pictures over both windows are enough to compare the shares; at 201 ms apart they
    // take at least 11 * 201 = 2211 ms.
    ASSERT_TRUE(waitFor([&] { return one.at.size() + two.at.size() >= 12; }))
        << one.at.size() << " and " << two.at.size() << " pictures";
    // Checked in both directions, with one picture of slack for the start. 5 and 7 pass; 3 and 9
    // fail, since 9 is more than 2 * 3 + 1.
    EXPECT_LE(one.at.size(), 2 * two.at.size() + 1) << one.at.size() << " and " << two.at.size();
    EXPECT_LE(two.at.size(), 2 * one.at.size() + 1) << one.at.size() << " and " << two.at.size();
    // Every picture was posted after the clock started and before it was counted here, at
    // least 201 ms after the one before, whichever window it went to.
    const qint64 span = clock.elapsed();
    const int pictures = one.at.size() + two.at.size();
    // n pictures have n - 1 gaps between them, so the first one is not counted. Windows that were
    // paced apart would bring nearly twice as many and break this bound.
    EXPECT_LE(qint64(pictures - 1) * bvWebPage::kPictureGapMs, span)
        << one.at.size() << " and " << two.at.size() << " pictures in " << span << " ms";

    // A second picture client of the first window: the older one is closed, the newer one gets
    // the window's pictures.
    QTcpSocket a2;
    // Same window and same key as the first client, so the newer connection replaces it, as in the
    // picture server's own test.
    a2.connectToHost(QHostAddress::LocalHost, page->pictureServer()->port());
    ASSERT_TRUE(a2.waitForConnected(5000));
    a2.write("GET /action?ch=1,streamType=1,w=300,h=250,t=1,key=" + page->pictureServer()->key() + ",end HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(waitFor([&] { return a.state() != QAbstractSocket::ConnectedState; }, 5000));
    QByteArray got;
    ASSERT_TRUE(waitFor([&] { got += a2.readAll(); return got.count("Content-Type: image/jpeg") >= 1; }));
    // The window belongs to the fixture and outlives this function, while the filter and its clock
    // are locals.
    page->removeEventFilter(&one);
    page2->removeEventFilter(&two);
    page2.reset();
}

}  // namespace webconfig_test
