// Face database backup and import against simulated AI devices over their HTTP APIs: chunk
// boundaries, a digest that does not match (an earlier backup stays), an import cancelled while
// its digest is computed, pause and resume, a device failing mid-transfer,
// an import into a second device read back by its backup, a refused import, and the database
// page that opens the dialog for a row's device.
#include "FaceSimFixture.h"

#include "faceconfig/BvFaceConfig.h"
#include "faceconfig/FaceConfigEnv.h"
#include "faceconfig/bvRecognition.h"
#include "faceui/BvFaceConfigBackupDataBaseDialog.h"
#include "faceui/BvFaceConfigDataBaseDelegate.h"
#include "faceui/BvFaceConfigDateBaseModel.h"
#include "widgets/buttons/SSToolButton.h"
#include "base/XmlLanguage.h"
#include "widgets/dialogs/Dialog_Base.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

namespace face_client_sim_test {

using Dialog = BvFaceConfigBackupDataBaseDialog;

class FaceDatabaseSimTest : public FaceClientSimTest
{
protected:
    void SetUp() override
    {
        FaceClientSimTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        bvtest::deviceServices().allDevicesFn = [this] { return mine; };
        bvtest::deviceServices().useRegistry();
        FaceConfigEnv::seams().devices = [this] { return mine; };
        FaceConfigEnv::seams().toast = [this](int id) { toasts.append(id); };
        Dialog::seams().toast = [this](int id) { toasts.append(id); };
    }
    void TearDown() override
    {
        Dialog::seams() = Dialog::Seams();
        FaceConfigEnv::seams() = FaceConfigEnv::Seams();
        bvtest::deviceServices().allDevicesFn = nullptr;
        FaceClientSimTest::TearDown();
    }
    DeviceIteminfo *aiDevice(bvtest::DevSim &sim, qint64 id, QStringList args)
    {
        DeviceIteminfo *d = webDevice(sim, args);
        if (!d)
            return nullptr;
        d->ID = id;
        d->Name = QStringLiteral("ai%1").arg(id);
        d->SupportFaceOP = true;
        d->m_bLogined = true;
        d->m_nLoginStatus = 1;
        mine << d;
        return d;
    }
    // Runs a dialog of mode on the file until it ends (accepted or failed); its results.
    struct Run
    {
        Dialog::Stage stage;
        QList<int> done;
        int progress = -1;  // the bar at the end, and what it says (whole, in its tool tip)
        QString barText;
        QString failure;  // the reason said below the bar, empty while it is hidden
    };
    Run transfer(DeviceIteminfo *d, int mode, const QString &file, const std::function<void(Dialog &)> &during = {})
    {
        Dialog dlg(d);
        dlg.setOperateModel(mode);
        Run run;
        run.stage = Dialog::Idle;
        QObject::connect(&dlg, &Dialog::doneRequest, [&run](int r, QObject *) { run.done << r; });
        Dialog::seams().pickSavePath = [file] { return file; };
        Dialog::seams().pickOpenFiles = [file] { return QStringList{file}; };
        dlg.selectButton()->click();
        if (during)
            during(dlg);
        waitFor([&] { return dlg.stage() == Dialog::Done || dlg.stage() == Dialog::Failed; }, 60000);
        run.stage = dlg.stage();
        run.progress = dlg.progress()->value();
        run.barText = dlg.progress()->toolTip();
        if (!dlg.failureLabel()->isHidden())
            run.failure = dlg.failureLabel()->text();
        return run;
    }
    static QByteArray md5Of(const QString &path)
    {
        QFile f(path);
        QCryptographicHash h(QCryptographicHash::Md5);
        return f.open(QIODevice::ReadOnly) && h.addData(&f) ? h.result() : QByteArray();
    }
    bvtest::DevSim north, south;
    QList<DeviceIteminfo *> mine;
    QTemporaryDir dir;
};

TEST_F(FaceDatabaseSimTest, BackupsOfEverySizeArriveWholeInChunksOfHalfAMebibyte)
{
    const struct {
        int size;
        int chunks;
    } cases[] = {{0, 0}, {1, 1}, {524288, 1}, {524289, 2}, {30 * 1024 * 1024, 60}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        bvtest::DevSim sim;
        DeviceIteminfo *d = aiDevice(sim, 20 + n, {"--ai-db-size", QString::number(c.size)});
        ASSERT_TRUE(d);
        const QString file = dir.filePath(QStringLiteral("backup%1.db").arg(n++));
        const Run run = transfer(d, Dialog::Backup, file);
        EXPECT_EQ(run.stage, Dialog::Done);
        EXPECT_EQ(run.done, QList<int>{1});
        EXPECT_EQ(QFileInfo(file).size(), c.size);
        EXPECT_EQ(sim.lines().filter("face-db op=1 ").size(), c.chunks);
        mine.removeAll(d);
    }
}

TEST_F(FaceDatabaseSimTest, AWrongDigestARefusedImportAndAFailureMidTransferSaySo)
{
    DeviceIteminfo *a = aiDevice(north, 11, {"--ai-db-size", "1310720", "--ai-db-fault", "md5"});
    ASSERT_TRUE(a);
    const QString file = dir.filePath("a.db");
    // Saved over an earlier backup: the failed one leaves it byte for byte, and nothing beside it.
    QByteArray earlier(500000, '\0');
    for (int i = 0; i < earlier.size(); ++i)
        earlier[i] = char(i * 7 + 3);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(earlier), earlier.size());
    }
    Run run = transfer(a, Dialog::Backup, file);
    EXPECT_EQ(run.stage, Dialog::Failed);
    EXPECT_TRUE(run.done.isEmpty());
    EXPECT_EQ(toasts, QList<int>{12508});
    // Every byte came, yet nothing was kept: the bar says why and claims no completion.
    EXPECT_EQ(run.progress, 0);
    EXPECT_EQ(run.barText, LoadStringFromID(12508));
    EXPECT_EQ(run.failure, LoadStringFromID(12508));
    EXPECT_EQ(north.lines().filter("face-db op=1 ").size(), 3);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == earlier);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.db"});

    // The device fails its answers mid-transfer: paused with a message, resumed once it answers.
    ASSERT_TRUE(north.control("ai-db-fault none"));
    toasts.clear();
    run = transfer(a, Dialog::Backup, file, [&](Dialog &dlg) {
        ASSERT_TRUE(waitFor([&] { return dlg.position() > 0; }));
        ASSERT_TRUE(north.control("ai-fault http500"));
        ASSERT_TRUE(waitFor([&] { return !dlg.running(); }, 30000));
        EXPECT_TRUE(toasts.contains(1319));  // beside the client's own 1312
        ASSERT_TRUE(north.control("ai-fault none"));
        dlg.pauseButton()->click();  // resume
    });
    EXPECT_EQ(run.stage, Dialog::Done);
    EXPECT_EQ(QFileInfo(file).size(), 1310720);
    EXPECT_TRUE(run.failure.isEmpty());

    // The device is gone mid-transfer: resume waits for its next login, then goes on.
    toasts.clear();
    run = transfer(a, Dialog::Backup, file, [&](Dialog &dlg) {
        ASSERT_TRUE(waitFor([&] { return dlg.position() > 0; }));
        a->m_bLogined = false;
        ASSERT_TRUE(north.control("ai-fault http500"));
        ASSERT_TRUE(waitFor([&] { return !dlg.running(); }, 30000));
        EXPECT_FALSE(dlg.pauseButton()->isEnabled());
        emit a->sendConnectStatus(15, false, 0);  // another state: still waiting
        EXPECT_FALSE(dlg.pauseButton()->isEnabled());
        ASSERT_TRUE(north.control("ai-fault none"));
        a->m_bLogined = true;
        emit a->sendConnectStatus(1, false, 0);
        EXPECT_TRUE(dlg.pauseButton()->isEnabled());
        EXPECT_TRUE(toasts.contains(1320));
        dlg.pauseButton()->click();  // resume
    });
    EXPECT_EQ(run.stage, Dialog::Done);
    EXPECT_EQ(QFileInfo(file).size(), 1310720);

    // A device that refuses the end of an import: a failure, never a completion.
    DeviceIteminfo *b = aiDevice(south, 12, {"--ai-db-fault", "refuse-import"});
    ASSERT_TRUE(b);
    toasts.clear();
    run = transfer(b, Dialog::Import, file);
    EXPECT_EQ(run.stage, Dialog::Failed);
    EXPECT_TRUE(run.done.isEmpty());
    EXPECT_TRUE(toasts.contains(1321));
    EXPECT_EQ(south.lines().filter("action=imported").size(), 0);
}

TEST_F(FaceDatabaseSimTest, ABackupWhoseDeviceGoesMidTransferEndsWithinTheRequestsTimeAndKeepsTheEarlierFile)
{
    const struct {
        const char *what;
        bool stop;  // the simulator ends; else it stops answering
    } cases[] = {{"device stopped", true}, {"device silent", false}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bvtest::DevSim sim;
        // Twelve chunks: the device goes after the first few.
        DeviceIteminfo *d = aiDevice(sim, 30 + n, {"--ai-db-size", "6000000"});
        ASSERT_TRUE(d);
        const QString file = dir.filePath(QStringLiteral("kept%1.db").arg(n++));
        const QByteArray earlier(70000, 'e');
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(earlier), earlier.size());
        }
        toasts.clear();
        QElapsedTimer gone;
        const Run run = transfer(d, Dialog::Backup, file, [&](Dialog &dlg) {
            ASSERT_TRUE(waitFor([&] { return dlg.position() >= 2 * 524288; }, 30000));
            if (c.stop)
                sim.stop();
            else
                ASSERT_TRUE(sim.control("ai-fault stall"));
            gone.start();
            // It ends by itself, within the request's own time (and some slack for a loaded machine).
            EXPECT_TRUE(waitFor([&] { return dlg.stage() == Dialog::Failed; }, Dialog::requestTimeoutMs() + 15000));
            EXPECT_FALSE(dlg.pauseButton()->isEnabled());
        });
        EXPECT_EQ(run.stage, Dialog::Failed);
        EXPECT_LT(gone.elapsed(), Dialog::requestTimeoutMs() + 15000);
        EXPECT_TRUE(run.done.isEmpty());
        EXPECT_EQ(toasts.count(500), 1);
        EXPECT_EQ(run.barText, LoadStringFromID(500));
        EXPECT_EQ(run.failure, LoadStringFromID(500));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == earlier);
        mine.removeAll(d);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"kept0.db", "kept1.db"}));
}

// In the frame the pages put it in, the 400-pixel bar cannot hold a failure sentence: the whole
// sentence is said below it, wrapped, and the frame grows to hold it.
TEST_F(FaceDatabaseSimTest, AFailureIsSaidWholeBelowTheBarAndItsFrameGrowsToHoldIt)
{
    DeviceIteminfo *a = aiDevice(north, 13, {"--ai-db-fault", "md5"});
    ASSERT_TRUE(a);
    auto *dlg = new Dialog(a);
    dlg->setOperateModel(Dialog::Backup);
    Dialog_Base frame(dlg, QStringLiteral("Backup"), nullptr, false, 0);
    frame.show();
    QApplication::processEvents();
    const int frameBefore = frame.height();
    EXPECT_EQ(dlg->size(), QSize(400, 40));
    EXPECT_TRUE(dlg->failureLabel()->isHidden());
    const QString file = dir.filePath("framed.db");
    Dialog::seams().pickSavePath = [file] { return file; };
    dlg->selectButton()->click();
    ASSERT_TRUE(waitFor([&] { return dlg->stage() == Dialog::Failed; }, 30000));
    QApplication::processEvents();
    QLabel *why = dlg->failureLabel();
    EXPECT_TRUE(why->isVisible());
    EXPECT_EQ(why->text(), LoadStringFromID(12508));
    EXPECT_GE(why->height(), why->heightForWidth(why->width()));
    EXPECT_TRUE(dlg->rect().contains(why->geometry()));
    EXPECT_EQ(dlg->width(), 400);
    EXPECT_GT(dlg->height(), 40);
    EXPECT_EQ(frame.height(), frameBefore + dlg->height() - 40);
    EXPECT_TRUE(frame.rect().contains(QRect(dlg->mapTo(&frame, QPoint()), dlg->size())));
}

TEST_F(FaceDatabaseSimTest, TheBackupsSaveChooserOpensWhereTheLastBackupWentElseInTheUsersDocuments)
{
    DeviceIteminfo *a = aiDevice(north, 11, {"--ai-db-size", "2048"});
    ASSERT_TRUE(a);
    const QString runFolder = QCoreApplication::applicationDirPath();
    ASSERT_TRUE(QDir(dir.path()).mkpath("first") && QDir(dir.path()).mkpath("second"));
    for (const char *sub : {"first", "second"}) {
        SCOPED_TRACE(sub);
        const QString file = dir.filePath(QStringLiteral("%1/face.db").arg(QLatin1String(sub)));
        ASSERT_EQ(transfer(a, Dialog::Backup, file).stage, Dialog::Done);
        EXPECT_EQ(Dialog::startFolder(), QFileInfo(file).absolutePath());
    }
    // The folder went: the user's documents (or home), never the run folder.
    ASSERT_TRUE(QDir(dir.filePath("second")).removeRecursively());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(Dialog::startFolder(), QFileInfo(documents).isDir() ? documents : QDir::homePath());
    EXPECT_NE(Dialog::startFolder(), runFolder);
}

TEST_F(FaceDatabaseSimTest, PausedBackupResumesWhereItStoodAndAnImportReachesTheOtherDevice)
{
    DeviceIteminfo *a = aiDevice(north, 11, {"--ai-db-size", "1310721"});
    DeviceIteminfo *b = aiDevice(south, 12, {});
    ASSERT_TRUE(a && b);
    const QString file = dir.filePath("a.db");
    Run run = transfer(a, Dialog::Backup, file, [&](Dialog &dlg) {
        dlg.pauseButton()->click();  // paused before the device told its size
        ASSERT_TRUE(waitFor([&] { return dlg.stage() == Dialog::BackingUp; }));
        EXPECT_EQ(dlg.position(), 0);
        EXPECT_EQ(north.lines().filter("face-db op=1 ").size(), 0);
        dlg.pauseButton()->click();
    });
    ASSERT_EQ(run.stage, Dialog::Done);
    EXPECT_EQ(north.lines().filter("face-db op=1 ").size(), 3);

    // Cancelled while its digest is computed: back to the start, nothing sent to the device.
    const QString big = dir.filePath("big.db");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(1) << 30));
    }
    {
        Dialog dlg(b);
        dlg.setOperateModel(Dialog::Import);
        Dialog::seams().pickOpenFiles = [big] { return QStringList{big}; };
        dlg.selectButton()->click();
        EXPECT_EQ(dlg.stage(), Dialog::Hashing);
        ASSERT_TRUE(dlg.pauseButton()->isEnabled());
        dlg.pauseButton()->click();
        ASSERT_TRUE(waitFor([&] { return dlg.stage() == Dialog::Idle; }));
        EXPECT_TRUE(dlg.selectButton()->isEnabled());
        EXPECT_FALSE(dlg.pauseButton()->isEnabled());
    }
    QFile::remove(big);
    EXPECT_EQ(south.lines().filter("face-db op=2 ").size(), 0);

    run = transfer(b, Dialog::Import, file);
    EXPECT_EQ(run.stage, Dialog::Done);
    EXPECT_EQ(run.done, QList<int>{1});
    EXPECT_TRUE(south.waitFor("face-db", 1, 5000, "action=imported size=1310721"));
    EXPECT_EQ(south.lines().filter("face-db op=3 ").size(), 3);
    const QString back = dir.filePath("b.db");
    run = transfer(b, Dialog::Backup, back);
    EXPECT_EQ(run.stage, Dialog::Done);
    EXPECT_EQ(md5Of(back), md5Of(file));
}

TEST_F(FaceDatabaseSimTest, TheDatabasePageOpensTheDialogForTheRowsDevice)
{
    DeviceIteminfo *a = aiDevice(north, 11, {"--ai-db-size", "2048"});
    ASSERT_TRUE(a);
    auto *offline = new DeviceIteminfo(true, nullptr);
    offline->ID = 13;
    offline->Name = QStringLiteral("east");
    offline->SupportFaceOP = true;
    mine << offline;
    BvFaceConfig window;
    auto *tab = qobject_cast<bvRecognition *>(window.page(0));
    ASSERT_TRUE(tab);
    tab->showPage(2);
    tab->updataDevLogin();
    BvFaceConfigDateBaseModel *m = tab->databaseModel();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->index(0, 1).data().toString(), "ai11");
    EXPECT_EQ(m->index(0, 2).data().toInt(), 1);
    EXPECT_EQ(m->index(1, 2).data().toInt(), 0);
    QStringList titles;
    const QString file = dir.filePath("page.db");
    Dialog::seams().pickSavePath = [file] { return file; };
    FaceConfigEnv::seams().runDialog = [&](QWidget *content, const QString &title) {
        titles << title;
        int r = -1;
        if (auto *dlg = qobject_cast<Dialog *>(content)) {
            QObject::connect(dlg, &Dialog::doneRequest, [&r](int v, QObject *) { r = v; });
            dlg->selectButton()->click();
            waitFor([&] { return dlg->stage() == Dialog::Done || dlg->stage() == Dialog::Failed; });
        }
        delete content;
        return r;
    };
    toasts.clear();
    emit tab->databaseDelegate()->downloadData(0);
    ASSERT_TRUE(waitFor([&] { return !titles.isEmpty(); }));
    EXPECT_EQ(titles, QStringList{LoadStringFromID(1362)});
    EXPECT_EQ(toasts, QList<int>{1308});
    EXPECT_EQ(QFileInfo(file).size(), 2048);
    // A row whose device is not logged in: text 1310, nothing asked, no dialog.
    toasts.clear();
    titles.clear();
    emit tab->databaseDelegate()->downloadData(1);
    emit tab->databaseDelegate()->uploadData(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(toasts, (QList<int>{1310, 1310}));
    EXPECT_TRUE(titles.isEmpty());
    mine.removeAll(offline);
    delete offline;
}

TEST_F(FaceDatabaseSimTest, ABackupOfALibraryWithoutFacesIsRefusedBeforeItsDialog)
{
    DeviceIteminfo *a = aiDevice(north, 11, {"--ai-persons", "0"});
    ASSERT_TRUE(a);
    BvFaceConfig window;
    auto *tab = qobject_cast<bvRecognition *>(window.page(0));
    ASSERT_TRUE(tab);
    tab->showPage(2);
    tab->updataDevLogin();
    int dialogs = 0;
    FaceConfigEnv::seams().runDialog = [&](QWidget *content, const QString &) {
        ++dialogs;
        delete content;
        return -1;
    };
    toasts.clear();
    emit tab->databaseDelegate()->downloadData(0);
    ASSERT_TRUE(waitFor([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts, QList<int>{1458});
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(tab->waiting());

    // A device that fails the question releases the page at once (its client says why).
    ASSERT_TRUE(north.control("ai-fault http500"));
    toasts.clear();
    emit tab->databaseDelegate()->downloadData(0);
    ASSERT_TRUE(waitFor([&] { return tab->waiting() || !toasts.isEmpty(); }));
    EXPECT_TRUE(waitFor([&] { return !tab->waiting(); }, 15000));
    EXPECT_EQ(toasts, QList<int>{FaceOperateObj::kFailureText});
    EXPECT_EQ(dialogs, 0);
}

}  // namespace face_client_sim_test
