// The live-view page against the device simulator over loopback: a double click in the channel
// list plays the channel (the clip is read back from the window), a second one maximises it,
// leaving the page pauses the windows and coming back resumes them, closing the page under
// running streams leaves nothing; on a camera's HTTP API the floodlight and siren bodies, with
// no light state carried over from a channel selected before; and on a camera without HTTP API
// its live-control record written from the light buttons.
#include "LiveSimFixture.h"
#include "common/NodeTestServices.h"
#include "WebDeviceSim.h"
#include "LivePageTestServices.h"

#include "common/TestSupport.h"

#include "devices/httpObj.h"
#include "preview/BvPreview.h"
#include "preview/BvPreview_form.h"
#include "videowindow/BvVideoScreen.h"
#include "videowindow/PreviewMap.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoScreen.h"
#include "users/BvSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

class LivePageSimTest : public LiveSimFixture
{
protected:
    void SetUp() override
    {
        LiveSimFixture::SetUp();
        savedToast = BvPreview::toastSink();
        BvPreview::toastSink() = [this](int id) { toasts << id; };
        liveTestServices().reset();        BvPreview::tourPlansSeam() = nullptr;
        BvVideoScreen::toastSink() = [](const QString &) {};
        BvVideoScreen::liveViewRight() = [](bvChannelData *) { return true; };
    }
    void TearDown() override
    {
        LiveSimFixture::TearDown();
        BvPreview::toastSink() = savedToast;
        BvVideoScreen::toastSink() = nullptr;
        BvVideoScreen::liveViewRight() = nullptr;
    }
    // The page goes before the device and its channels.
    void endCase() override
    {
        page.reset();
        BvSession::loginType = 0;
        web.reset();
        webSim.reset();
        LiveSimFixture::endCase();
    }
    // A single-device page over the logged-in device, its channels in the list.
    BvPreview &makeSingleDevicePage(bool show = true)
    {
        for (auto &c : channels)
            dev->m_ownChannels << c.get();
        dev->ChannelNum = quint32(channels.size());
        bvtest::nodeServices().loginTypeFn = [] { return 1; };
        bvtest::nodeServices().loginDeviceFn = [this] { return dev.get(); };
        BvSession::loginType = 1;  // the channel list reads the session
        page = std::make_unique<BvPreview>(liveTestServices(), nullptr);
        EXPECT_EQ(page->form()->m_pListCh->count(), int(channels.size())) << "the list shows the device's channels";
        page->resize(1200, 800);
        if (show)
            page->show();
        return *page;
    }
    PreviewVideoFrame *cellOf(bvChannelData *c)
    {
        for (PreviewVideo *v : PreviewMap::getPreviewVideo(c))
            if (v && v->getVideoScreen() == page->videoScreen())
                return v->frame();
        return nullptr;
    }

    std::function<void(int)> savedToast;
    std::unique_ptr<BvPreview> page;
    std::unique_ptr<bvtest::DevSim> webSim;
    std::unique_ptr<DeviceIteminfo> web;
    QList<int> toasts;
};

TEST_F(LivePageSimTest, DoubleClickPlaysTheChannelAndASecondMaximisesIt)
{
    ASSERT_TRUE(newSim().start({"--channels", "4"}));
    loginDevice(4);
    ASSERT_FALSE(HasFatalFailure());
    BvPreview &p = makeSingleDevicePage();
    p.OnChListItemDbClick(p.form()->m_pListCh->item(2));
    PreviewVideoFrame *cell = cellOf(ch(2));
    ASSERT_NE(cell, nullptr) << "the channel went into a window of the page's wall";
    EXPECT_EQ(p.videoScreen()->selectedFrame(), cell);
    EXPECT_TRUE(cell->video()->isPlaying());
    EXPECT_TRUE(simPtr->waitFor("open-stream", 1, 10000, "ch=2"));
    ASSERT_TRUE(bvtest::waitUntil([&] { return showsClip(cell->video()->screen()); }, 15000)) << "the clip";
    EXPECT_TRUE(p.form()->m_pBtnVolume->isEnabled()) << "the selected window has a channel";

    p.OnChListItemDbClick(p.form()->m_pListCh->item(2));
    EXPECT_TRUE(p.videoScreen()->isMaximised()) << "a playing channel is maximised, not opened twice";
    EXPECT_EQ(PreviewMap::getPreviewVideo(ch(2)).size(), 1);
    p.OnChListItemDbClick(p.form()->m_pListCh->item(2));
    EXPECT_FALSE(p.videoScreen()->isMaximised());
}

// A single-device login opens all of the device's channels once the device reports them, also
// when it reports them before the page is built or shown, as it often does within milliseconds
// of the login.
TEST_F(LivePageSimTest, TheLoginDevicesChannelsOpenWhetherTheyAreReportedBeforeOrAfterTheShow)
{
    ASSERT_TRUE(newSim().start({"--channels", "4"}));
    loginDevice(4);
    ASSERT_FALSE(HasFatalFailure());
    enum When { BeforeThePage, BeforeTheShow, AfterTheShow };
    for (const When when : {BeforeThePage, BeforeTheShow, AfterTheShow}) {
        SCOPED_TRACE(when == BeforeThePage ? "reported before the page was built"
                     : when == BeforeTheShow ? "reported before the show" : "reported after the show");
        const int opened = simPtr->count(QStringLiteral("open-stream"));
        if (when == BeforeThePage)
            emit dev->openPreviewForDevLogin(-1);  // nothing listens yet
        BvPreview &p = makeSingleDevicePage(false);
        if (when == BeforeTheShow)
            emit dev->openPreviewForDevLogin(-1);
        p.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
        if (when == AfterTheShow)
            emit dev->openPreviewForDevLogin(-1);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(bvtest::waitUntil([&] { return cellOf(ch(i)) != nullptr; }, 5000)) << "channel " << i;
        EXPECT_TRUE(simPtr->waitFor("open-stream", opened + 4, 10000));
        emit dev->openPreviewForDevLogin(-1);  // a repeat opens nothing more
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(PreviewMap::getPreviewVideo(ch(i)).size(), 1) << "channel " << i;
        page.reset();
    }
}

TEST_F(LivePageSimTest, LeavingThePagePausesItsWindowsAndComingBackResumesThemOnly)
{
    ASSERT_TRUE(newSim().start({"--channels", "2"}));
    loginDevice(2);
    ASSERT_FALSE(HasFatalFailure());
    BvPreview &p = makeSingleDevicePage();
    p.OnChListItemDbClick(p.form()->m_pListCh->item(0));
    PreviewVideoFrame *cell = cellOf(ch(0));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(bvtest::waitUntil([&] { return showsClip(cell->video()->screen()); }, 15000));
    // A window with a channel that is not previewing stays as it is.
    PreviewVideoFrame *idle = p.videoScreen()->frames().at(3);
    idle->setChannel(ch(1), false);

    p.openOrClosePreviewForPageChange(true);
    EXPECT_FALSE(cell->video()->isPlaying());
    EXPECT_TRUE(cell->video()->m_bPageChangePaused);
    EXPECT_FALSE(idle->video()->m_bPageChangePaused);
    EXPECT_TRUE(simPtr->waitFor("stream-closed", 1, 5000, "ch=0"));

    p.openOrClosePreviewForPageChange(false);
    EXPECT_TRUE(cell->video()->isPlaying());
    EXPECT_FALSE(idle->video()->isPlaying()) << "only paused windows come back";
    EXPECT_TRUE(simPtr->waitFor("open-stream", 2, 10000, "ch=0"));
    EXPECT_TRUE(bvtest::waitUntil([&] { return cell->video()->isFrameArrived(); }, 15000));
}

TEST_F(LivePageSimTest, ClosingThePageUnderRunningStreamsLeavesNothing)
{
    ASSERT_TRUE(newSim().start({"--channels", "4"}));
    loginDevice(4);
    ASSERT_FALSE(HasFatalFailure());
    BvPreview &p = makeSingleDevicePage();
    p.doOpenAllClicked();
    ASSERT_TRUE(bvtest::waitUntil([&] {
        for (int i = 0; i < 4; ++i) {
            PreviewVideoFrame *c = cellOf(ch(i));
            if (!c || !c->video()->screen()->hasPicture())
                return false;
        }
        return true;
    }, 20000));
    page.reset();
    EXPECT_EQ(PreviewVideo::mainStreamNum(), 0);
    EXPECT_TRUE(PreviewMap::chToVideo.isEmpty());
    bvtest::waitUntil([] { return false; }, 500);
    // The streams' threads close their sockets after the page has gone: generous for a loaded machine.
    EXPECT_TRUE(simPtr->waitFor("stream-closed", 4, 20000))
        << simPtr->lines().filter("stream").join("\n").toStdString();
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(ch(i)->m_nPreviewStatus, bvTreeKind::CH_PLAYING);
}

// A camera reached over its HTTP API, and a multi-device page whose wall shows two of its
// channels without streams.
class LivePageLightTest : public LivePageSimTest
{
protected:
    void startWeb(const QStringList &extra)
    {
        webSim = std::make_unique<bvtest::DevSim>();
        web = bvtest::startWebDevice(*webSim, QStringList{"--channels", "2"} + extra, 9);
        ASSERT_TRUE(web) << "the camera's web session";
        bvtest::nodeServices().deviceByIdFn = [this](quint64 id) -> DeviceIteminfo * {
            return web && quint64(web->ID) == id ? web.get() : nullptr;
        };
        for (int i = 0; i < 2; ++i) {
            channels.push_back(std::make_unique<bvChannelData>());
            bvChannelData *c = channels.back().get();
            c->m_deviceID = 9;
            c->m_chNo = quint64(i);
            c->m_nPreviewStatus = bvTreeKind::CH_ONLINE;
        }
        bvtest::nodeServices().loginTypeFn = [] { return 0; };
        page = std::make_unique<BvPreview>(liveTestServices(), nullptr);
        for (int i = 0; i < 2; ++i)
            page->videoScreen()->frames().at(i)->setChannel(ch(i), false);
    }
    // The client's requests go out from the event loop, which waitFor does not run.
    bool waitSets(int n)
    {
        return bvtest::waitUntil([&] { return webSim->count(QStringLiteral("light-set")) >= n; }, 10000);
    }
    void select(int i) { page->videoScreen()->setSelectedVideo(page->videoScreen()->frames().at(i)); }
    // The "data" of the n-th set the camera received (1-based).
    QJsonObject setBody(int n)
    {
        int seen = 0;
        for (const QString &l : webSim->lines()) {
            const int at = l.indexOf(QStringLiteral("EVENT light-set "));
            if (at < 0 || ++seen != n)
                continue;
            const QString body = l.mid(l.indexOf(QStringLiteral("body=")) + 5);
            return QJsonDocument::fromJson(body.toUtf8()).object();
        }
        return {};
    }
};

TEST_F(LivePageLightTest, SetsSendTheRepliedStateBackAndASelectionChangeForgetsIt)
{
    startWeb({"--light-adjustable"});
    ASSERT_FALSE(HasFatalFailure());
    select(0);
    page->queryLightParam();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !page->lightParam().isEmpty(); }, 10000));
    EXPECT_TRUE(webSim->waitFor("light-get", 1, 1000, "channel=CH1"));
    EXPECT_TRUE(page->hasFloodLight()) << "a brightness makes the button open its popup";
    EXPECT_TRUE(page->hasAudioAlarm());

    page->setLightResp(true);
    ASSERT_TRUE(waitSets(1));
    const QJsonObject first = setBody(1);
    EXPECT_EQ(first.value("channel").toString(), QStringLiteral("CH1"));
    EXPECT_TRUE(first.value("floodlight_switch").toBool());
    EXPECT_EQ(first.value("operation_type").toString(), QStringLiteral("Floodlight"));
    EXPECT_EQ(first.value("floodlight_value").toInt(), 50) << "the rest of the reply travels unchanged";

    page->setAudioAlarmValueResp(70);
    ASSERT_TRUE(waitSets(2));
    EXPECT_EQ(setBody(2).value("audioAlarm_value").toInt(), 70);
    EXPECT_EQ(setBody(2).value("operation_type").toString(), QStringLiteral("AudioAlarm"));
    EXPECT_TRUE(setBody(2).value("floodlight_switch").toBool()) << "the earlier change was kept";

    // Another channel selected: nothing of CH1's state may go out for it.
    select(1);
    EXPECT_TRUE(page->lightParam().isEmpty());
    EXPECT_FALSE(page->hasFloodLight());
    EXPECT_FALSE(page->hasAudioAlarm());
    page->setLightResp(false);
    bvtest::waitUntil([] { return false; }, 300);
    EXPECT_EQ(webSim->count("light-set"), 2) << "no set before this channel's own state arrived";
}

TEST_F(LivePageLightTest, SirenWithoutVolumeAsksFirstAndRedBlueGoesWithoutAReply)
{
    startWeb({});
    ASSERT_FALSE(HasFatalFailure());
    QList<int> asked;
    bool answer = false;
    const auto savedConfirm = BvPreview::confirmSink();
    BvPreview::confirmSink() = [&](int text, int) {
        asked << text;
        return answer;
    };
    select(0);
    // Red-blue light before any reply: the switch alone.
    page->form()->m_pBtnRBLight->setChecked(true);
    page->onBtnRBLightClicked();
    ASSERT_TRUE(waitSets(1));
    EXPECT_EQ(setBody(1), (QJsonObject{{"redBlueLight_switch", true}}));

    page->queryLightParam();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !page->lightParam().isEmpty(); }, 10000));
    EXPECT_FALSE(page->hasAudioAlarm()) << "no volume: the button switches directly";
    page->form()->m_pBtnBuzzer->show();
    page->form()->m_pBtnBuzzer->click();  // off -> on asks first; cancelled
    EXPECT_EQ(asked, QList<int>{501});
    EXPECT_FALSE(page->form()->m_pBtnBuzzer->isChecked());
    bvtest::waitUntil([] { return false; }, 300);
    EXPECT_EQ(webSim->count("light-set"), 1);
    answer = true;
    page->form()->m_pBtnBuzzer->click();
    ASSERT_TRUE(waitSets(2));
    EXPECT_TRUE(setBody(2).value("audioAlarm_switch").toBool());
    EXPECT_EQ(setBody(2).value("operation_type").toString(), QStringLiteral("AudioAlarm"));
    BvPreview::confirmSink() = savedConfirm;
}

TEST_F(LivePageLightTest, PushedStateAppliesOnlyToTheChannelItNames)
{
    startWeb({});
    ASSERT_FALSE(HasFatalFailure());
    select(1);  // channel number 1, the device calls it CH2
    const auto push = [&](const char *name, bool light) {
        const QJsonObject f{{"floodlight_switch", light}, {"audioAlarm_switch", false}, {"redBlueLight_switch", light}};
        const QJsonObject e{{"channel", name}, {"Floodlight_AudioAlarm", f}};
        const QJsonObject alarm{{"channel_alarm", QJsonArray{e}}};
        page->analysisHttpAlaram(QJsonObject{{"result", "success"}, {"data", QJsonObject{{"alarm_list", QJsonArray{alarm}}}}});
    };
    push("CH12", true);
    EXPECT_FALSE(page->form()->m_pBtnLight->isChecked()) << "CH12 is the twelfth channel";
    push("IP_CH2", true);
    EXPECT_TRUE(page->form()->m_pBtnLight->isChecked());
    EXPECT_TRUE(page->form()->m_pBtnRBLight->isChecked());
}

// A camera without HTTP API keeps its floodlight and siren in its live-control record: a click
// reads the record and writes the buttons' states into it, and the next selection of the channel
// shows what the camera kept. The siren asks first.
TEST_F(LivePageSimTest, APrivateCamerasLightButtonsWriteItsLiveControlRecord)
{
    ASSERT_TRUE(newSim().start({"--channels", "1", "--device-kind", "4", "--page-control2", "0x18000000"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    BvPreview &p = makeSingleDevicePage();
    bvtest::DevSim &sim = *simPtr;
    Ui::BvPreview *form = p.form();
    QList<int> asked;
    bool answer = false;
    const auto savedConfirm = BvPreview::confirmSink();
    BvPreview::confirmSink() = [&](int text, int title) {
        asked << text << title;
        return answer;
    };
    const QString record = QStringLiteral("code=715 ");
    int queries = 0;
    // Selects the channel's window again (through a window without channel) and waits for the
    // camera's answer to the query that the selection sends.
    const auto reselect = [&] {
        p.videoScreen()->setSelectedVideo(p.videoScreen()->frames().at(1));
        p.videoScreen()->setSelectedVideo(p.videoScreen()->frames().at(0));
        ++queries;
        ASSERT_TRUE(bvtest::waitUntil([&] { return sim.count("reply", "main=211 sub=715 ") >= queries; }, 10000));
        bvtest::waitUntil([] { return false; }, 200);  // the answer's event reaches the page
    };
    p.videoScreen()->frames().at(0)->setChannel(ch(0), false);
    reselect();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(form->m_pBtnLight->isVisibleTo(&p)) << "the camera reports a floodlight";
    EXPECT_TRUE(form->m_pBtnBuzzer->isVisibleTo(&p)) << "and a siren";
    EXPECT_FALSE(form->m_pBtnLight->isChecked());
    EXPECT_EQ(sim.count("param-set", record), 0) << "a selection only reads";

    form->m_pBtnLight->click();
    ASSERT_TRUE(bvtest::waitUntil([&] { return sim.count("param-set", record) >= 1; }, 10000));
    ++queries;
    EXPECT_TRUE(asked.isEmpty()) << "the floodlight does not ask";
    form->m_pBtnLight->setChecked(false);
    reselect();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(form->m_pBtnLight->isChecked()) << "the camera kept the floodlight on";
    EXPECT_FALSE(form->m_pBtnBuzzer->isChecked());

    const int sets = sim.count("param-set", record);
    form->m_pBtnBuzzer->click();  // cancelled: nothing goes out
    EXPECT_EQ(asked, (QList<int>{501, 312}));
    EXPECT_FALSE(form->m_pBtnBuzzer->isChecked());
    bvtest::waitUntil([] { return false; }, 300);
    EXPECT_EQ(sim.count("param-set", record), sets);
    answer = true;
    form->m_pBtnBuzzer->click();
    ASSERT_TRUE(bvtest::waitUntil([&] { return sim.count("param-set", record) > sets; }, 10000));
    ++queries;
    form->m_pBtnLight->setChecked(false);
    form->m_pBtnBuzzer->setChecked(false);
    reselect();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(form->m_pBtnLight->isChecked());
    EXPECT_TRUE(form->m_pBtnBuzzer->isChecked()) << "the camera kept the siren on";
    BvPreview::confirmSink() = savedConfirm;
}
