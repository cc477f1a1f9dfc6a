// The live-view page without devices: what it shows by login mode and edition, the wall's
// window-count requests, the tour plan list and the view tour's order and dwell times.
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "common/ThemeStyleSheet.h"
#include "database/DatabaseFixture.h"
#include "LivePageTestServices.h"

#include "devices/DeviceIteminfo.h"
#include "model/BvCruisePlan.h"
#include "model/BvView.h"
#include "common/NodeTestServices.h"
#include "preview/BvPreview.h"
#include "preview/BvPreview_form.h"
#include "videowindow/BvVideoScreen.h"
#include "videowindow/PreviewVideo.h"
#include "preview/PreviewPtzCommands.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "widgets/dialogs/Dialog_TitleBar.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <set>

using Edition = BvPreview::Edition;

// The page's texts from the run folder's language file, for the tests that read words.
struct LanguageScope
{
    // The language texts are loaded for the lifetime of this object and released in its
    // destructor, so a test that returns early from a failed ASSERT still unloads them. Declare it
    // before building the page or calling anything that reads a text.
    LanguageScope() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }
    ~LanguageScope() { UnInitXmlLanguage(); }
};

// The fixture swaps the page's class-wide sinks and the node services for recorders. Those outlive
// any one page, so SetUp saves each of them and TearDown puts each back; a new hook replaced here
// needs the same pair, or it leaks into the next test.
class LivePageTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(openMain());
        savedEnv = bvtest::nodeServices();
        savedToast = BvPreview::toastSink();
        savedConfirm = BvPreview::confirmSink();
        savedEdition = BvPreview::edition();
        // Toasts are recorded by text id instead of shown, so a test compares the whole list and
        // notices an extra message as well as a missing one.
        BvPreview::toastSink() = [this](int id) { toasts << id; };
        // Every question is answered yes. A test that expects an action not to happen after a
        // question therefore proves that the page itself stopped, not that the answer was no.
        BvPreview::confirmSink() = [this](int text, int) {
            confirms << text;
            return true;
        };
        // AIFunctionSwitch is on in every test; any other edition is on only while it is in flags.
        // The set is read at each call, so a test changes flags first and builds its page
        // afterwards.
        BvPreview::edition() = [this](Edition e) { return e == Edition::AIFunctionSwitch || flags.count(e) > 0; };
        liveTestServices().reset();        BvPreview::tourPlansSeam() = nullptr;
        // The plan map is static and would otherwise carry one test's plan ids into the next.
        BvPreview::m_allCruiseStrategy.clear();
    }
    void TearDown() override
    {
        // The page goes first, while the sinks, services and plans it may use still exist; only
        // then are the plans deleted and the hooks put back.
        page.reset();
        qDeleteAll(plans);
        liveTestServices().reset();        BvPreview::tourPlansSeam() = nullptr;
        BvPreview::toastSink() = savedToast;
        BvPreview::confirmSink() = savedConfirm;
        BvPreview::edition() = savedEdition;
        bvtest::nodeServices() = savedEnv;
        DatabaseTest::TearDown();
    }
    // The login functions are set before the constructor runs, because the page arranges itself by
    // login mode while it is built. There is no login device here, also in single-device mode; a
    // test that needs one sets up the services itself. A second call builds the new page before
    // the old one is destroyed.
    BvPreview &makePage(int loginType)
    {
        bvtest::nodeServices().loginTypeFn = [loginType] { return loginType; };
        bvtest::nodeServices().loginDeviceFn = [] { return nullptr; };
        page = std::make_unique<BvPreview>(liveTestServices(), nullptr);
        return *page;
    }
    // Valid only between makePage and the page's reset, since it dereferences the current page.
    Ui::BvPreview &ui() { return *page->form(); }

    bvtest::NodeTestServices savedEnv;
    std::function<void(int)> savedToast;
    std::function<bool(int, int)> savedConfirm;
    std::function<bool(Edition)> savedEdition;
    std::set<Edition> flags;
    std::unique_ptr<BvPreview> page;
    QList<int> toasts;
    QList<int> confirms;
    // Owned by the fixture and deleted in TearDown after the page.
    QList<BvCruisePlan *> plans;
};

TEST_F(LivePageTest, MultiDeviceModeShowsTheTreeAndHidesTheSingleDeviceControls)
{
    BvPreview &p = makePage(0);
    // These checks use isHidden, which reports a widget's own hidden state. The page is never
    // shown in this test, so isVisible would be false for every widget and prove nothing.
    EXPECT_TRUE(ui().frame->isHidden()) << "the stream row belongs to single-device mode";
    EXPECT_TRUE(ui().m_pListCh->isHidden());
    EXPECT_TRUE(ui().m_pBtnOpenAll->isHidden());
    EXPECT_FALSE(ui().m_pGroupTree->isHidden());
    EXPECT_FALSE(ui().m_pBtnView->isHidden());
    EXPECT_FALSE(ui().m_pBtnSaveView->isHidden());
    EXPECT_TRUE(ui().m_pBtnManual->isHidden());
    for (QWidget *w : {ui().m_pBtnLight, ui().m_pBtnBuzzer, ui().m_pBtnDevTalk, ui().m_pBtnRBLight})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_TRUE(ui().m_peasyMode->isHidden());
    EXPECT_EQ(ui().m_pStackLeft->currentWidget(), ui().m_pWidgetGroup);
    EXPECT_EQ(p.curLayoutIndex(), 1);
    // Indexes run from 0 to 18, so the 128-window layout is the last one, index 18. Single-device
    // mode offers 18 layouts and ends at index 17.
    EXPECT_EQ(p.layoutWindowCounts().size(), 19) << "the 128-window layout is offered";
    EXPECT_TRUE(ui().m_pBtnSubStream->isChecked());
    EXPECT_EQ(BvPreview::s_streamType, 1);
    EXPECT_EQ(p.palette().color(QPalette::Window), QColor(245, 247, 248));
    ASSERT_EQ(ui().m_pComSwitch->count(), 1) << "without plans one placeholder";
    // The item data holds the plan id, and -1 marks the placeholder; the plan and tour tests rely
    // on the same value.
    EXPECT_EQ(ui().m_pComSwitch->itemData(0).toLongLong(), -1);
    EXPECT_EQ(ui().m_pComSwitchScale->count(), 4);
}

// The full PTZ panel is shown a turn after the page is built; a range reply that chose the zoom
// and focus panel before that turn keeps its choice.
TEST_F(LivePageTest, PtzPanelShowsOnTheNextTurnUnlessTheLensPanelWasChosenFirst)
{
    for (const bool lensFirst : {false, true}) {
        BvPreview &p = makePage(0);
        // The choice has to arrive before events are processed below, as the pending turn is what
        // would otherwise show the full panel.
        if (lensFirst)
            emit p.ptzCommands()->zoomFocusPanelWanted(true);
        QCoreApplication::processEvents();
        EXPECT_EQ(ui().m_pPtzControl->isHidden(), lensFirst) << "lens panel chosen first: " << lensFirst;
        EXPECT_EQ(ui().m_pPtzNewIPCControl->isHidden(), !lensFirst) << "lens panel chosen first: " << lensFirst;
    }
}

TEST_F(LivePageTest, SingleDeviceModeShowsTheChannelListAndStreamRow)
{
    BvPreview &p = makePage(1);
    EXPECT_FALSE(ui().frame->isHidden());
    EXPECT_FALSE(ui().m_pListCh->isHidden());
    EXPECT_FALSE(ui().m_pBtnOpenAll->isHidden());
    // The casts give the braced list a single element type; pointers to different widget classes
    // would not deduce one.
    for (QWidget *w : {static_cast<QWidget *>(ui().m_pGroupTree), static_cast<QWidget *>(ui().m_pBtnView),
                       static_cast<QWidget *>(ui().m_pBtnSaveView), static_cast<QWidget *>(ui().m_pComSwitch),
                       static_cast<QWidget *>(ui().m_pBtnAutoSwitchScreen),
                       static_cast<QWidget *>(ui().m_pComSwitchScale), static_cast<QWidget *>(ui().m_FilterEdit)})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(p.layoutWindowCounts().size(), 18) << "no 128-window layout for one device";
}

// The theme draws the stream-type buttons grey and the chosen one dark: the row says which
// stream every window shows.
TEST_F(LivePageTest, TheChosenStreamButtonIsDrawnDark)
{
    // The theme stays applied while this object lives, so it has to outlast every grab below.
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    makePage(1);
    page->resize(1474, 754);
    page->show();
    QToolButton *buttons[] = {ui().m_pBtnMainStream, ui().m_pBtnSubStream, ui().m_pBtnMobileStream};
    // One pixel near the top left corner stands for the button's face, and qGray reduces it to a
    // brightness from 0 to 255.
    const auto face = [](QToolButton *b) { return qGray(b->grab().toImage().pixel(3, 3)); };
    for (QToolButton *b : buttons)
        EXPECT_EQ(b->objectName().toStdString(), "streamBtn");
    for (QToolButton *chosen : {ui().m_pBtnSubStream, ui().m_pBtnMainStream}) {
        chosen->click();
        for (QToolButton *b : buttons) {
            // A hidden button is left out of the comparison; there is no login device here, so the
            // mobile-stream button need not be offered.
            if (b == chosen || b->isHidden())
                continue;
            // The chosen face must be more than 40 grey levels darker: 60 passes against 101 but
            // not against 100, so a slight difference in shade does not count as chosen.
            EXPECT_LT(face(chosen) + 40, face(b)) << "chosen " << chosen->text().toStdString() << " against "
                                                  << b->text().toStdString();
        }
    }
}

// The mobile-stream button of single-device mode is offered for a device with IP channels: an
// NVR whatever its counts, another recorder when its channel count differs from its analog
// count; an IPC only when its channel 0 has a mobile stream (this one reports none).
TEST_F(LivePageTest, MobileStreamButtonFollowsWhetherTheDeviceHasIpChannels)
{
    // Type 3 is offered the button even with 4 of 4 channels analog. Type 6 gets it with 8
    // channels and 4 analog, as the counts differ, but not with 4 and 4. Type 4 has no mobile
    // stream on its channel and gets none.
    const struct {
        int type;
        quint64 channels, analog;
        bool offered;
    } cases[] = {{3, 4, 4, true}, {6, 4, 4, false}, {6, 8, 4, true}, {4, 1, 1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        DeviceIteminfo dev(true, nullptr);
        dev.DevType = c.type;
        dev.ChannelNum = c.channels;
        dev.AnalogNum = c.analog;
        bvtest::nodeServices().loginTypeFn = [] { return 1; };
        bvtest::nodeServices().loginDeviceFn = [&dev] { return &dev; };
        page = std::make_unique<BvPreview>(liveTestServices(), nullptr);
        EXPECT_EQ(!ui().m_pBtnMobileStream->isHidden(), c.offered) << c.channels << "/" << c.analog;
        // The page has to go before dev, a local of this loop turn whose address the page got as
        // its login device.
        page.reset();
    }
}

TEST_F(LivePageTest, EditionFlagsChooseBackgroundAndMarksButton)
{
    struct Case
    {
        std::set<Edition> flags;
        QColor background;
        bool marksButton;
    };
    // With both background flags set the dark one wins, so the third row fails if the order of the
    // two checks is swapped. The marks button depends on its own flag and leaves the background
    // alone.
    const Case cases[] = {
        {{}, QColor(245, 247, 248), false},
        {{Edition::GreyBackground}, QColor(185, 185, 185), false},
        {{Edition::DarkBackground, Edition::GreyBackground}, QColor(119, 119, 119), false},
        {{Edition::AlarmIconToggle}, QColor(245, 247, 248), true},
    };
    for (const Case &c : cases) {
        flags = c.flags;
        BvPreview &p = makePage(0);
        EXPECT_EQ(p.palette().color(QPalette::Window), c.background);
        EXPECT_EQ(!ui().m_peasyMode->isHidden(), c.marksButton);
    }
}

TEST_F(LivePageTest, WindowCountRequestTakesTheFirstLayoutThatHoldsThem)
{
    struct Case
    {
        bool quirks;
        int windows;
        int layout;  // expected catalogue index; -1 unchanged
    };
    // The expected index is the first layout large enough: 49 windows fit index 17 and 65 do not,
    // so 65 moves on to 18. With ModelQuirks that last layout is not taken, and 129 windows exceed
    // every layout; both leave the current one in place.
    const Case cases[] = {
        {false, 5, 2}, {false, 33, 16}, {false, 49, 17}, {false, 65, 18}, {true, 65, -1}, {false, 129, -1},
    };
    for (const Case &c : cases) {
        flags.clear();
        if (c.quirks)
            flags.insert(Edition::ModelQuirks);
        BvPreview &p = makePage(0);
        // Taken from the new page rather than written as a number, so the unchanged rows hold
        // whatever layout a page starts with.
        const int before = p.curLayoutIndex();
        emit p.videoScreen()->ChangeScreenLayoutRequest(c.windows);
        EXPECT_EQ(p.curLayoutIndex(), c.layout < 0 ? before : c.layout) << c.windows << " windows";
    }
}

TEST_F(LivePageTest, EnterOnPageZeroShowsTheToast)
{
    BvPreview &p = makePage(0);
    ui().m_pEditPage->setText(QStringLiteral("0"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The key goes to the page itself, not to the edit field, and sendEvent delivers it before
    // returning, so the toast can be checked at once.
    QCoreApplication::sendEvent(&p, &enter);
    EXPECT_EQ(toasts, QList<int>{195});
}

TEST_F(LivePageTest, PlanListFollowsAddRenameAndDelete)
{
    BvPreview &p = makePage(0);
    // The last argument selects the operation: 0 adds, 1 renames and 2 deletes the plan with the
    // given id. A delete needs no name.
    p.OnPlanOPRsp(12, QStringLiteral("night"), 0);
    ASSERT_EQ(ui().m_pComSwitch->count(), 1) << "the placeholder gave way";
    EXPECT_EQ(ui().m_pComSwitch->itemData(0).toLongLong(), 12);
    EXPECT_TRUE(BvPreview::m_allCruiseStrategy.contains(12));
    p.OnPlanOPRsp(12, QStringLiteral("late"), 1);
    EXPECT_EQ(ui().m_pComSwitch->itemText(0), QStringLiteral("late"));
    p.OnPlanOPRsp(12, QString(), 2);
    ASSERT_EQ(ui().m_pComSwitch->count(), 1);
    EXPECT_EQ(ui().m_pComSwitch->itemData(0).toLongLong(), -1) << "the last delete leaves the placeholder";
}

TEST_F(LivePageTest, TourShowsEachViewForItsDwellTimeInOrder)
{
    auto *plan = new BvCruisePlan;
    plan->ID = 5;
    plan->Name = QStringLiteral("lobby");
    const int dwell[] = {10, 20, 5};
    for (int i = 0; i < 3; ++i) {
        auto *v = new BvView(plan);
        v->ScreenIndex = i;  // the layout tells the views apart
        v->Time = dwell[i];
        plan->m_views << v;
    }
    plans << plan;
    // Must be set before the page is built, because the page fills its plan list then.
    BvPreview::tourPlansSeam() = [this] { return plans; };
    BvPreview &p = makePage(0);
    ASSERT_EQ(ui().m_pComSwitch->itemData(0).toLongLong(), 5);

    p.OnSwitchBtnClick();
    ASSERT_TRUE(p.isTourRunning());
    EXPECT_TRUE(BvPreview::m_allCruiseStrategy.value(5));
    EXPECT_FALSE(ui().m_pComSwitch->isEnabled());
    // Each row is the layout index and the timer interval in milliseconds: a dwell of 10 seconds
    // gives 10000. The fourth row checks that the tour wraps from the last view to the first.
    const int expected[][2] = {{0, 10000}, {1, 20000}, {2, 5000}, {0, 10000}};
    for (int step = 0; step < 4; ++step) {
        // Starting the tour already shows the first view, so step 0 only checks. Later steps call
        // the timeout handler directly instead of waiting out the dwell times.
        if (step)
            p.OnTimeOut();
        EXPECT_EQ(p.curLayoutIndex(), expected[step][0]) << "step " << step;
        EXPECT_TRUE(p.tourTimer()->isActive());
        EXPECT_EQ(p.tourTimer()->interval(), expected[step][1]) << "step " << step;
    }
    // The plan may change while the tour runs: the tour keeps its own copies.
    qDeleteAll(plan->m_views);
    // qDeleteAll leaves the deleted pointers in the list, so it is emptied before anything can
    // reach them through the plan.
    plan->m_views.clear();
    p.OnTimeOut();
    // The loop ended on view 0 after wrapping, so the next view is index 1, read from the tour's
    // copies.
    EXPECT_EQ(p.curLayoutIndex(), 1);

    // The same button stops a running tour, which also clears the plan's running mark and unlocks
    // the plan list.
    p.OnSwitchBtnClick();
    EXPECT_FALSE(p.isTourRunning());
    EXPECT_FALSE(p.tourTimer()->isActive());
    EXPECT_FALSE(BvPreview::m_allCruiseStrategy.value(5));
    EXPECT_TRUE(ui().m_pComSwitch->isEnabled());
}

TEST_F(LivePageTest, TourDoesNotStartDuringInstantPlaybackOrWithoutPlans)
{
    liveTestServices().instantPlaybackRunsFn = [](BvVideoScreen *) { return true; };
    BvPreview &p = makePage(0);
    p.OnSwitchBtnClick();
    EXPECT_FALSE(p.isTourRunning());
    EXPECT_EQ(toasts, QList<int>{1298});
    EXPECT_TRUE(ui().m_pComSwitch->isEnabled());

    liveTestServices().instantPlaybackRunsFn = nullptr;
    p.OnSwitchBtnClick();
    EXPECT_FALSE(p.isTourRunning()) << "the placeholder plan asks and stops";
    // This click got past the playback check to the question. The sink answered yes, and still no
    // tour started, since the placeholder is no plan to run.
    EXPECT_EQ(confirms, QList<int>{887});
}

TEST_F(LivePageTest, DeviceTalkOpensThroughTheDeviceLayerAndEndsOnItsBusyStatus)
{
    DeviceIteminfo dev(false, nullptr);
    dev.ID = 42;
    dev.DevType = 4;
    bvtest::nodeServices().deviceByIdFn = [&dev](quint64 id) { return quint64(dev.ID) == id ? &dev : nullptr; };
    QByteArray request;
    QList<void *> stopped;
    // An arbitrary value that is only compared, never dereferenced; it shows that the handle
    // returned by the start is the one handed to the stop.
    void *handle = reinterpret_cast<void *>(quintptr(0x51));
    liveTestServices().startDevTalkFn = [&](DeviceIteminfo *, const QByteArray &json, QObject *) {
        request = json;
        return handle;
    };
    liveTestServices().stopDevTalkFn = [&](DeviceIteminfo *, void *h) { stopped << h; };
    BvPreview &p = makePage(0);

    p.openDevTalkForDev(&dev);
    EXPECT_TRUE(BvPreview::s_bOpenDevTalk);
    EXPECT_EQ(dev.m_pDevTalk, handle);
    const QJsonObject sent = QJsonDocument::fromJson(request).object();
    EXPECT_EQ(sent.value("sample rate").toInt(), 8000);
    EXPECT_TRUE(sent.value("enable aec").toBool());
    // The default of -1 tells a missing channel from channel 0, which a plain toInt would also
    // give.
    EXPECT_EQ(sent.value("channel").toInt(-1), 0) << "a camera talks on its channel 0";

    // A status for a device the page does not know changes nothing.
    QDevDataEvent stranger(DevEvent::TalkToDevice, "{\"status\":\"talk busy\"}", reinterpret_cast<void *>(quintptr(7)));
    QCoreApplication::sendEvent(&p, &stranger);
    EXPECT_TRUE(BvPreview::s_bOpenDevTalk);
    // The event's pointer argument carries the device id as a number, here 42, and not an address;
    // 7 above matches no device.
    QDevDataEvent busy(DevEvent::TalkToDevice, "{\"status\":\"talk busy\"}", reinterpret_cast<void *>(quintptr(42)));
    QCoreApplication::sendEvent(&p, &busy);
    EXPECT_FALSE(BvPreview::s_bOpenDevTalk);
    EXPECT_EQ(dev.m_pDevTalk, nullptr);
    // Exactly one entry: the busy status stopped the talk once, and the stranger's status stopped
    // nothing.
    EXPECT_EQ(stopped, QList<void *>{handle});

    // A null handle means the talk could not start, so the open flag must not stay set and the
    // user gets a toast.
    liveTestServices().startDevTalkFn = [](DeviceIteminfo *, const QByteArray &, QObject *) { return nullptr; };
    p.openDevTalkForDev(&dev);
    EXPECT_FALSE(BvPreview::s_bOpenDevTalk);
    EXPECT_EQ(toasts, QList<int>{169});
}

TEST(LivePageSecret, TypedPasswordMatchesOnlyTheWholeDevicePassword)
{
    struct Case
    {
        const char *typed;
        const char *expected;
        bool same;
    };
    // One character too few and one too many both fail, so a common beginning is not enough. An
    // empty expected password matches nothing, not even empty input, and the last row covers
    // characters outside ASCII.
    const Case cases[] = {
        {"123456", "123456", true}, {"12345", "123456", false}, {"1234567", "123456", false},
        {"", "", false},            {"abc", "", false},         {"pässwörd", "pässwörd", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BvPreview::sameSecret(QString::fromUtf8(c.typed), QString::fromUtf8(c.expected)), c.same)
            << c.typed << " / " << c.expected;
}

// Each scale label names what its index asks the play library for.
TEST_F(LivePageTest, ScaleLabelsNameWhatTheirIndexDoes)
{
    LanguageScope language;
    makePage(0);
    // The row number is the scale index, so label and proportion are checked against the same
    // index; reordering the combo box alone would fail here.
    const struct {
        const char *label, *proportion;
    } scales[] = {{"Stretch", "full window"}, {"Original", "picture proportion"},
                  {"4:3", "4:3 proportion"}, {"16:9", "16:9 proportion"}};
    ASSERT_EQ(ui().m_pComSwitchScale->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ui().m_pComSwitchScale->itemText(i).toStdString(), scales[i].label) << i;
        EXPECT_EQ(QJsonDocument::fromJson(PreviewVideo::displayScaleJson(i)).object()["proportion"].toString().toStdString(),
                  scales[i].proportion)
            << i;
    }
}

// A refusal of the page or of a window shows the failure picture; good news keeps the success one.
TEST_F(LivePageTest, RefusalsUseTheFailureLookAndGoodNewsTheSuccessLook)
{
    LanguageScope language;
    // savedToast is the page's own sink, which SetUp replaced with the recorder; calling it here
    // shows the real popup. Both sources have refusals and good news, so a single fixed look would
    // fail.
    const struct {
        std::function<void(int)> show;
        int textId;
        int titleStyle;  // 2 success, 3 failure
    } cases[] = {{savedToast, 183, 3}, {savedToast, 1462, 2}, {&PreviewVideo::toast, 264, 3},
                 {&PreviewVideo::toast, 855, 3}, {&PreviewVideo::toast, 265, 2}};
    for (const auto &c : cases) {
        c.show(c.textId);
        Widget_Popup *popup = Msg().toastPopup();
        ASSERT_NE(popup, nullptr) << c.textId;
        EXPECT_EQ(popup->getTitle()->getStyleIndex(), c.titleStyle) << c.textId;
        EXPECT_EQ(popup->textLabel()->text(), LoadStringFromID(c.textId)) << c.textId;
    }
    // The popup is reached through Msg() and not through the page, so it is hidden here
    // explicitly.
    Msg().toastPopup()->hide();
}

// The left panel's switches are pictures only: each says what it opens.
TEST_F(LivePageTest, LeftPanelSwitchesSayWhatTheyOpen)
{
    LanguageScope language;
    makePage(0);
    const struct {
        QRadioButton *button;
        const char *tip;
        QWidget *page;
    } switches[] = {{ui().m_pBtnGroup, "Device List", ui().m_pWidgetGroup},
                    {ui().m_pBtnView, "View", ui().m_pWidgetView},
                    {ui().m_pBtnPTZ, "PTZ Control", ui().m_pWidgetPTZ}};
    for (const auto &sw : switches) {
        EXPECT_TRUE(sw.button->text().isEmpty());
        EXPECT_EQ(sw.button->toolTip().toStdString(), sw.tip);
        // The click goes through the button's own handling, so the check below covers its
        // connection to the stack as well as the tip.
        sw.button->click();
        EXPECT_EQ(ui().m_pStackLeft->currentWidget(), sw.page) << sw.tip;
    }
}
