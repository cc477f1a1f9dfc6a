// Firmware notices of the single-device login's device in the title bar, driven by the device
// object's two signals, and the notice dialog's content.
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvUpgrade.h"
#include "devices/BvDeviceUpdateWidget.h"
#include "settings/BvAppSettings.h"
#include "shell/Model_ServiceLocator.h"
#include "shell/window/TitleBar.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/WaitingDialog.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace upgradenoticetest {

// What the title bar would have shown, read from the notice instead of running it.
struct ShownNotice
{
    // True for a notice about a file on the FTP server, false for one built from the device's
    // version answer.
    bool ftp;
    // One of the widget's page values. The info page uses the info text; the question page uses
    // the type, version and note texts.
    int page;
    QString type, oldVersion, newVersion, note, info;
};

class RecordingTitleBar : public TitleBar
{
public:
    std::vector<ShownNotice> shown;

protected:
    // The bar hands over ownership, so the widget is destroyed when this returns; its texts are
    // therefore copied into plain values first. Nothing is run here, so emitting a device signal
    // does not block the test in a modal loop.
    void showUpdateDialog(std::unique_ptr<BvDeviceUpdateWidget> n) override
    {
        // The values are matched to ShownNotice by position, so their order must follow the order
        // of its fields.
        shown.push_back({n->isFromFtp(), n->currentPage(), n->deviceTypeText(), n->oldVersionText(),
                         n->newVersionText(), n->noteText(), n->infoText()});
    }
};

// The device's answer to a version check. The bar compares the two versions; the model ends up in
// the type text and the message in the note.
QJsonObject versions(const QString &oldVersion, const QString &newVersion)
{
    return QJsonObject{{"OldVersion", oldVersion}, {"NewVersion", newVersion}, {"model", "NVR-8"},
                       {"message", "Fixes the night mode."}};
}

// 0 means that the server has no newer file, and a positive number that it has.
QJsonObject ftpInfo(int newFile)
{
    return QJsonObject{{"msgType", "getFtpUpgradeInfo"}, {"data", QJsonObject{{"NewFtpUpgradeFile", newFile}}}};
}

// Builds the expected path through the application's own lookup, so the tests compare paths with
// the button's normalPath() and need not look at pixels.
QString picture(const char *name) { return ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("png")); }

class UpgradeNoticeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A positional text table whose every entry names its id, so the tests see which
        // text was chosen.
        QFile f(dir.path() + QStringLiteral("/texts.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root>";
        // The first arg() fills %1 with the number and the second turns %2 into a literal %1.
        // Entry 571 thus reads "T571 %1" and still has a place for a version. 600 entries cover
        // the highest id used here, 574.
        for (int i = 0; i < 600; ++i)
            xml += QStringLiteral("<string>T%1 %2</string>").arg(i).arg(QStringLiteral("%1")).toUtf8();
        xml += "</root>";
        f.write(xml);
        f.close();
        InitXmlLanguage(f.fileName());
        // The settings object is shared by the whole process, so a flag set by an earlier test
        // would otherwise change how notices are shown.
        clearFlags();
        // 1 selects the single-device login and 0 the normal one. The value is static, so TearDown
        // has to put it back.
        Model_ServiceLocator::bv_nLoginType = 1;
        locator = std::make_unique<Model_ServiceLocator>();
        // This call makes the device object; a new locator by itself has none, as the test without
        // a device asserts.
        locator->reSetDevLogin();
        dev = Model_ServiceLocator::getDevForDevLogin();
        ASSERT_NE(dev, nullptr);
        // With HTTP upgrade supported the button is visible. Tests that need something else change
        // the flag before they build the bar.
        dev->SupportHttpUpgrade = true;
    }
    void TearDown() override
    {
        Model_ServiceLocator::bv_nLoginType = 0;
        clearFlags();
        UnInitXmlLanguage();
    }
    static void clearFlags()
    {
        // Iterates by reference; a copy would leave the stored flags unchanged.
        for (bool &flag : BvAppSettings::instance()->edition)
            flag = false;
    }
    // Fills the %1 that the table entry kept, so text(571, "1.0.4") gives "T571 1.0.4".
    static QString text(int id, const QString &arg) { return LoadStringFromID(id).arg(arg); }
    QString buttonPicture() const { return bar->upgradeButton()->normalPath(); }
    // Kept out of SetUp so that a test can first set the login type, edition, device type and
    // support flags the bar is to start with.
    void makeBar() { bar = std::make_unique<RecordingTitleBar>(); }

    QTemporaryDir dir;
    std::unique_ptr<Model_ServiceLocator> locator;
    // Borrowed from the locator and not deleted here.
    DeviceIteminfo *dev = nullptr;
    // Declared after the locator and so destroyed before it, which means the bar is gone by the
    // time the locator is torn down.
    std::unique_ptr<RecordingTitleBar> bar;
};

TEST_F(UpgradeNoticeTest, AutomaticCheckWithEqualVersionsStaysQuietThenAClickAsksTheDevice)
{
    makeBar();
    EXPECT_TRUE(bar->upgradeButton()->isVisibleTo(bar.get()));
    EXPECT_EQ(bar->upgradeButton()->toolTip(), LoadStringFromID(548));
    EXPECT_EQ(buttonPicture(), picture("home/Header/Upgrade"));
    // Marks the coming answers as those of an automatic check. Equal versions are then no news,
    // and neither a dialog nor a lit button follows.
    dev->getUpgrade()->setAutoCheck(true);
    emit dev->upgradeByDevLogin(versions("1.0.4", "1.0.4"));
    EXPECT_TRUE(bar->shown.empty());
    EXPECT_EQ(buttonPicture(), picture("home/Header/Upgrade"));

    bar->upgradeButton()->click();
    EXPECT_EQ(dev->upgradeCheckCount(), 1);
    // The click turns the check into a manual one, which is why the same answer that stayed quiet
    // above now opens the info page with text 569.
    EXPECT_FALSE(dev->getUpgrade()->isAutoCheck());
    EXPECT_TRUE(bar->shown.empty());  // the answer comes later
    emit dev->upgradeByDevLogin(versions("1.0.4", "1.0.4"));
    ASSERT_EQ(bar->shown.size(), 1u);
    EXPECT_EQ(bar->shown[0].page, BvDeviceUpdateWidget::InfoPage);
    EXPECT_EQ(bar->shown[0].info, LoadStringFromID(569));
    EXPECT_FALSE(bar->shown[0].ftp);
}

TEST_F(UpgradeNoticeTest, AutomaticCheckWithNewerFirmwareLightsTheButtonAndTheFirstClickShowsIt)
{
    makeBar();
    dev->getUpgrade()->setAutoCheck(true);
    const QJsonObject info = versions("1.0.4", "1.1.0");
    emit dev->upgradeByDevLogin(info);
    EXPECT_TRUE(bar->shown.empty());
    EXPECT_EQ(buttonPicture(), picture("home/Header/Upgrade_on"));
    // The whole answer is kept, not just the fact that there is one, so the click can fill the
    // dialog without asking the device.
    EXPECT_EQ(dev->getUpgrade()->storedNotice(), info);

    bar->upgradeButton()->click();
    EXPECT_EQ(dev->upgradeCheckCount(), 0);  // the stored notice, not a new question
    ASSERT_EQ(bar->shown.size(), 1u);
    const ShownNotice &n = bar->shown[0];
    EXPECT_FALSE(n.ftp);
    EXPECT_EQ(n.page, BvDeviceUpdateWidget::QuestionPage);
    // The type line is not taken from the text table, unlike the two version lines, which use
    // entries 571 and 572.
    EXPECT_EQ(n.type, QStringLiteral("The current device type is NVR-8"));
    EXPECT_EQ(n.oldVersion, text(571, "1.0.4"));
    EXPECT_EQ(n.newVersion, text(572, "1.1.0"));
    EXPECT_EQ(n.note, QStringLiteral("Fixes the night mode."));
    // Showing the kept notice uses it up: the picture goes back to normal, and the next click
    // finds nothing stored.
    EXPECT_EQ(buttonPicture(), picture("home/Header/Upgrade"));

    bar->upgradeButton()->click();  // every later click asks the device again
    EXPECT_EQ(dev->upgradeCheckCount(), 1);
    // Still 1, since the click merely sent the question and no answer has been emitted.
    EXPECT_EQ(bar->shown.size(), 1u);
}

TEST_F(UpgradeNoticeTest, EditionTwoShowsTheAutomaticNoticeAtOnce)
{
    // With this flag an automatic find opens the dialog without waiting for a click, and the
    // button lights up as well.
    BvAppSettings::instance()->edition[2] = true;
    makeBar();
    dev->getUpgrade()->setAutoCheck(true);
    emit dev->upgradeByDevLogin(versions("1.0", "2.0"));
    ASSERT_EQ(bar->shown.size(), 1u);
    EXPECT_EQ(bar->shown[0].newVersion, text(572, "2.0"));
    EXPECT_EQ(buttonPicture(), picture("home/Header/Upgrade_on"));

    // The second half repeats the check over FTP, whose answers arrive through the device's other
    // signal.
    dev->getUpgrade()->setFtpMode(true);
    dev->getUpgrade()->setAutoCheck(true);
    emit dev->FtpUpgradeData(ftpInfo(3));
    ASSERT_EQ(bar->shown.size(), 2u);
    EXPECT_TRUE(bar->shown[1].ftp);
}

TEST_F(UpgradeNoticeTest, FtpAnswersOfAManualCheck)
{
    makeBar();
    struct Case
    {
        QJsonObject info;
        bool ftp;
        int page;
        int textId;
    };
    // The automatic flag is not set in this test, so an answer opens a dialog whether or not there
    // is a newer file. Anything that cannot be read as FTP information ends at text 549, just like
    // a plain 0.
    const std::vector<Case> cases = {
        {ftpInfo(0), false, BvDeviceUpdateWidget::InfoPage, 549},
        {ftpInfo(1), true, BvDeviceUpdateWidget::QuestionPage, 574},
        {ftpInfo(7), true, BvDeviceUpdateWidget::QuestionPage, 574},
        // Not FTP upgrade information: no newer file.
        {QJsonObject{{"msgType", "getUpgradeInfo"}, {"data", QJsonObject{{"NewFtpUpgradeFile", 1}}}}, false,
         BvDeviceUpdateWidget::InfoPage, 549},
        {QJsonObject{{"msgType", "getFtpUpgradeInfo"}}, false, BvDeviceUpdateWidget::InfoPage, 549},
        {QJsonObject(), false, BvDeviceUpdateWidget::InfoPage, 549},
    };
    for (const Case &c : cases) {
        // Keeps entry 0 below the notice of the current case.
        bar->shown.clear();
        emit dev->FtpUpgradeData(c.info);
        const std::string name = QJsonDocument(c.info).toJson(QJsonDocument::Compact).toStdString();
        ASSERT_EQ(bar->shown.size(), 1u) << name;
        const ShownNotice &n = bar->shown[0];
        EXPECT_EQ(n.ftp, c.ftp) << name;
        EXPECT_EQ(n.page, c.page) << name;
        if (c.page == BvDeviceUpdateWidget::InfoPage) {
            EXPECT_EQ(n.info, LoadStringFromID(c.textId)) << name;
        } else {
            // The question page carries its text in the type line, while the info page uses the
            // info line, so textId is compared with a different field in each branch.
            EXPECT_EQ(n.type, LoadStringFromID(c.textId)) << name;
            // The FTP answer holds just a file number, so there are no versions or notes to show.
            EXPECT_TRUE(n.oldVersion.isEmpty() && n.newVersion.isEmpty() && n.note.isEmpty()) << name;
        }
        EXPECT_EQ(buttonPicture(), picture("home/Header/Upgrade")) << name;
    }
}

TEST_F(UpgradeNoticeTest, FtpAutomaticCheckKeepsTheNoticeForTheFirstClick)
{
    dev->SupportHttpUpgrade = false;
    // Either kind of upgrade support is enough for a visible button. Both flags are set before the
    // bar is built.
    dev->SupportFtpUpgrade = true;
    makeBar();
    EXPECT_TRUE(bar->upgradeButton()->isVisibleTo(bar.get()));
    dev->getUpgrade()->setFtpMode(true);
    dev->getUpgrade()->setAutoCheck(true);
    emit dev->FtpUpgradeData(ftpInfo(0));  // nothing newer: quiet
    EXPECT_TRUE(bar->shown.empty());
    // A newer file in an automatic check lights the button and keeps the notice, the same course
    // as with the HTTP answer.
    emit dev->FtpUpgradeData(ftpInfo(1));
    EXPECT_TRUE(bar->shown.empty());
    EXPECT_EQ(buttonPicture(), picture("home/Header/Upgrade_on"));

    bar->upgradeButton()->click();
    ASSERT_EQ(bar->shown.size(), 1u);
    EXPECT_TRUE(bar->shown[0].ftp);
    EXPECT_EQ(bar->shown[0].type, LoadStringFromID(574));
    EXPECT_EQ(buttonPicture(), picture("home/Header/Upgrade"));
    // The click was served from the kept notice, so the device was not asked.
    EXPECT_EQ(dev->upgradeCheckCount(), 0);
}

// A notice kept by one login's automatic check must not be offered after a later automatic
// check found nothing newer (the device object outlives reconnects).
TEST_F(UpgradeNoticeTest, ALaterAutomaticCheckWithoutNewerFirmwareDropsTheKeptNotice)
{
    makeBar();
    // Set once for both answers below: receiving an answer does not clear the flag, only a click
    // does, so the second answer counts as automatic too.
    dev->getUpgrade()->setAutoCheck(true);
    emit dev->upgradeByDevLogin(versions("1.0", "2.0"));
    ASSERT_TRUE(dev->getUpgrade()->hasStoredNotice());
    emit dev->upgradeByDevLogin(versions("2.0", "2.0"));  // after the next login
    EXPECT_FALSE(dev->getUpgrade()->hasStoredNotice());
    EXPECT_EQ(buttonPicture(), picture("home/Header/Upgrade"));
    // With the notice dropped, the click goes to the device instead of offering version 2.0 again.
    bar->upgradeButton()->click();
    EXPECT_TRUE(bar->shown.empty());
    EXPECT_EQ(dev->upgradeCheckCount(), 1);

    dev->getUpgrade()->setFtpMode(true);
    // The click above cleared the flag, so it has to be set again for the FTP half.
    dev->getUpgrade()->setAutoCheck(true);
    emit dev->FtpUpgradeData(ftpInfo(2));
    ASSERT_TRUE(dev->getUpgrade()->hasStoredNotice());
    // This reads as -1, "not FTP information", which differs from 0, "no newer file": -1 leaves
    // the kept notice alone, and 0 drops it.
    emit dev->FtpUpgradeData(QJsonObject{{"msgType", "other"}});  // says nothing about it
    EXPECT_TRUE(dev->getUpgrade()->hasStoredNotice());
    emit dev->FtpUpgradeData(ftpInfo(0));
    EXPECT_FALSE(dev->getUpgrade()->hasStoredNotice());
    EXPECT_EQ(buttonPicture(), picture("home/Header/Upgrade"));
}

TEST_F(UpgradeNoticeTest, AnIpCameraNeverShowsANotice)
{
    // Device type 4 shuts out both signals. The first three answers come as manual ones, where
    // even "nothing newer" would open a dialog for another device; the last comes as automatic and
    // must not be stored.
    dev->DevType = 4;
    makeBar();
    emit dev->upgradeByDevLogin(versions("1.0", "2.0"));
    emit dev->FtpUpgradeData(ftpInfo(1));
    emit dev->FtpUpgradeData(ftpInfo(0));
    dev->getUpgrade()->setAutoCheck(true);
    emit dev->upgradeByDevLogin(versions("1.0", "2.0"));
    EXPECT_TRUE(bar->shown.empty());
    EXPECT_FALSE(dev->getUpgrade()->hasStoredNotice());
    EXPECT_EQ(buttonPicture(), picture("home/Header/Upgrade"));
}

TEST_F(UpgradeNoticeTest, NormalLoginTakesNoPart)
{
    // SetUp has already made a device under login type 1, so its signals are really emitted here
    // and it is the bar that must ignore them.
    Model_ServiceLocator::bv_nLoginType = 0;
    makeBar();
    EXPECT_FALSE(bar->upgradeButton()->isVisibleTo(bar.get()));
    EXPECT_TRUE(bar->upgradeButton()->toolTip().isEmpty());
    emit dev->upgradeByDevLogin(versions("1.0", "2.0"));
    emit dev->FtpUpgradeData(ftpInfo(1));
    EXPECT_TRUE(bar->shown.empty());
}

TEST_F(UpgradeNoticeTest, ButtonHiddenWithoutUpgradeSupportOrWithoutDevice)
{
    dev->SupportHttpUpgrade = false;
    makeBar();
    EXPECT_FALSE(bar->upgradeButton()->isVisibleTo(bar.get()));
    // The bar goes before the locator is replaced, so it never outlives the device it was built
    // for.
    bar.reset();

    locator = std::make_unique<Model_ServiceLocator>();  // no device objects (yet)
    ASSERT_EQ(Model_ServiceLocator::getDevForDevLogin(), nullptr);
    // The pointer came from the old locator and must not be used after the swap.
    dev = nullptr;
    makeBar();
    EXPECT_FALSE(bar->upgradeButton()->isVisibleTo(bar.get()));
    // With no device there is nobody to emit, so the slots are called directly; they have to
    // return without touching the null device.
    bar->updateDevice();
    bar->recvUpdateInfo(versions("1.0", "2.0"));
    bar->recvFtpUpdateInfo(ftpInfo(1));
    EXPECT_TRUE(bar->shown.empty());
}

TEST_F(UpgradeNoticeTest, TheRealNoticeRunsModallyInAFrameTitledText568)
{
    // A plain TitleBar, because the recording one would replace the very dialog this test is
    // about.
    TitleBar plain;
    QString title;
    int page = -1;
    // Wait for the frame to come up inside the nested loop, then read and close it.
    QTimer poll;
    // The call that shows the notice blocks until the dialog ends, so the timer has to be running
    // beforehand; it then fires from the dialog's own event loop.
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *frame = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget());
        // The frame is not up yet, so the next tick, 5 ms later, looks again.
        if (!frame)
            return;
        // Stopped before the frame is closed, so that no later tick handles it a second time.
        poll.stop();
        title = frame->windowTitle();
        if (auto *n = qobject_cast<BvDeviceUpdateWidget *>(frame->getMainWidget())) {
            page = n->currentPage();
            n->okButton()->click();
        } else {
            // Closes a frame with unexpected content as well; the blocked call then returns, and
            // page keeps its -1 instead of the test hanging.
            frame->reject();
        }
    });
    poll.start();
    plain.recvUpdateInfo(versions("3.0", "3.0"));  // manual check: shown and run
    EXPECT_EQ(title, LoadStringFromID(568));
    EXPECT_EQ(page, BvDeviceUpdateWidget::InfoPage);
}

TEST_F(UpgradeNoticeTest, WaitDialogEndsWhenStoppedOrWhenTheTimerRunsOut)
{
    makeBar();
    QWidget parent;
    bool sawDialog = false;
    int interval = 0;
    // Queued before startWaitForDialg, which blocks: the lambda runs inside the dialog's loop and
    // is what ends it. Its findings go into locals and are checked after the call has returned.
    QTimer::singleShot(0, [&] {
        sawDialog = bar->waitDialog() != nullptr && !bar->waitDialog()->isStopped();
        // Gives 0 for a timer that is not running, so the single comparison with 30000 checks both
        // that it runs and how long.
        interval = bar->waitTimer()->isActive() ? bar->waitTimer()->interval() : 0;
        bar->startWaitForDialg(&parent);  // one is shown already: nothing happens
        bar->stopWaitForDialg();
    });
    bar->startWaitForDialg(&parent);
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(interval, 30000);
    EXPECT_EQ(bar->waitDialog(), nullptr);
    EXPECT_FALSE(bar->waitTimer()->isActive());
    // The dialog was a child of parent, so an empty list shows that it was deleted and not merely
    // hidden.
    EXPECT_TRUE(parent.findChildren<WaitingDialog *>().isEmpty());

    // The time-out path: the running timer, cut short, closes the dialog by itself.
    QTimer::singleShot(0, [&] { bar->waitTimer()->start(1); });
    // start(1) restarts the running timer with 1 ms in place of 30000, so this call returns almost
    // at once without stopWaitForDialg.
    bar->startWaitForDialg(&parent);
    EXPECT_EQ(bar->waitDialog(), nullptr);
    bar->stopWaitForDialg();  // nothing left to stop
}

TEST(BvDeviceUpdateWidget, YesReportsTheRequestNoAndOkEndTheDialog)
{
    for (bool ftp : {false, true}) {
        BvDeviceUpdateWidget w(ftp);
        QSignalSpy upgrade(&w, &BvDeviceUpdateWidget::postUpgradeToDev);
        std::vector<int> done;
        // Collects the result codes in order, so the checks see both how often the dialog asked to
        // end and with what.
        QObject::connect(&w, &Widget_DialogBase::doneRequest, [&done](ResultType r, QObject *) { done.push_back(r); });
        EXPECT_EQ(w.currentPage(), BvDeviceUpdateWidget::QuestionPage);
        w.SetLabel("type", "old", "new", "notes");
        EXPECT_EQ(w.currentPage(), BvDeviceUpdateWidget::QuestionPage);
        w.yesButton()->click();
        ASSERT_EQ(upgrade.count(), 1);
        EXPECT_EQ(upgrade.at(0).at(0).toBool(), ftp);
        // Yes just emits the request and leaves the dialog open; ending it is left to others.
        EXPECT_TRUE(done.empty());
        w.noButton()->click();
        ASSERT_EQ(done.size(), 1u);
        // No ends the dialog with -1, while Ok on the info page below ends it with 0.
        EXPECT_EQ(done[0], -1);
        // The same widget can be switched to the info page later; SetInfo changes the page by
        // itself.
        w.SetInfo("latest");
        EXPECT_EQ(w.currentPage(), BvDeviceUpdateWidget::InfoPage);
        EXPECT_EQ(w.infoText(), QStringLiteral("latest"));
        w.okButton()->click();
        ASSERT_EQ(done.size(), 2u);
        EXPECT_EQ(done[1], 0);
    }
}

TEST(bvUpgrade, AnalysisDataReadsOnlyFtpUpgradeInformation)
{
    struct Case
    {
        const char *json;
        // -1 stands for "not FTP upgrade information" and so stays apart from a genuine 0, "no
        // newer file".
        int expected;
    };
    // The message type is compared with case, data must be an object, and the file number must be
    // a whole JSON number: the string "1" and the value 1.5 both give -1, and 12 is passed through
    // unchanged.
    const std::vector<Case> cases = {
        {R"({"msgType":"getFtpUpgradeInfo","data":{"NewFtpUpgradeFile":1}})", 1},
        {R"({"msgType":"getFtpUpgradeInfo","data":{"NewFtpUpgradeFile":0}})", 0},
        {R"({"msgType":"getFtpUpgradeInfo","data":{"NewFtpUpgradeFile":12}})", 12},
        {R"({"msgType":"GetFtpUpgradeInfo","data":{"NewFtpUpgradeFile":1}})", -1},
        {R"({"data":{"NewFtpUpgradeFile":1}})", -1},
        {R"({"msgType":"getFtpUpgradeInfo"})", -1},
        {R"({"msgType":"getFtpUpgradeInfo","data":[1]})", -1},
        {R"({"msgType":"getFtpUpgradeInfo","data":{}})", -1},
        {R"({"msgType":"getFtpUpgradeInfo","data":{"NewFtpUpgradeFile":"1"}})", -1},
        {R"({"msgType":"getFtpUpgradeInfo","data":{"NewFtpUpgradeFile":1.5}})", -1},
    };
    for (const Case &c : cases) {
        const QJsonObject o = QJsonDocument::fromJson(c.json).object();
        EXPECT_EQ(bvUpgrade::analysisData(o), c.expected) << c.json;
    }
}

}  // namespace upgradenoticetest
