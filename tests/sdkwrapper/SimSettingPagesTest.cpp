// The setting, analysis and recording pages end to end against one device simulator: each page
// queried through bv_query_param and its answer saved back through bv_set_param makes the
// simulator store the very bytes it served; refusals and pages without a save send nothing.
#include "common/TestSupport.h"
#include "SimPageCalls.h"
#include "net/DevSim.h"

#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "BvNet/BvNet.h"

#include <gtest/gtest.h>
#include <json/writer.h>
#include <json/reader.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

using bvtest::DevSim;

// Named: the test sources build as one unit.
namespace simsettingpages {

using Login = sdkwtest::PlainDevice;
using sdkwtest::envelope;
using sdkwtest::lastRecords;
using sdkwtest::query;
using sdkwtest::save;

// One device simulator and one logged-in device are created when a test suite begins and shared by
// its tests; suites derived from this fixture each get a pair of their own. A test queries a page
// through the login, saves JSON back, then reads the simulator's event log to see which records
// arrived. That log keeps growing through a suite, so tests note a count before acting and compare
// with it afterwards. A test that changes the simulator's stored state must put it back for those
// that follow.
class SimSettingPages : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sim_ = new DevSim;
        // Channels are numbered from 0, so four of them cover the single-channel tests on 2 and 3.
        // The control option goes with the control() commands by which tests order refusals and
        // change stored bytes.
        ASSERT_TRUE(sim_->start({"--channels", "4", "--control"}));
        login_ = new Login;
        ASSERT_TRUE(login_->login(*sim_));
    }
    static void TearDownTestSuite()
    {
        // Reverse order of creation: the login was made against the simulator, so it goes while
        // the simulator still exists. Clearing both pointers lets the next derived suite start
        // from null.
        delete login_;
        delete sim_;
        login_ = nullptr;
        sim_ = nullptr;
    }
    static DevSim* sim_;
    static Login* login_;
};

DevSim* SimSettingPages::sim_ = nullptr;
Login* SimSettingPages::login_ = nullptr;

TEST_F(SimSettingPages, EachPageSavedBackUnchangedStoresTheBytesServed)
{
    struct Row
    {
        // The number given to the wrapper, while code is the one the simulator prints in its
        // events. They differ in the last row alone, where page 160825 travels as record 520.
        int page;
        int code;
    };
    // 160825 shows type 520 as cameras see it: its save clears the bits that view does not name,
    // so it comes after 520's own round trip.
    for (const Row& row : std::vector<Row>{{548, 548}, {512, 512}, {514, 514}, {813, 813}, {564, 564}, {563, 563},
                                           {822, 822}, {825, 825}, {529, 529}, {713, 713}, {717, 717}, {728, 728},
                                           {726, 726}, {724, 724}, {817, 817}, {520, 520}, {585, 585},
                                           {805, 805}, {519, 519}, {809, 809}, {707, 707}, {566, 566},
                                           {703, 703}, {861, 861}, {589, 589}, {807, 807}, {601, 601},
                                           {581, 581}, {525, 525}, {558, 558}, {504, 504}, {503, 503},
                                           {509, 509}, {510, 510}, {591, 591},
                                           {160825, 520}}) {
        SCOPED_TRACE(row.page);
        std::string answer;
        ASSERT_EQ(query(login_->dev, row.page, 1000, &answer), 0);
        // Counted over all codes and before the save, so that the wait below is met by this save's
        // event and not by one left from an earlier row.
        const int sets = sim_->count("param-set");
        ASSERT_EQ(save(login_->dev, row.page, answer), 0);
        ASSERT_TRUE(sim_->waitFor("param-set", sets + 1, 10000));
        // main=211 picks the queries for current values; factory values are asked for with
        // main=217 and would be other bytes.
        const QString served = lastRecords(*sim_, "param-query", row.code, "main=211");
        // Two empty strings would compare equal below, so a missing event has to fail here.
        EXPECT_FALSE(served.isEmpty());
        if (row.page == 503) {
            // The disks' settings go back alone: the head.
            EXPECT_EQ(lastRecords(*sim_, "param-set", row.code), served.section(',', 0, 0));
        } else if (row.page != 160825) {
            // Page 160825 is left out because its save changes bits of record 520. For that page
            // the repeated query below is the check: what its own view shows must stay the same.
            EXPECT_EQ(lastRecords(*sim_, "param-set", row.code), served);
        }
        std::string again;
        ASSERT_EQ(query(login_->dev, row.page, 1000, &again), 0);
        EXPECT_EQ(again, answer);
    }
}

TEST_F(SimSettingPages, PagesWithoutASaveAndRefusalsSendNothing)
{
    std::string answer;
    // Both pages answer 1200 with an array of current values, so the save is given well-formed
    // text and is still turned down.
    for (int page : {702, 708}) {
        ASSERT_EQ(query(login_->dev, page, 1200, &answer), 0) << "no defaults form: the current values";
        EXPECT_EQ(answer.front(), '[');
        EXPECT_EQ(save(login_->dev, page, answer), -1) << page;
    }
    // Zero can be demanded outright because no test of this suite saves 702 or 708. The space
    // after the number keeps a longer code with the same beginning from matching.
    EXPECT_EQ(sim_->count("param-set", "code=702 "), 0);
    EXPECT_EQ(sim_->count("param-set", "code=708 "), 0);

    // A refused single-record query leaves zeros: "no_right", and nothing held to save.
    ASSERT_EQ(query(login_->dev, 529, 1000, &answer), 0);
    const int platformSets = sim_->count("param-set", "code=529 ");
    // The order is used up by one reply: status 50 turns the next query into -18, and the query of
    // 728 further down succeeds without any reset.
    ASSERT_TRUE(sim_->control("reply 50 main=211"));
    std::string refused;
    EXPECT_EQ(query(login_->dev, 529, 1000, &refused), -18);
    EXPECT_EQ(save(login_->dev, 529, answer), -1);
    EXPECT_EQ(sim_->count("param-set", "code=529 "), platformSets);

    // The phone's registration is built from the save alone.
    const int pushes = sim_->count("param-set", "code=596 ");
    EXPECT_EQ(save(login_->dev, 596,
                   R"({"msg type":1,"device type":2,"push flag":1,"push type":0,"status":0,"device token":"t",)"
                   R"("channel id":"c","api key":"k","secret key":"s","deviece name":"n","phone name":"p",)"
                   R"("phone type":"x","time out":3000})"),
              0);
    ASSERT_TRUE(sim_->waitFor("param-set", pushes + 1, 10000, "code=596 head=1824 "));
    // Only one of the texts is given, and the count after it shows that the incomplete
    // registration did not reach the device.
    EXPECT_EQ(save(login_->dev, 596, R"({"device token":"t"})"), -1) << "texts missing: refused";
    EXPECT_EQ(sim_->count("param-set", "code=596 "), pushes + 1);

    // A refused save answers as refused, the push subscription's too.
    ASSERT_EQ(query(login_->dev, 728, 1000, &answer), 0);
    // main=216 is the save's message, so this time the query passes and the save gets the refusal.
    // Status 50 becomes -18 here just as it does for a query.
    ASSERT_TRUE(sim_->control("reply 50 main=216"));
    EXPECT_EQ(save(login_->dev, 728, answer), -18);
}

}  // namespace simsettingpages

#include "sdkwrapper/brevanto/DeviceManager/ChosenFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace simsettingpages {

// Certificate and key files as openssl makes them, and files of exact sizes.
class SimCertificatePages : public SimSettingPages
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The list of chosen files belongs to the process, not to the fixture. It is emptied
        // before and after each test so that a file chosen in one test cannot make another pass.
        forget_chosen_files();
    }
    void TearDown() override { forget_chosen_files(); }
    QString path(const char* name) const { return dir.filePath(name); }
    bool openssl(const QStringList& args)
    {
        QProcess p;
        p.start("/usr/bin/openssl", args);
        // True only if the program ended by itself within 30 seconds with exit code 0; a failed
        // start, a timeout or a crash all give false.
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QString sized(const char* name, int bytes)
    {
        const QString f = path(name);
        // An empty file comes from just opening it for writing. Other sizes are filled with random
        // bytes, so that the digest tells two files of equal length apart.
        if (bytes == 0) {
            QFile e(f);
            EXPECT_TRUE(e.open(QIODevice::WriteOnly));
        } else {
            EXPECT_TRUE(openssl({"rand", "-out", f, QString::number(bytes)}));
        }
        return f;
    }
    static QByteArray digest(const QStringList& files)
    {
        // The files are joined in list order before hashing, so a certificate and key sent in
        // swapped order give another digest. An empty list gives the hash of no bytes, which is
        // what a save without files reports.
        QByteArray all;
        for (const QString& f : files) {
            QFile in(f);
            EXPECT_TRUE(in.open(QIODevice::ReadOnly));
            all += in.readAll();
        }
        return QCryptographicHash::hash(all, QCryptographicHash::Sha1).toHex().left(12);
    }
    // The set's answer, and the simulator's report of the files it received (empty: nothing set).
    QString setFiles(int page, const Json::Value& save, int* result)
    {
        const int before = sim_->count("param-files", QString("code=%1 ").arg(page));
        *result = bv_set_param(login_->dev, envelope(page, 2000).c_str(), Json::FastWriter().write(save).c_str());
        // A refused save has no event to wait for, so the empty report is returned at once. The
        // callers check the number of sets after their loops, which would show a record sent in
        // spite of the refusal.
        if (*result != 0)
            return QString();
        EXPECT_TRUE(sim_->waitFor("param-files", before + 1, 10000, QString("code=%1 ").arg(page)));
        // The newest matching line is this save's. Dropping its first three words turns "EVENT
        // param-files code=823 lengths=5120 digest=..." into "lengths=5120 digest=...", the form
        // the rows expect.
        const QStringList lines = sim_->lines().filter(QString("EVENT param-files code=%1 ").arg(page));
        return lines.isEmpty() ? QString() : lines.last().section(' ', 3);
    }
    QTemporaryDir dir;
};

TEST_F(SimCertificatePages, OneFileIsSentOnlyWhenChosenRegularAndAtMostFiveKilobytes)
{
    // 5120 is five times 1024, the largest size accepted; the next file is one byte longer and
    // must be refused.
    const QString exact = sized("exact.bin", 5120);
    const QString over = sized("over.bin", 5121);
    const QString empty = sized("empty.pem", 0);
    const QString folder = path("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString fifo = path("fifo");
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
    // save that simply opened the path would hang instead of answering -1.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString unchosen = sized("unchosen.bin", 100);
    // unchosen.bin is left out on purpose: it is a regular file of 100 bytes, so only the missing
    // choice can refuse it.
    for (const QString& f : {exact, over, empty, folder, fifo})
        choose_local_file(f.toStdString());

    struct Row
    {
        QString file;
        // When false, the path is not used: the last row names a file that was not chosen, yet the
        // save succeeds and reports length 0.
        bool install;
        int result;
        QString lengths;  // as reported; empty: nothing reached the device
    };
    const int setsBefore = sim_->count("param-set", "code=823 ");
    int sent = 0;
    for (const Row& row : std::vector<Row>{{unchosen, true, -1, ""},
                                           {folder, true, -1, ""},
                                           {fifo, true, -1, ""},
                                           {over, true, -1, ""},
                                           {path("missing.pem"), true, -1, ""},
                                           {exact, true, 0, "lengths=5120 digest=" + digest({exact})},
                                           {empty, true, 0, "lengths=0 digest=" + digest({})},
                                           {unchosen, false, 0, "lengths=0 digest=" + digest({})}}) {
        SCOPED_TRACE(row.file.toStdString());
        Json::Value save(Json::objectValue);
        save["CerType"] = 3;
        save["bInstall"] = row.install;
        save["filePath"] = row.file.toStdString();
        int result = 0;
        EXPECT_EQ(setFiles(823, save, &result), row.lengths);
        EXPECT_EQ(result, row.result);
        // Adds 1 for each accepted row. Three of the eight rows succeed, so the total after the
        // loop must be setsBefore + 3, and the five refusals added nothing.
        sent += row.result == 0;
    }
    EXPECT_EQ(sim_->count("param-set", "code=823 "), setsBefore + sent);
}

TEST_F(SimCertificatePages, CertificateAndKeyGoTogetherWithinTenKilobytes)
{
    const QString cert = path("cert.pem");
    const QString key = path("key.pem");
    // A self-signed certificate with its elliptic curve key. Without -nodes openssl would ask for
    // a passphrase and the test would wait on it.
    ASSERT_TRUE(openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                         "-subj", "/CN=cam.example", "-days", "1", "-keyout", key, "-out", cert}));
    // The limit is on the sum: 5120 + 5120 = 10240 is accepted, 5120 + 5121 = 10241 is not.
    const QString half = sized("half.bin", 5120);
    const QString rest = sized("rest.bin", 5120);
    const QString more = sized("more.bin", 5121);
    const QString unchosen = sized("unchosen.pem", 300);
    for (const QString& f : {cert, key, half, rest, more})
        choose_local_file(f.toStdString());
    std::string answer;
    // The answer is not used, as each row builds its own JSON; the query is there so that the
    // page's record has been fetched before it is saved.
    ASSERT_EQ(query(login_->dev, 827, 1000, &answer), 0);
    // The files openssl makes have no fixed length, so the expected lengths are read from disk.
    const auto sizeOf = [](const QString& f) { return QString::number(QFileInfo(f).size()); };

    struct Row
    {
        const char* name;
        QString cer;
        QString keyFile;
        int result;
        QString reported;
    };
    const int setsBefore = sim_->count("param-set", "code=827 ");
    int sent = 0;
    for (const Row& row : std::vector<Row>{
             {"made by openssl", cert, key, 0, "lengths=" + sizeOf(cert) + "," + sizeOf(key) + " digest=" + digest({cert, key})},
             {"exactly ten kilobytes", half, rest, 0, "lengths=5120,5120 digest=" + digest({half, rest})},
             {"one byte over", half, more, -1, ""},
             {"a key not chosen", cert, unchosen, -1, ""},
             {"a certificate without key", cert, QString(), 0, "lengths=0,0 digest=" + digest({})}}) {
        SCOPED_TRACE(row.name);
        Json::Value save(Json::objectValue);
        save["HttpsEnable"] = 1;
        save["FileType"] = 1;
        save["CerFile"] = row.cer.toStdString();
        // An empty name leaves the member out of the JSON altogether. The certificate alone is
        // then accepted, but neither file is sent: both lengths are 0.
        if (!row.keyFile.isEmpty())
            save["KeyFile"] = row.keyFile.toStdString();
        int result = 0;
        EXPECT_EQ(setFiles(827, save, &result), row.reported);
        EXPECT_EQ(result, row.result);
        sent += row.result == 0;
    }
    EXPECT_EQ(sim_->count("param-set", "code=827 "), setsBefore + sent);
}

}  // namespace simsettingpages

namespace simsettingpages {

// The network page's three records: 511 with its IPv6 (600) and RTSP (548) records.
class SimNetworkPage : public SimSettingPages
{
protected:
    int sets(int code) { return sim_->count("param-set", QString("code=%1 ").arg(code)); }
    int queries(int main, int code)
    {
        // Both numbers are matched as one piece of text, so the same code queried with another
        // main number is not counted.
        return sim_->count("param-query", QString("main=%1 code=%2 ").arg(main).arg(code));
    }
};

TEST_F(SimNetworkPage, SavedBackUnchangedItStoresTheThreeRecordsServed)
{
    std::string answer;
    ASSERT_EQ(query(login_->dev, 511, 1000, &answer), 0);
    const Json::Value a = [&] {
        Json::Value v;
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and this lambda
        // must return one.
        EXPECT_TRUE(Json::Reader().parse(answer, v));
        return v;
    }();
    // One value from each record shows that the answer was put together from all three: the
    // address from 511, the IPv6 address from 600 and the port from 548.
    EXPECT_EQ(a["IPAddr"][0]["item"].asInt(), 127);
    EXPECT_EQ(a["Local_ipv6_addr"].asString(), "fd00::10");
    EXPECT_TRUE(a.isMember("RtspPort"));
    EXPECT_FALSE(a.isMember("RtspUserName")) << "of the RTSP record only its ports";
    const int all = sim_->count("param-set");
    ASSERT_EQ(save(login_->dev, 511, answer), 0);
    // Three sets are awaited, one for each record, before the newest stored bytes are compared
    // with the newest served ones.
    ASSERT_TRUE(sim_->waitFor("param-set", all + 3, 10000));
    for (int code : {548, 511, 600})
        EXPECT_EQ(lastRecords(*sim_, "param-set", code), lastRecords(*sim_, "param-query", code, "main=211")) << code;

    // The factory values are the base record's alone.
    const int d511 = queries(217, 511), d600 = queries(217, 600), c600 = queries(211, 600);
    ASSERT_EQ(query(login_->dev, 511, 1200, &answer), 0);
    EXPECT_EQ(queries(217, 511), d511 + 1);
    EXPECT_EQ(queries(217, 600), d600);
    EXPECT_EQ(queries(211, 600), c600 + 1);
}

TEST_F(SimNetworkPage, ARecordWhoseQueryFailedIsLeftOutOfTheAnswerAndTheSave)
{
    for (int code : {600, 548}) {
        SCOPED_TRACE(code);
        // Makes the query of this one record fail. The page still answers 0, without the members
        // that come from that record.
        ASSERT_TRUE(sim_->control(QString("param-result %1 1").arg(code)));
        std::string answer;
        ASSERT_EQ(query(login_->dev, 511, 1000, &answer), 0);
        EXPECT_EQ(answer.find(code == 600 ? "\"Local_ipv6_addr\"" : "\"RtspPort\""), std::string::npos);
        // Both counts are needed: the one for 511 proves that the save went through, the one for
        // the failed record that it was left out.
        const int before = sets(code), base = sets(511);
        ASSERT_EQ(save(login_->dev, 511, answer), 0);
        ASSERT_TRUE(sim_->waitFor("param-set", base + 1, 10000, "code=511 "));
        EXPECT_EQ(sets(code), before) << "a record not received is not sent as zeros";
    }
}

TEST_F(SimNetworkPage, ARefusedRtspSendStopsTheSaveAndAFailedIpv6SendFailsIt)
{
    std::string answer;
    ASSERT_EQ(query(login_->dev, 511, 1000, &answer), 0);
    int base = sets(511);
    // The RTSP record goes first, so its refusal ends the save with -18 before the base record is
    // sent.
    ASSERT_TRUE(sim_->control("param-result 548 50 main=216"));
    EXPECT_EQ(save(login_->dev, 511, answer), -18);
    // Waiting for the refused reply in the log makes the next check meaningful: the simulator has
    // dealt with the save by then.
    ASSERT_TRUE(sim_->waitFor("reply", 1, 10000, "main=216 sub=548"));
    EXPECT_EQ(sets(511), base) << "nothing after the refused RTSP record";

    // The earlier refusal is spent, so this save gets past the RTSP record. The base record is
    // stored before the IPv6 one fails, which is why the save answers -1 and yet 511 counts one
    // more.
    ASSERT_TRUE(sim_->control("param-result 600 1 main=216"));
    EXPECT_EQ(save(login_->dev, 511, answer), -1) << "the IPv6 record failed";
    EXPECT_EQ(sets(511), base + 1);

    // Without a static IPv6 address the IPv6 record is not sent at all.
    ASSERT_TRUE(sim_->control("param-byte 511 265 0"));
    // Queried again so that both the answer and the held record carry the changed byte.
    ASSERT_EQ(query(login_->dev, 511, 1000, &answer), 0);
    const int v6 = sets(600);
    base = sets(511);
    EXPECT_EQ(save(login_->dev, 511, answer), 0);
    ASSERT_TRUE(sim_->waitFor("param-set", base + 1, 10000, "code=511 "));
    EXPECT_EQ(sets(600), v6);
    // The save above stored the record with the byte at 0, and the simulator is shared by the
    // suite, so it is set back.
    ASSERT_TRUE(sim_->control("param-byte 511 265 1"));
}

}  // namespace simsettingpages

namespace simsettingpages {

// The PTZ page's address check against the device's analog channels and UI type.
class SimPtzPage : public ::testing::Test
{
protected:
    // Saves the full answer with channel 2 given channel 0's address; both cruise.
    static int saveWithSharedAddress(const QStringList& args, int* setsSent)
    {
        // A simulator for each call, because the analog channel count and the UI type are start
        // arguments. The login is declared later and so is destroyed first.
        DevSim sim;
        EXPECT_TRUE(sim.start(QStringList{"--channels", "4"} + args));
        Login login;
        EXPECT_TRUE(login.login(sim));
        std::string answer;
        EXPECT_EQ(query(login.dev, 510, 1000, &answer), 0);
        Json::Value a;
        EXPECT_TRUE(Json::Reader().parse(answer, a));
        // The one change to the served answer; any refusal therefore comes from the shared
        // address.
        a[2]["Number"] = a[0]["Number"];
        const int r = save(login.dev, 510, Json::FastWriter().write(a));
        if (r == 0) {
            EXPECT_TRUE(sim.waitFor("param-set", 1, 10000, "code=510 "));
        }
        *setsSent = sim.count("param-set", "code=510 ");
        return r;
    }
};

TEST_F(SimPtzPage, TwoCruisingAnalogChannelsOnOneAddressAreRefusedUnlessTheUiTypeChecksNone)
{
    int sent = 0;
    // With four analog channels, 0 and 2 both take part in the check and clash. With two, only 0
    // and 1 do, so the same answer is accepted in the last case.
    EXPECT_EQ(saveWithSharedAddress({"--analog", "4"}, &sent), -1) << "answer 5";
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(saveWithSharedAddress({"--analog", "4", "--ui-type", "52"}, &sent), 0);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(saveWithSharedAddress({"--analog", "2"}, &sent), 0) << "channel 2 is no analog channel";
}

TEST_F(SimSettingPages, ASingleChannelSaveSendsTheRecordFetchedForThatChannel)
{
    std::string tours;
    ASSERT_EQ(query(login_->dev, 510, 2, &tours), 0);
    const int before = sim_->count("param-set", "code=510 ");
    // The text is the one accepted for channel 2 below; only the channel in the envelope differs,
    // so the refusal is due to the record not being held.
    EXPECT_EQ(bv_set_param(login_->dev, envelope(510, 3).c_str(), tours.c_str()), -1) << "channel 3 was not fetched";
    EXPECT_EQ(sim_->count("param-set", "code=510 "), before);
    ASSERT_EQ(bv_set_param(login_->dev, envelope(510, 2).c_str(), tours.c_str()), 0);
    ASSERT_TRUE(sim_->waitFor("param-set", before + 1, 10000, "code=510 "));
    // items=1 shows that one channel's record was sent and not the whole set of four.
    EXPECT_TRUE(sim_->lines().filter("EVENT param-set code=510 ").last().contains(" items=1 "));
    std::string again;
    ASSERT_EQ(query(login_->dev, 510, 2, &again), 0);
    EXPECT_EQ(again, tours);

    // A cover query of one channel refreshes that channel's held record only.
    std::string all;
    ASSERT_EQ(query(login_->dev, 509, 1000, &all), 0);
    std::string one;
    ASSERT_EQ(query(login_->dev, 509, 1, &one), 0);
    Json::Value a;
    Json::Value o;
    ASSERT_TRUE(Json::Reader().parse(all, a));
    ASSERT_TRUE(Json::Reader().parse(one, o));
    // A single channel answers with a bare object, the whole page with an array indexed by
    // channel, so channel 1 must equal element 1.
    EXPECT_EQ(o, a[1]);
}

}  // namespace simsettingpages
