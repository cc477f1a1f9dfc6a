// The ONVIF settings window: records and their JSON, the overlay picture's drags, the general
// and network pages headless, and the window with its firmware upload against onvifsim over
// loopback.
#include "BvOnvif/BvOnvif.h"
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "common/ThemeStyleSheet.h"
#include "devicemanage/onvif/OnvifFirmwareUpload.h"
#include "devicemanage/onvif/OnvifMaintainPage.h"
#include "devicemanage/onvif/OnvifSettingsPages.h"
#include "devicemanage/onvif/OnvifSettingsRecords.h"
#include "devicemanage/onvif/PreviewPicStream.h"
#include "devicemanage/onvif/bvRemoteParameterSetting.h"
#include "devices/DeviceIteminfo.h"
#include "widgets/delegates/BvItemDelegate.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "onvif/OnvifSim.h"
#include "sdkwrapper/OnvifAdapter.h"
#include "sdkwrapper/onvif/CONVIFDevice.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCheckBox>
#include <QColor>
#include <QPalette>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

namespace {

// Reads the toast from the shared message helper, so it gives the newest text whoever raised it,
// and an empty string while no popup or label exists. A toast stays readable after the step that
// raised it. Tests that must prove a new toast, or none, therefore first pop up the marker
// "before".
QString onvifWinLastToast()
{
    Widget_Popup* p = Msg().toastPopup();
    return p && p->textLabel() ? p->textLabel()->text() : QString();
}

// The last toast is drawn as a failure (red words), not with the success mark.
bool onvifWinLastToastFailed()
{
    // The failure state is read from the label's style sheet. The match is case-sensitive, so a
    // change of the toast's red or of its spelling has to be repeated here.
    Widget_Popup* p = Msg().toastPopup();
    return p && p->textLabel() && p->textLabel()->styleSheet().contains(QLatin1String("#E43333"));
}


}  // namespace

// Works on the record functions alone: no window, login or simulator takes part, so a failure here
// points at the JSON handling itself.
TEST(OnvifSettingsRecords, AnswersSavesAndBuffers)
{
    using namespace OnvifSettingsJson;
    SysTemDateAndTime t;
    ASSERT_TRUE(parseDateTime(R"({"data":{"SyncTime":70000,"Minute":5,"Second":7,"Year":2023,"TimeZone":"CST+5:30"}})", t));
    // 70000 - 65536 = 4464: the low 16 bits are kept, and the value is neither limited to 65535
    // nor refused.
    EXPECT_EQ(t.SyncTime, 4464) << "cut to 16 bits";
    EXPECT_EQ(t.Minute, 5);
    EXPECT_EQ(t.Second, 7);
    EXPECT_EQ(t.TimeZone, QStringLiteral("CST+5:30"));
    EXPECT_TRUE(t.NTPServer.isEmpty()) << "a missing key reads as empty";
    EXPECT_FALSE(parseDateTime("not json", t));

    NetworkInfo n;
    n.EnableDHCP = 1;
    n.IPAddr = QStringLiteral("10.1.2.3");
    const QByteArray save = saveRequest(n);
    // EnableDHCP was set to 1 above, so its absence shows that the field is left out of a save on
    // purpose and not because it held a default.
    EXPECT_FALSE(save.contains("EnableDHCP")) << save.constData();
    EXPECT_TRUE(save.contains(R"("type":"NetworkParam")"));
    // Compared byte for byte, so the key order and the lack of spaces count as well. The window
    // tests compare their sent requests with the same text.
    EXPECT_EQ(queryRequest(QStringLiteral("LiveParam"), 0), QByteArray(R"({"flag":0,"type":"LiveParam"})"));

    // An answer that fills the whole buffer has no room for its end and is refused.
    QByteArray full(kQueryBuffer, 'x');
    QByteArray out;
    EXPECT_FALSE(answerText(full.constData(), kQueryBuffer, out));
    // With the terminator in the last byte the text is kQueryBuffer - 1 long, which is the longest
    // answer that is still accepted.
    full[kQueryBuffer - 1] = '\0';
    EXPECT_TRUE(answerText(full.constData(), kQueryBuffer, out));
    EXPECT_EQ(out.size(), kQueryBuffer - 1);

    QString url;
    quint64 delay = 1;
    // An empty link is still a well-formed answer: the parser returns true and leaves it to the
    // caller to notice that there is nowhere to upload to.
    ASSERT_TRUE(parseUpgradeUrl(R"({"data":{"url":"","UploadDelay":0}})", url, delay));
    EXPECT_TRUE(url.isEmpty());
    // A number beyond 64 bits reads as none; a repeated key refuses the answer.
    delay = 1;
    // The delay was put back to 1 just before, so the 0 checked next must have been written by the
    // parser.
    ASSERT_TRUE(parseUpgradeUrl(R"({"data":{"url":"http://c/x","UploadDelay":1e300}})", url, delay));
    EXPECT_EQ(delay, 0u);
    EXPECT_FALSE(parseUpgradeUrl(R"({"data":{"url":"a"},"data":{"url":"b"}})", url, delay));
    ServiceSupport s;
    // Preset to true for two checks: a broken answer must leave the flag alone, and the valid
    // answer further down must clear it.
    s.SupportOSD = true;
    EXPECT_FALSE(parseServiceSupport("{", s));
    EXPECT_TRUE(s.SupportOSD) << "flags unchanged by a broken answer";
    ASSERT_TRUE(parseServiceSupport(R"({"FirmwareUpgrade":true})", s));
    EXPECT_TRUE(s.FirmwareUpgrade);
    // A valid answer replaces the whole set of flags. SupportOSD is missing from it and so reads
    // as false, although it was true before.
    EXPECT_FALSE(s.SupportOSD);
}

TEST(OnvifOverlayPicture, DragsClampAndResumeTheirOffset)
{
    PreviewPicStream p;
    p.resize(375, 301);
    // The name is placed outside on both axes: x -20 becomes 0, and y 5000 becomes the widget's
    // height of 301 less the label's own height, so the label stays wholly visible.
    p.InitPos(QStringLiteral("Gate"), QPoint(-20, 5000), QPoint(100, 100));
    EXPECT_EQ(p.m_namePos, QPoint(0, 301 - p.m_pNameLab->height())) << "clamped into the widget";
    const QPoint start = p.m_timePos;
    // Three pixels inside the time label on both axes. This offset between pointer and label
    // corner has to be kept for the whole drag.
    const QPoint grab = start + QPoint(3, 3);
    QTest::mousePress(&p, Qt::LeftButton, Qt::NoModifier, grab);
    // Built by hand so that the event carries the held left button, which is what makes the move a
    // drag. sendEvent delivers it before returning, so the position can be checked at once.
    QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(10, 0)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&p, &move);
    EXPECT_EQ(p.m_timePos, start + QPoint(10, 0));
    // Far beyond the left edge: refused, the label stays.
    QMouseEvent out(QEvent::MouseMove, QPointF(-400, grab.y()), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&p, &out);
    // Unlike InitPos, which clamps, a drag to a place outside is dropped: the label keeps its last
    // accepted position and does not slide to the edge.
    EXPECT_EQ(p.m_timePos, start + QPoint(10, 0));
    // Back inside: it follows with the offset of the press.
    QMouseEvent back(QEvent::MouseMove, QPointF(grab + QPoint(20, 5)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&p, &back);
    // The position is pointer less press offset: grab + (20, 5) - (3, 3) = start + (20, 5). Had
    // moves been added up from the last accepted place, the refused one would have shifted the
    // result.
    EXPECT_EQ(p.m_timePos, start + QPoint(20, 5));

    // Where both rectangles hold the press, the name wins.
    p.InitPos(QStringLiteral("Gate"), QPoint(50, 50), QPoint(50, 50));
    // Both labels start at (50, 50), so a press at (52, 52) lies in both rectangles and the order
    // of the hit test decides. Label 0 is the name.
    QTest::mousePress(&p, Qt::LeftButton, Qt::NoModifier, QPoint(52, 52));
    EXPECT_EQ(p.m_nDragLabel, 0);

    const QDateTime t(QDate(2024, 3, 9), QTime(15, 4, 5));
    // A first argument of 1 selects the 12-hour clock with AM/PM, so 15:04:05 is shown as 03:04:05
    // PM.
    p.SetApiTimeFormat(1, QStringLiteral("YYYY-MM-DD"));
    p.UpdataTime(t);
    EXPECT_EQ(p.m_pTimeLab->text(), QStringLiteral("2024-03-09 03:04:05 PM"));
    // The case of the date pattern matters: this lower-case text does not select the year-first
    // form that the upper-case one did, and the month comes first.
    p.SetApiTimeFormat(0, QStringLiteral("yyyy-mm-dd"));
    p.UpdataTime(t);
    EXPECT_EQ(p.m_pTimeLab->text(), QStringLiteral("03-09-2024 15:04:05")) << "hh is 24-hour without AM/PM";
    p.InitFormat(4, 0);
    p.UpdataTimeEx(t);
    EXPECT_EQ(p.m_pTimeLab->text(), QStringLiteral("03-09-2024 15:04:05")) << "unknown format: unchanged";
    QImage before = p.m_image;
    const unsigned char junk[] = {1, 2, 3};
    // Three bytes that are no picture: a frame that can't be decoded must leave the last image in
    // place instead of blanking the preview.
    p.drawPic(junk, 3);
    EXPECT_EQ(p.m_image, before);
}

// Takes a record through the page and back without touching a control, which shows what a plain
// save would send for a position and for a date format that the page can't represent.
TEST(OnvifLivePage, PositionsRoundTripThroughTheCameraFrame)
{
    bvRemoteParameterSettingLive page;
    page.show();
    // The record is handed over by pointer and not freed here. getNameTime writes the controls'
    // values into this same object and returns it, as the comparison of the pointers shows.
    auto* r = new InfoShow;
    r->ChnName = QStringLiteral("Lobby");
    r->ChnNamePosX = 352;
    // The page has no entry for date format 7, so nothing is selected and the value reads back as
    // -1.
    r->DateMode = 7;
    r->ShowChnNameFlag = 1;
    page.setNameTime(r);
    EXPECT_EQ(page.preview()->m_namePos.x(), 187);
    InfoShow* back = page.getNameTime();
    ASSERT_EQ(back, r);
    // 352 becomes 187 on the picture and 351 on the way back, as both scalings drop the fraction.
    // A position may thus return one smaller without having been moved.
    EXPECT_EQ(back->ChnNamePosX, 351) << "the two truncations";
    EXPECT_EQ(back->DateMode, -1);
    EXPECT_EQ(back->ShowDateTimeFlag, 0);
    bvRemoteParameterSettingLive none;
    // Before a record is set there is nothing to write into, so callers must be ready for null.
    EXPECT_EQ(none.getNameTime(), nullptr);
}

// Drives the page without a camera or a running timer: a record sets the clock, and direct calls
// of tick stand for the passing seconds.
TEST(OnvifGeneralPage, ClockRunsOnAndInvalidDatesStay)
{
    bvRemoteParameterSettingGeneral page;
    EXPECT_TRUE(page.m_pDTedDate->isOnlyDate()) << "its calendar offers dates only";
    auto* r = new SysTemDateAndTime;
    r->Year = 2023;
    r->Month = 12;
    r->Day = 31;
    r->Hour = 23;
    r->Minute = 59;
    r->Second = 59;
    // Type 2 selects the NTP button. That locks the manual date and opens the server field; a
    // click on the manual button further down reverses both.
    r->DateTimeType = 2;
    // A zone text that is no known zone must still be shown as the camera sent it, so that a save
    // doesn't replace it with another.
    r->TimeZone = QStringLiteral("Mars+1");
    page.setCurSystemInfo(r);
    EXPECT_EQ(page.m_pComTimeZone->currentText(), QStringLiteral("Mars+1"));
    EXPECT_TRUE(page.m_pRdBtnNTP->isChecked());
    EXPECT_FALSE(page.m_pDTedDate->isEnabled());
    EXPECT_TRUE(page.m_pLineServer->isEnabled());
    // One second after 31 December 2023, 23:59:59 carries through minute, hour, day, month and
    // year, so this single step covers the whole rollover.
    page.tick();
    EXPECT_EQ(page.m_pDTedDate->date(), QDate(2024, 1, 1));
    EXPECT_EQ(page.m_pTedTime->time(), QTime(0, 0, 0));
    // The shown text has no leading zeros for month and day, so it can't be compared with an ISO
    // date.
    EXPECT_EQ(page.m_pDTedDate->text(), QStringLiteral("2024-1-1"));

    // A copy of the good record with only the month changed, so that the refusal can come from
    // nothing but the month.
    auto* bad = new SysTemDateAndTime(*r);
    bad->Month = 13;
    page.setCurSystemInfo(bad);
    page.tick();
    EXPECT_EQ(page.m_pDTedDate->date(), QDate(2024, 1, 1)) << "an impossible date changes nothing";
    page.m_pRdBtnManual->click();
    EXPECT_TRUE(page.m_pDTedDate->isEnabled());
    EXPECT_FALSE(page.m_pLineServer->isEnabled());
}

namespace {

// The process's time zone for one scope.
struct ZoneScope
{
    QByteArray before;
    bool had;
    // Both old values are read before the body overwrites TZ. The extra flag is needed because
    // qgetenv gives an empty array for an unset variable as well as for an empty one.
    explicit ZoneScope(const char* zone) : before(qgetenv("TZ")), had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // The C library caches the zone, and a changed TZ is sure to take effect for local time
        // only after tzset.
        tzset();
    }
    // Runs on an early return from a failed ASSERT too, so one test's zone doesn't leak into the
    // next. TZ belongs to the whole process, so scopes must not overlap on different threads.
    ~ZoneScope()
    {
        if (had)
            qputenv("TZ", before);
        else
            qunsetenv("TZ");
        tzset();
    }
};

}  // namespace

TEST(OnvifClockTexts, CameraClockStaysTheCamerasAndTheLiveClockIsLocal)
{
    // The general page shows the camera's own date and time, whatever this computer's zone:
    // neither shifted by its offset nor by its daylight-saving change.
    const struct
    {
        const char* zone;
        QDate date;
        // The time set and the time expected after one tick. In Berlin on 31 March 2024 clocks
        // jump from 02:00 to 03:00, so 02:00:00 and 02:30:00 don't exist as local times. A page
        // that kept the camera's clock as a local date-time would show an hour too many, while
        // these rows demand 02:00:00 and 02:30:01.
        QTime time, next;
    } cases[] = {{"Asia/Kolkata", QDate(2023, 12, 31), QTime(23, 59, 59), QTime(0, 0, 0)},
                 {"Europe/Berlin", QDate(2024, 3, 31), QTime(1, 59, 59), QTime(2, 0, 0)},
                 {"Europe/Berlin", QDate(2024, 3, 31), QTime(2, 30, 0), QTime(2, 30, 1)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        // Set before the page is built and, being declared first, undone after the page is
        // destroyed, so the page lives wholly inside the chosen zone.
        ZoneScope zone(c.zone);
        bvRemoteParameterSettingGeneral page;
        auto* r = new SysTemDateAndTime;
        r->Year = c.date.year();
        r->Month = c.date.month();
        r->Day = c.date.day();
        r->Hour = c.time.hour();
        r->Minute = c.time.minute();
        r->Second = c.time.second();
        page.setCurSystemInfo(r);
        page.tick();
        EXPECT_EQ(page.m_pTedTime->time(), c.next);
        // A next time of midnight means that the tick crossed into the following day; in the other
        // rows the date must stay.
        EXPECT_EQ(page.m_pDTedDate->date(), c.next == QTime(0, 0, 0) ? c.date.addDays(1) : c.date);
    }

    // The live page's clock is this computer's: India's time, 5 h 30 min ahead of UTC.
    ZoneScope zone("Asia/Kolkata");
    bvRemoteParameterSettingLive live;
    auto* r = new InfoShow;
    r->DateMode = 1;  // yyyy-MM-dd
    r->TimeMode = 0;  // 24-hour
    // The expected time is built from UTC plus 19800 seconds and not from local time, so the check
    // doesn't lean on the very conversion it tests.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(5 * 3600 + 1800);
    live.setNameTime(r);
    // Taken again after the call, because the second may change while the page sets its text. The
    // shown text may match either reading.
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(5 * 3600 + 1800);
    const QString shown = live.preview()->m_pTimeLab->text();
    const QString pattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    EXPECT_TRUE(shown == before.toString(pattern) || shown == after.toString(pattern)) << shown.toStdString();
}

// Runs three records through one page to show which modes open the address field and how the
// port's text turns into a number.
TEST(OnvifNetworkPage, ModesAndNumbers)
{
    bvRemoteParameterSettingNetWork page;
    // As on the live page, no record set means null.
    EXPECT_EQ(page.getNetworkInfo(), nullptr);
    const struct
    {
        // Mode 1 opens the address field and 0 locks it. The unknown 5 also leaves it open but
        // selects no button, which reads back as -1.
        int mode;
        bool enabled;
        // Text, as the user would type it. 70000 comes back whole, not cut to 16 bits as SyncTime
        // is, and text that is no number comes back as 0.
        QString port;
        int portBack;
        int modeBack;
    } cases[] = {{1, true, QStringLiteral("70000"), 70000, 1},
                 {0, false, QStringLiteral("abc"), 0, 0},
                 {5, true, QStringLiteral("554"), 554, -1}};
    for (const auto& c : cases) {
        auto* r = new NetworkInfo;
        r->NetworkMode = c.mode;
        r->NetMask = QStringLiteral("255.255.0.0");
        page.setNetworkInfo(r);
        EXPECT_EQ(page.m_pLineIPAddress->isEnabled(), c.enabled) << c.mode;
        // The record's own Port is not set in this test, so what getNetworkInfo returns must have
        // been read from the field.
        page.m_pLineRTSPPort->setText(c.port);
        NetworkInfo* back = page.getNetworkInfo();
        ASSERT_EQ(back, r);
        EXPECT_EQ(back->Port, c.portBack);
        EXPECT_EQ(back->NetworkMode, c.modeBack);
        EXPECT_EQ(back->NetMask, QStringLiteral("255.255.0.0"));
    }
}

// ---- against onvifsim ----------------------------------------------------------------------

namespace {

// Callbacks that the login takes but these tests don't use. Success is found out by polling a
// query instead, so both simply drop what they are told.
struct OnvifWinNoText
{
    static void status(const char*, void*) {}
    static void report(const char*, const char*, void*) {}
};

}  // namespace

// Base of the window tests. SetUp makes sure of the text table, login starts the simulator and
// fills target, and the test then builds its windows on that target and deletes them before
// TearDown logs out. Tests that skip login keep a null handle and work offline.
class OnvifWindowSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Text 1818 serves as the probe for a loaded table. Without a table, checks against
        // LoadStringFromID could compare two empty strings and pass for nothing.
        if (LoadStringFromID(1818).isEmpty())
            InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        ASSERT_FALSE(LoadStringFromID(1818).isEmpty());
    }
    // A file that onvifsim takes as firmware: its head, then `size` filler bytes.
    static bool writeFirmware(const QString& path, int size)
    {
        QFile f(path);
        // The head is 10 bytes long, so the file ends up with size + 10 bytes. True means that all
        // of them were accepted; the file is closed when f goes out of scope on return.
        return f.open(QIODevice::WriteOnly) && f.write("SIMCAM-FW1") == 10 &&
               f.write(QByteArray(size, 'a')) == size;
    }
    void login(const QStringList& simArgs, int channels = 1)
    {
        // Static, so the table is made once and stays valid after login returns, while the windows
        // are still at work.
        static const OnvifEntries entries = onvifSupportEntries();
        registerOnvifEntries(entries);
        BvOnvifInit();
        ASSERT_TRUE(sim.start(simArgs));
        dev = entries.create_device();
        const std::string json = "{\"ip or id\":\"127.0.0.1\",\"media port\":" + std::to_string(sim.port()) +
                                 ",\"user\":\"admin\",\"password\":\"admin123\"}";
        device_login_param p{};
        p.device = dev;
        // Points into the local string, which is why the JSON has a name of its own: a temporary
        // would be gone before device_login reads it.
        p.json = json.c_str();
        p.status_callback = &OnvifWinNoText::status;
        p.report_callback = &OnvifWinNoText::report;
        ASSERT_EQ(entries.device_login(&p), 0);
        char answer[4096];
        // A zero from device_login doesn't yet mean a usable connection. The query is repeated for
        // up to 10 seconds until it succeeds, and only its return code counts, not the text in the
        // buffer.
        ASSERT_TRUE(bvtest::waitUntil([&] {
            return entries.query_param(dev, R"({"flag":1,"type":"NetworkParam"})", answer, sizeof answer) == 0;
        }, 10000));
        target.handle = dev;
        target.name = QStringLiteral("Simcam");
        target.address = QStringLiteral("127.0.0.1");
        target.port = sim.port();
        target.user = QStringLiteral("admin");
        target.password = QStringLiteral("admin123");
        target.channels = channels;
        // Counts the window's wish to log in again instead of doing it. Tests read the counter to
        // tell a finished reboot or upgrade from a failed one.
        target.relogin = [this] { ++relogins; };
    }
    void TearDown() override
    {
        // Log out first, then destroy, as the logout still needs the handle. The simulator is a
        // member and outlives this method, so it can still answer.
        if (dev) {
            static const OnvifEntries entries = onvifSupportEntries();
            entries.device_logout(dev);
            entries.destroy_device(dev);
        }
        // These hooks are static and would carry over into the next test. They are put back here
        // and not at the end of a test body, because a failed ASSERT leaves the body early.
        bvRemoteParameterSettingMaintain::s_verifyPassword = nullptr;
        bvRemoteParameterSettingMaintain::s_countdownStepMs = 1000;
        BvHttp::s_stallMs = 60000;
    }
    bool idle(bvRemoteParameterSetting& w)
    {
        // Requests are answered while the event loop runs, so fields and toasts mean something
        // only after this returned true. It gives up after 10 seconds.
        return bvtest::waitUntil([&] { return !w.busy(); }, 10000);
    }

    bvtest::OnvifSim sim;
    void* dev = nullptr;
    OnvifSettingsTarget target;
    int relogins = 0;
};

TEST_F(OnvifWindowSim, OpensOnLiveOrNetworkAndAsksOncePerTab)
{
    // The three blocks share one logged-in camera but each builds a new window, so what the second
    // one shows must have come from the camera and not from kept widgets.
    login({"--upload-delay", "PT0S"});
    {
        auto* w = new bvRemoteParameterSetting;
        w->setTarget(target);
        EXPECT_FALSE(w->m_pBtnSave->isEnabled()) << "locked while the camera answers";
        ASSERT_TRUE(idle(*w));
        EXPECT_EQ(w->stackedWidget->currentIndex(), 0);
        EXPECT_TRUE(w->m_pBtnLive->isChecked());
        ASSERT_EQ(w->sentRequests().size(), 1);
        EXPECT_EQ(w->sentRequests().front(), QByteArray(R"({"flag":0,"type":"LiveParam"})"));
        EXPECT_FALSE(w->m_pWidLive->m_pLineName->text().isEmpty());
        w->m_pBtnLive->click();
        EXPECT_EQ(w->sentRequests().size(), 1) << "the shown tab asks nothing";
        w->m_pBtnReboot->click();
        // The information page lies inside the system tab, so two clicks are needed to reach it.
        // Its request is the last one sent, whatever the maintenance page did before.
        w->m_pBtnInfo->click();
        ASSERT_TRUE(idle(*w));
        EXPECT_EQ(w->sentRequests().last(), QByteArray(R"({"flag":0,"type":"BaseParam"})"));
        EXPECT_FALSE(w->m_pWidInfo->m_pLineSoftware->text().isEmpty());
        w->m_pBtnLive->click();
        // Anything still on its way must land before the typing below, since a camera answer fills
        // the name field.
        ASSERT_TRUE(idle(*w));
        // A moved name is saved in the camera's frame and read back.
        w->m_pWidLive->m_pLineName->setText(QStringLiteral("Door"));
        w->onSaveClicked();
        ASSERT_TRUE(idle(*w));
        // The save depends on this flag: without overlay support it ends in text 1825 instead of
        // the success text 1281.
        ASSERT_TRUE(w->serviceSupport().SupportOSD);
        EXPECT_EQ(onvifWinLastToast(), LoadStringFromID(1281));
        EXPECT_FALSE(onvifWinLastToastFailed());
        delete w;
    }
    {
        // Reopened: the saved name is what the camera reports.
        auto* w = new bvRemoteParameterSetting;
        w->setTarget(target);
        ASSERT_TRUE(idle(*w));
        EXPECT_EQ(w->m_pWidLive->m_pLineName->text(), QStringLiteral("Door"));
        delete w;
    }
    auto* w = new bvRemoteParameterSetting;
    // More than one channel changes the window: the live tab is hidden and the network page opens
    // instead, with Save locked but Refresh open. The shared target is altered in place, so this
    // block has to come last.
    target.channels = 2;
    w->setTarget(target);
    ASSERT_TRUE(idle(*w));
    EXPECT_EQ(w->stackedWidget->currentIndex(), 1);
    EXPECT_TRUE(w->m_pBtnLive->isHidden());
    EXPECT_FALSE(w->m_pBtnSave->isEnabled());
    EXPECT_TRUE(w->m_pBtnRefresh->isEnabled());
    EXPECT_EQ(w->m_pWidNetWork->m_pLineRTSPPort->text().isEmpty(), false);
    delete w;
}

// A name typed on the live page reaches the camera cut to what its text field holds, 23 bytes,
// never in the middle of a character; reopened, the window shows what the camera kept.
TEST_F(OnvifWindowSim, ATypedNameReachesTheCameraCutToItsTextField)
{
    login({"--upload-delay", "PT0S"});
    const QString e = QString::fromUtf8("\xC3\xA9");      // 2 bytes
    const QString euro = QString::fromUtf8("\xE2\x82\xAC");  // 3 bytes
    const struct
    {
        const char* what;
        // What is typed and what the camera should keep. 21 letters and a two-byte character make
        // 23 bytes and fit. With 22 letters that character would end at 24, so it is dropped whole
        // and 22 remain. Of 45 two-byte characters 11 stay, 22 bytes, since a twelfth would again
        // end at 24.
        QString typed, kept;
    } rows[] = {
        {"short", QStringLiteral("Door"), QStringLiteral("Door")},
        {"exactly 23 bytes", QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW")},
        {"45 characters", QString(45, QLatin1Char('n')), QString(23, QLatin1Char('n'))},
        {"23 bytes ending in a whole character", QString(21, QLatin1Char('a')) + e,
         QString(21, QLatin1Char('a')) + e},
        {"two-byte character across the end", QString(22, QLatin1Char('b')) + e + QStringLiteral("tail"),
         QString(22, QLatin1Char('b'))},
        {"three-byte character across the end", QString(21, QLatin1Char('c')) + euro + QStringLiteral("x"),
         QString(21, QLatin1Char('c'))},
        {"45 two-byte characters", QString(45, e.at(0)), QString(11, e.at(0))},
    };
    // The rows share one camera, so a window opens with the name kept from the row before, and the
    // field has to be cleared before typing.
    for (const auto& c : rows) {
        auto* w = new bvRemoteParameterSetting;
        w->setTarget(target);
        ASSERT_TRUE(idle(*w)) << c.what;
        w->m_pWidLive->m_pLineName->clear();
        // Typed key by key; a character beyond ASCII comes as the keyboard's text of a key.
        for (const QChar ch : c.typed) {
            // QTest::keyClick takes a plain char and so covers ASCII; other characters have to be
            // sent as the text of a key event.
            if (ch.unicode() < 0x80)
                QTest::keyClick(w->m_pWidLive->m_pLineName, char(ch.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, w->m_pWidLive->m_pLineName, Qt::Key_unknown, QString(ch),
                                    Qt::NoModifier);
        }
        // The field itself still holds everything typed, even 45 characters. The cut therefore
        // happens on the way to the camera and not through a length limit while typing.
        ASSERT_EQ(w->m_pWidLive->m_pLineName->text().toStdString(), c.typed.toStdString()) << c.what;
        w->m_pBtnSave->click();
        ASSERT_TRUE(idle(*w)) << c.what;
        EXPECT_FALSE(onvifWinLastToastFailed()) << c.what;
        delete w;

        // A second window is needed for the check: the first one's field could still hold the
        // typed text rather than the camera's.
        w = new bvRemoteParameterSetting;
        w->setTarget(target);
        ASSERT_TRUE(idle(*w)) << c.what;
        EXPECT_EQ(w->m_pWidLive->m_pLineName->text().toStdString(), c.kept.toStdString()) << c.what;
        // Counted in UTF-8 bytes, because the limit is one of bytes; 45 characters beyond ASCII
        // would pass a count of characters far too late.
        EXPECT_LE(w->m_pWidLive->m_pLineName->text().toUtf8().size(), 23) << c.what;
        delete w;
    }
}

// Under the theme the tab shown is marked: its button is drawn unlike the others, and the mark
// follows a change of tab.
TEST_F(OnvifWindowSim, TheTabShownIsMarkedUnderTheTheme)
{
    // Declared before the window, so the style sheet is still in force when the window is
    // destroyed.
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    bvRemoteParameterSetting w;
    w.setTarget(OnvifSettingsTarget());  // not logged in: nothing is asked
    w.show();
    // Samples one pixel, 4 in from the left edge at half height, as the button's background. The
    // place is meant to miss border and caption, so a theme with wider borders would need another
    // one.
    auto fill = [](QPushButton* b) { return b->grab().toImage().pixelColor(4, b->height() / 2); };
    ASSERT_TRUE(w.m_pBtnLive->isChecked());
    EXPECT_NE(fill(w.m_pBtnLive), fill(w.m_pBtnNetWork));
    w.m_pBtnReboot->click();
    EXPECT_NE(fill(w.m_pBtnReboot), fill(w.m_pBtnLive));
    // The former tab must look like a tab that was not selected at all, so the mark has really
    // moved and was not merely added to a second button.
    EXPECT_EQ(fill(w.m_pBtnLive), fill(w.m_pBtnNetWork));
    // The system tab has a pair of its own, and its shown page is marked in the same way.
    EXPECT_NE(fill(w.m_pBtnMaintain), fill(w.m_pBtnInfo));
}

// The firmware file's "..." is drawn as the page's other buttons under the theme, and opens the
// client's own chooser for existing files at the desktop; what is chosen goes to the path box,
// and a chooser closed without a file says so.
TEST_F(OnvifWindowSim, TheFileButtonIsATableButtonAndOpensTheClientsChooser)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    bvRemoteParameterSetting w;
    w.setTarget(OnvifSettingsTarget());  // not logged in: nothing is asked
    w.show();
    w.m_pBtnReboot->click();  // the system tab, on its maintenance page
    w.m_pBtnMaintain->click();
    bvRemoteParameterSettingMaintain* m = w.m_pWidgetMaintain;
    // A page that was just switched to may not be laid out yet, and a grab of a button without
    // height has no pixel to compare.
    ASSERT_TRUE(bvtest::waitUntil([&] { return m->m_pBtnOpenFile->isVisible() && m->m_pBtnOpenFile->height() > 0; }));
    auto fill = [](QPushButton* b) { return b->grab().toImage().pixelColor(4, b->height() / 2); };
    EXPECT_EQ(fill(m->m_pBtnOpenFile), fill(m->m_pBtnUpgrade));
    EXPECT_NE(fill(m->m_pBtnOpenFile), fill(w.m_pBtnInfo)) << "not the window's plain buttons";

    // The test process's own home: its desktop folder is made for the chooser to open at.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The chooser can only open at a folder that exists; without this the folder check below would
    // depend on the machine.
    ASSERT_TRUE(QDir().mkpath(desktop));
    QTemporaryDir dir;
    const QString file = dir.filePath("fw.bin");
    ASSERT_TRUE(writeFirmware(file, 1000));
    struct Seen
    {
        // Filled by the timer in answer. The defaults differ from what the checks expect, so an
        // untouched Seen can't pass.
        bool ran = false, clientsChooser = false;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        QString folder;
    };
    // Answers the next modal chooser once it runs: the file chosen, or closed without one.
    auto answer = [](Seen& seen, const QString& choice) {
        // The timer has to be started before the click: the chooser is modal and the click returns
        // only once it is closed, so it must be answered from within its own event loop.
        auto* poll = new QTimer;
        auto tries = std::make_shared<int>(0);
        // seen is held by reference and must outlive the chooser, while the count of tries is
        // shared because answer returns before the timer first fires.
        QObject::connect(poll, &QTimer::timeout, [&seen, choice, poll, tries] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // Keeps polling while no file dialog is the active modal one. At 10 ms a try, 500
            // tries are about 5 seconds; then the timer gives up and ran stays false.
            if (!d && ++*tries < 500)
                return;
            // Stopped before the dialog is touched, so a further tick can't answer it a second
            // time. deleteLater is used because this code runs inside the timer's own signal.
            poll->stop();
            poll->deleteLater();
            if (!d)
                return;
            seen.ran = true;
            // The client's chooser is told from a plain QFileDialog by its item delegate.
            seen.clientsChooser = dynamic_cast<BvItemDelegate*>(d->itemDelegate()) != nullptr;
            seen.mode = d->fileMode();
            seen.folder = d->directory().absolutePath();
            if (choice.isEmpty()) {
                d->reject();
                return;
            }
            d->selectFile(choice);
            // QFileDialog makes accept protected, while QDialog declares it public. The call
            // through the base is virtual and still runs the file dialog's own version.
            static_cast<QDialog*>(d)->accept();
        });
        poll->start(10);
    };
    Seen chosen;
    answer(chosen, file);
    m->m_pBtnOpenFile->click();
    ASSERT_TRUE(chosen.ran);
    EXPECT_TRUE(chosen.clientsChooser);
    EXPECT_EQ(chosen.mode, QFileDialog::ExistingFiles);
    EXPECT_EQ(chosen.folder, QDir(desktop).absolutePath());
    EXPECT_EQ(m->m_pLinePath->text(), file);

    Seen closed;
    answer(closed, QString());
    m->m_pBtnOpenFile->click();
    ASSERT_TRUE(closed.ran);
    // The chooser closed without a file raises the same text 1816 that an upgrade with an empty
    // path does.
    EXPECT_EQ(onvifWinLastToast(), LoadStringFromID(1816));
    EXPECT_TRUE(onvifWinLastToastFailed());
    EXPECT_EQ(m->m_pLinePath->text(), file) << "the last choice stays";
}

TEST_F(OnvifWindowSim, SaveWithoutOverlaysAndBeforeAnyRecord)
{
    auto* w = new bvRemoteParameterSetting;
    OnvifSettingsTarget offline;  // a camera that is not logged in: no handle
    w->setTarget(offline);
    EXPECT_EQ(w->stackedWidget->currentIndex(), 0);
    // A toast left by an earlier test could already hold the expected text, so a known one is put
    // in its place first.
    Msg().Popup(QStringLiteral("before"), 0, true, false, 3000, true);
    w->onSaveClicked();  // no overlay support known
    EXPECT_EQ(onvifWinLastToast(), LoadStringFromID(1825));
    // With no record read from a camera there is nothing that could be saved, so the call must end
    // before a request is made.
    w->savebaseInfo(QStringLiteral("LiveParam"));
    EXPECT_TRUE(w->sentRequests().isEmpty()) << "nothing sent before a record";
    delete w;
}

// The users page is a form only: kept at position 4 behind a hidden tab, it keeps what is
// typed, and the window's save while it is shown asks the camera nothing and says nothing.
TEST_F(OnvifWindowSim, TheUsersPageKeepsWhatIsTypedAndSendsNothing)
{
    login({"--upload-delay", "PT0S"});
    auto* w = new bvRemoteParameterSetting;
    w->setTarget(target);
    ASSERT_TRUE(idle(*w));
    bvRemoteParameterSettingUsers* page = w->m_pWidUsers;
    EXPECT_EQ(w->stackedWidget->indexOf(page), 4);
    EXPECT_TRUE(w->m_pBtnUsers->isHidden());
    EXPECT_EQ(w->m_pBtnUsers->text(), LoadStringFromID(1796));
    const struct
    {
        // One row per field. The captions are compared with fixed English words and not with the
        // language table, unlike the tab's text above.
        QLabel* caption;
        const char* text;
        QLineEdit* editor;
        QLineEdit::EchoMode echo;
        const char* typed;
    } rows[] = {{page->m_pLabUserName, "User Name", page->m_pLineUserName, QLineEdit::Normal, "guest"},
                {page->m_pLabPassword, "Password", page->m_pLinePassword, QLineEdit::Password, "one"},
                {page->m_pLabConfirmPassword, "Confirm Password", page->m_pLineConfirmPassword, QLineEdit::Password,
                 "two"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        ASSERT_TRUE(r.caption && r.editor);
        EXPECT_EQ(r.caption->text(), QLatin1String(r.text));
        EXPECT_GE(r.caption->minimumWidth(), 180);
        EXPECT_GE(r.caption->minimumHeight(), 24);
        EXPECT_GE(r.editor->minimumWidth(), 200);
        EXPECT_GE(r.editor->minimumHeight(), 24);
        EXPECT_EQ(r.editor->echoMode(), r.echo);
        EXPECT_TRUE(r.editor->text().isEmpty());
    }
    ASSERT_TRUE(page->m_pLabInformation);
    EXPECT_EQ(page->m_pLabInformation->text(), QStringLiteral("Users:Configure user accounts and passwords for the DVR"));

    // The tab's button is hidden, so the page is brought up by its index.
    w->stackedWidget->setCurrentIndex(4);
    // Both counts are taken after the window's first requests have ended: one is what the window
    // meant to send, the other what reached the simulator.
    const int sent = w->sentRequests().size();
    const int soap = sim.count("soap");
    Msg().Popup(QStringLiteral("before"), 0, true, false, 3000, true);
    for (const auto& r : rows)
        QTest::keyClicks(r.editor, QLatin1String(r.typed));
    w->onSaveClicked();
    // Lets queued work run, so that a request or toast raised with a delay would still show up in
    // the checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->sentRequests().size(), sent);
    EXPECT_EQ(sim.count("soap"), soap);
    EXPECT_EQ(onvifWinLastToast(), QStringLiteral("before")) << "no message";
    for (const auto& r : rows)
        EXPECT_EQ(r.editor->text(), QLatin1String(r.typed));
    delete w;
}

TEST_F(OnvifWindowSim, RebootCountsDownLocksTabsAndLogsInAgain)
{
    login({"--upload-delay", "PT0S"});
    // Replaces the password check, so no dialog or account is needed; the hook gets the parent
    // widget and the text entered.
    bvRemoteParameterSettingMaintain::s_verifyPassword = [](QWidget*, const QString& p) { return p == "admin123"; };
    // 5 ms instead of the usual 1000 a step keeps the countdown short, yet leaves the locked state
    // long enough to be seen by polling.
    bvRemoteParameterSettingMaintain::s_countdownStepMs = 5;
    auto* w = new bvRemoteParameterSetting;
    w->setTarget(target);
    ASSERT_TRUE(idle(*w));
    w->m_pBtnReboot->click();
    // Two buttons share this name: the window's opens the system tab, and the maintenance page's
    // sends the reboot.
    w->m_pWidgetMaintain->m_pBtnReboot->click();
    ASSERT_TRUE(sim.waitFor("reboot", 1, 5000));
    ASSERT_TRUE(bvtest::waitUntil([&] { return !w->m_pBtnLive->isEnabled(); }, 5000)) << "tabs locked";
    // The new login is asked for once the countdown has run out, and by then the tabs must be open
    // again.
    ASSERT_TRUE(bvtest::waitUntil([&] { return relogins == 1; }, 10000));
    EXPECT_TRUE(w->m_pBtnLive->isEnabled());
    delete w;
}

TEST_F(OnvifWindowSim, ARefusedRestoreSaysSo)
{
    login({"--upload-delay", "PT0S", "--refuse-restore"});
    bvRemoteParameterSettingMaintain::s_verifyPassword = [](QWidget*, const QString& p) { return p == "admin123"; };
    auto* w = new bvRemoteParameterSetting;
    w->setTarget(target);
    ASSERT_TRUE(idle(*w));
    w->m_pBtnReboot->click();
    Msg().Popup(QStringLiteral("before"), 0, true, false, 3000, true);
    w->m_pWidgetMaintain->m_pBtnRestore->click();
    // Waits for the request to reach the simulator. The toast needs a wait of its own, since the
    // refusal still has to travel back to the window.
    ASSERT_TRUE(sim.waitFor("factory-default", 1, 5000));
    EXPECT_EQ(sim.count("factory-default", "status=refused"), 1);
    ASSERT_TRUE(bvtest::waitUntil([&] { return onvifWinLastToast() == LoadStringFromID(1801); }, 10000))
        << onvifWinLastToast().toStdString();
    EXPECT_TRUE(onvifWinLastToastFailed());
    ASSERT_TRUE(idle(*w));
    EXPECT_TRUE(w->m_pBtnLive->isEnabled()) << "nothing stays locked";
    delete w;
}

TEST_F(OnvifWindowSim, FirmwareUploadCases)
{
    login({"--upload-delay", "PT0S"});
    bvRemoteParameterSettingMaintain::s_verifyPassword = [](QWidget*, const QString& p) { return p == "admin123"; };
    bvRemoteParameterSettingMaintain::s_countdownStepMs = 1;
    QTemporaryDir dir;
    const QString good = dir.filePath("good.bin"), wrong = dir.filePath("wrong.bin");
    ASSERT_TRUE(writeFirmware(good, 300000));
    {
        // The inner scope closes the file, so its bytes are on disk before the upload reads it. It
        // lacks the head that the simulator looks for and is refused with status 415.
        QFile f(wrong);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'b'));
    }
    auto* w = new bvRemoteParameterSetting;
    w->setTarget(target);
    ASSERT_TRUE(idle(*w));
    bvRemoteParameterSettingMaintain* m = w->m_pWidgetMaintain;
    ASSERT_TRUE(w->serviceSupport().FirmwareUpgrade);

    // An empty path: refused before the password is asked.
    bool asked = false;
    // Records that it was called and also accepts, so if the path were checked after the password,
    // asked would turn true. It refers to a local variable and is replaced as soon as this case is
    // done.
    bvRemoteParameterSettingMaintain::s_verifyPassword = [&](QWidget*, const QString&) { return asked = true; };
    m->m_pLinePath->clear();
    m->m_pBtnUpgrade->click();
    EXPECT_FALSE(asked);
    // Only the beginning is compared, as more text may follow the message.
    EXPECT_TRUE(onvifWinLastToast().startsWith(LoadStringFromID(1816)));
    EXPECT_TRUE(onvifWinLastToastFailed());
    bvRemoteParameterSettingMaintain::s_verifyPassword = [](QWidget*, const QString& p) { return p == "admin123"; };

    m->m_pLinePath->setText(wrong);
    m->m_pBtnUpgrade->click();
    ASSERT_TRUE(bvtest::waitUntil([&] { return m->m_pLabInformation->text() == LoadStringFromID(1818); }, 10000))
        << m->m_pLabInformation->text().toStdString();
    EXPECT_EQ(m->m_pPgBar->value(), 1) << "a failed upload leaves the bar at its start";
    EXPECT_EQ(sim.count("upload", "status=415"), 1);
    // The next upload waiting out the camera's delay says so, not the last one's failure.
    // Upgrade and the file stay locked until that upload ends (here it fails: nothing listens).
    m->sendHttp(QStringLiteral("http://127.0.0.1:1/unused"), 200);
    EXPECT_EQ(m->m_pLabInformation->text(), LoadStringFromID(517));
    EXPECT_FALSE(m->m_pBtnUpgrade->isEnabled());
    EXPECT_FALSE(m->m_pLinePath->isEnabled());
    EXPECT_FALSE(m->m_pBtnOpenFile->isEnabled());
    ASSERT_TRUE(bvtest::waitUntil([&] { return m->m_pBtnUpgrade->isEnabled(); }, 10000));
    EXPECT_EQ(m->m_pLabInformation->text(), LoadStringFromID(1818));

    m->m_pLinePath->setText(good);
    m->m_pBtnUpgrade->click();
    // The same counter as after a reboot: an accepted upload ends in a countdown and one new
    // login. The failed ones before it added nothing.
    ASSERT_TRUE(bvtest::waitUntil([&] { return relogins == 1; }, 15000)) << m->m_pLabInformation->text().toStdString();
    EXPECT_EQ(sim.count("upload", "status=200"), 1);
    delete w;
}

TEST_F(OnvifWindowSim, ForeignUploadHostGetsNothingAndAStallFails)
{
    // The simulator is told to name another host than the camera's own in its upload link.
    login({"--upload-delay", "PT0S", "--upload-host", "127.0.0.2"});
    bvRemoteParameterSettingMaintain::s_verifyPassword = [](QWidget*, const QString&) { return true; };
    QTemporaryDir dir;
    const QString good = dir.filePath("good.bin");
    ASSERT_TRUE(writeFirmware(good, 4 << 20));
    auto* w = new bvRemoteParameterSetting;
    w->setTarget(target);
    ASSERT_TRUE(idle(*w));
    bvRemoteParameterSettingMaintain* m = w->m_pWidgetMaintain;
    m->m_pLinePath->setText(good);
    m->m_pBtnUpgrade->click();
    ASSERT_TRUE(bvtest::waitUntil([&] { return m->m_pLabInformation->text() == LoadStringFromID(1818); }, 10000));
    // The user sees the usual failure text, while the simulator saw no upload at all: the link is
    // refused before any of the file is sent.
    EXPECT_EQ(sim.count("upload"), 0);
    delete w;
}

TEST_F(OnvifWindowSim, StalledUploadFails)
{
    login({"--upload-delay", "PT0S", "--upload-stall"});
    bvRemoteParameterSettingMaintain::s_verifyPassword = [](QWidget*, const QString&) { return true; };
    // Half a second without progress instead of a minute. TearDown puts the long limit back.
    BvHttp::s_stallMs = 500;
    QTemporaryDir dir;
    const QString good = dir.filePath("good.bin");
    // 32 MiB, meant to be more than the socket buffers take in, so that the upload really stands
    // still and is not handed over whole.
    ASSERT_TRUE(writeFirmware(good, 32 << 20));
    auto* w = new bvRemoteParameterSetting;
    w->setTarget(target);
    ASSERT_TRUE(idle(*w));
    bvRemoteParameterSettingMaintain* m = w->m_pWidgetMaintain;
    m->m_pLinePath->setText(good);
    m->m_pBtnUpgrade->click();
    ASSERT_TRUE(bvtest::waitUntil([&] { return m->m_pLabInformation->text() == LoadStringFromID(1818); }, 20000))
        << m->m_pLabInformation->text().toStdString();
    // An upload that failed must not be followed by the countdown and the new login of a
    // successful one.
    EXPECT_EQ(relogins, 0);
    delete w;
}

// A camera deleted from the device list while its window stays open: the window lets go of the
// camera's handle (which names nothing now, and whose address may name the next device's), and
// every action says in words that nothing was sent instead of failing as the camera's refusal
// or not at all.
TEST_F(OnvifWindowSim, ACameraDeletedWhileItsWindowIsOpenGetsNothingAndEveryActionSaysSo)
{
    static const OnvifEntries entries = onvifSupportEntries();
    registerOnvifEntries(entries);
    BvOnvifInit();
    ASSERT_TRUE(sim.start({"--upload-delay", "PT0S"}));
    bvRemoteParameterSettingMaintain::s_verifyPassword = [](QWidget*, const QString& p) { return p == "admin123"; };
    // This test logs in through a device object instead of the fixture's login, because the window
    // has to see that object go. The fixture's handle stays null, so TearDown has nothing to log
    // out.
    auto* d = new DeviceIteminfo(true, nullptr);
    d->ID = 9;
    d->Name = QStringLiteral("cam");
    d->FactoryType = 3;
    d->Address = QStringLiteral("127.0.0.1");
    d->Port = sim.port();
    d->User = QStringLiteral("admin");
    d->Password = QStringLiteral("admin123");
    d->ChannelNum = 1;
    d->login(false, true);
    // Both are waited for: the login flag and the connection that the window takes its handle
    // from.
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->m_bLogined && d->conn(); }, 20000)) << d->m_nLoginStatus;

    auto* w = new bvRemoteParameterSetting;
    w->setCurDevice(d);
    ASSERT_TRUE(idle(*w));
    ASSERT_FALSE(w->m_pWidLive->m_pLineName->text().isEmpty()) << "the camera answered while it was listed";
    ASSERT_TRUE(w->serviceSupport().SupportOSD);
    ASSERT_TRUE(w->serviceSupport().FirmwareUpgrade);

    // As the device list deletes it: logged out, then deleted once the loop runs.
    d->logout(false);
    d->deleteLater();
    // deleteLater needs the event loop to come round. Posting just the deferred deletes runs the
    // destructor here; from this point on d must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->deviceGone());
    EXPECT_FALSE(w->m_pWidLive->streaming());
    QTemporaryDir dir;
    const QString firmware = dir.filePath("fw.bin");
    ASSERT_TRUE(writeFirmware(firmware, 1000));
    // Without a file the upgrade would stop at its empty-path message and not get as far as the
    // missing camera.
    w->m_pWidgetMaintain->m_pLinePath->setText(firmware);

    // The device's event subscription ends with its logout; the settings' own requests are the
    // device service's and the media's.
    const auto settingsRequests = [&] {
        return sim.count("soap", "service=device") + sim.count("soap", "service=media");
    };
    // Lets requests that were already under way arrive, so that they are counted before the
    // actions start and not blamed on them.
    QTest::qWait(300);
    const int sentBefore = w->sentRequests().size();
    const int soapBefore = settingsRequests();
    const struct
    {
        const char* action;
        // The actions differ in the widgets they touch, so each row carries its own code. They run
        // in this order on one window, and a row starts with the page that the one before it left
        // open.
        std::function<void()> run;
    } actions[] = {
        {"refresh", [&] { w->m_pBtnRefresh->click(); }},
        {"save", [&] { w->onSaveClicked(); }},
        {"network tab", [&] { w->m_pBtnNetWork->click(); }},
        {"information tab", [&] { w->m_pBtnReboot->click(); w->m_pBtnInfo->click(); }},
        {"reboot", [&] { w->m_pBtnMaintain->click(); w->m_pWidgetMaintain->m_pBtnReboot->click(); }},
        {"restore", [&] { w->m_pWidgetMaintain->m_pBtnRestore->click(); }},
        {"upgrade", [&] { w->m_pWidgetMaintain->m_pBtnUpgrade->click(); }},
    };
    for (const auto& a : actions) {
        SCOPED_TRACE(a.action);
        // The marker is renewed for each action, so an action that says nothing can't pass on the
        // toast of the one before.
        Msg().Popup(QStringLiteral("before"), 0, true, false, 3000, true);
        a.run();
        EXPECT_EQ(onvifWinLastToast().toStdString(), LoadStringFromID(12840).toStdString());
        EXPECT_TRUE(onvifWinLastToastFailed());
        // Checked without waiting: the action must end at once and not start a request that later
        // times out.
        EXPECT_FALSE(w->busy());
    }
    EXPECT_EQ(w->sentRequests().size(), sentBefore);
    EXPECT_TRUE(w->m_pBtnLive->isEnabled()) << "nothing stays locked";
    EXPECT_NE(w->m_pWidgetMaintain->m_pLabInformation->text(), LoadStringFromID(1825))
        << "not told that the camera has no firmware upgrade";
    // A request sent with a delay gets time to arrive before the second count is taken.
    QTest::qWait(300);
    EXPECT_EQ(settingsRequests(), soapBefore) << "nothing reached the camera";
    EXPECT_EQ(sim.count("reboot"), 0);
    EXPECT_EQ(sim.count("factory-default"), 0);
    delete w;
    // This test registered the ONVIF entries itself, and TearDown leaves the registration alone,
    // so the table for "not supported" is put back here.
    registerOnvifEntries(onvifNotSupportedEntries());
}

TEST(OnvifSettingsWindow, TwoEditionsHaveGreyBackgrounds)
{
    BvAppSettings* s = BvAppSettings::instance();
    ASSERT_NE(s, nullptr);
    // The settings are one shared instance, so both flags are kept and restored at the end. The
    // loop uses EXPECT, which carries on after a failure, so that the restoring lines are still
    // reached.
    const bool first = s->edition[EditionFlag::kFirstGrey], second = s->edition[EditionFlag::kSecondGrey];
    const struct
    {
        bool first, second;
        // The first flag wins: with both set the colour is the same as with the first alone, and
        // the second grey shows only when the first flag is off.
        QColor colour;
    } cases[] = {{false, false, QColor(214, 226, 236)},
                 {true, false, QColor(119, 119, 119)},
                 {true, true, QColor(119, 119, 119)},
                 {false, true, QColor(185, 185, 185)}};
    for (const auto& c : cases) {
        s->edition[EditionFlag::kFirstGrey] = c.first;
        s->edition[EditionFlag::kSecondGrey] = c.second;
        // A new window for each case, built after the flags are set, as the background is checked
        // right after construction.
        bvRemoteParameterSetting w;
        // Qt picks the colour group by the window's state, so a colour set for the active group
        // alone would change when the window loses focus or is disabled.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            EXPECT_EQ(w.palette().color(g, QPalette::Window), c.colour) << c.first << c.second << int(g);
    }
    s->edition[EditionFlag::kFirstGrey] = first;
    s->edition[EditionFlag::kSecondGrey] = second;
}
