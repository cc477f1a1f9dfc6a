/*
 * Builds a dialog that plays one channel in a single playback window over a one-row time bar.
 * Records reach it in two ways: searchRecFile asks the device and the answers come back as events
 * until finishSearch starts the play, or a caller hands them over with SetPBChannel, SetRecordFile
 * and then setStartRecoedInfo. The buttons act on the window, and the window's signals put their
 * pictures right when it stops by itself. The list of search contexts decides which events count:
 * once it is cleared, late answers are dropped. Face mode runs the same player without the
 * dewarping.
 */
#include "videowindow/Widget_Playback_Fisheye.h"

#include "base/DeviceJson.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "videowindow/PlaybackEnv.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/DevParams.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/fisheye/FisheyeBarButton.h"
#include "widgets/fisheye/BvFisheyeModeWidget.h"
#include "widgets/volume/BvVolumeWidget.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// All 32 bits are set, which is 4294967295. The request casts it to qint64 because a signed 32-bit
// number would turn it into -1.
constexpr quint64 kAllRecordTypes = 0xFFFFFFFFu;
const char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

// Shared by every dialog of this class and raised before use: the first search gets 1, the next 2,
// so an answer to one search does not match another's context.
quint64 s_searchTokens = 0;

QString themePicture(const QString &name) { return ResFun::GetPngResUrlByName(name, true, QStringLiteral("svg")); }

// One override cursor at most: enters and leaves change it, never stack it.
void overrideCursor(const QCursor &c)
{
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(c);
    else
        QApplication::setOverrideCursor(c);
}

}  // namespace

Widget_Playback_Fisheye::Widget_Playback_Fisheye(QWidget *parent, qint64 faceMode)
    : Widget_DialogBase(parent), m_faceMode(faceMode)
{
    setObjectName(QStringLiteral("Widget_Playback_Fisheye"));
    setWindowTitle(QStringLiteral("Form"));
    resize(861, 606);
    setMinimumWidth(680);

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_3"));
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(0, style()->pixelMetric(QStyle::PM_LayoutTopMargin),
                            style()->pixelMetric(QStyle::PM_LayoutRightMargin),
                            style()->pixelMetric(QStyle::PM_LayoutBottomMargin));
    m_pSidePanel = new QWidget(this);
    m_pSidePanel->setObjectName(QStringLiteral("widget"));
    auto *side = new QVBoxLayout(m_pSidePanel);
    side->setObjectName(QStringLiteral("verticalLayout_4"));
    side->setContentsMargins(0, 0, 0, 0);
    m_pPicker = new BvFisheyeModeWidget(m_pSidePanel);
    m_pFisheyePlace = m_pPicker;
    m_pFisheyePlace->setObjectName(QStringLiteral("fisheyeWidget"));
    m_pPtzPlace = new QWidget(m_pSidePanel);
    m_pPtzPlace->setObjectName(QStringLiteral("PTZWidget"));
    side->addWidget(m_pFisheyePlace);
    side->addWidget(m_pPtzPlace);
    m_pVideo = new Widget_Playback_Video(this, this);
    m_pVideo->setObjectName(QStringLiteral("videoWidget"));
    m_pVideo->setFrameShape(QFrame::StyledPanel);
    m_pVideo->setFrameShadow(QFrame::Raised);
    row->addWidget(m_pSidePanel, 1);
    row->addWidget(m_pVideo, 4);
    outer->addLayout(row, 3);

    auto *lower = new QVBoxLayout;
    lower->setObjectName(QStringLiteral("verticalLayout_2"));
    m_pControlBar = new QFrame(this);
    m_pControlBar->setObjectName(QStringLiteral("m_pControlBar"));
    m_pControlBar->setFixedHeight(60);
    m_pControlBar->setAutoFillBackground(true);
    m_pControlBar->setFrameShape(QFrame::StyledPanel);
    m_pControlBar->setFrameShadow(QFrame::Raised);
    auto *bar = new QHBoxLayout(m_pControlBar);
    bar->setObjectName(QStringLiteral("horizontalLayout_2"));
    bar->setSpacing(12);
    bar->setContentsMargins(0, 0, 0, 0);
    m_downloadBtn = makeButton("downloadBtn", 73, QStringLiteral("playback/Download"));
    m_clipVideoBtn = makeButton("clipVideoBtn", 41, QStringLiteral("playback/Cut"));
    m_slowBtn = makeButton("slowBtn", 249, QStringLiteral("playback/slower"));
    m_playBtn = makeButton("playBtn", 193, QStringLiteral("playback/Play"), 32);
    m_pauseBtn = makeButton("pauseBtn", 178, QStringLiteral("playback/Pause"));
    m_stopBtn = makeButton("stopBtn", 269, QStringLiteral("playback/Stop"));
    m_fastBtn = makeButton("fastBtn", 82, QStringLiteral("playback/Forward"));
    m_singleBtn = makeButton("single_stepBtn", 247, QStringLiteral("playback/Single"));
    m_pBtnPlayControl = makeButton("m_pBtnPlayControl", 0, QString());
    m_fisheyeBtn = makeButton("fisheyeBtn", isFaceMode() ? 88 : 222, QStringLiteral("fisheye/Fisheye"));
    m_soundBtn = makeButton("soundBtn", 256, QStringLiteral("playback/Mute"));
    m_captureBtn = makeButton("captureBtn", 30, QStringLiteral("playback/Snap"));
    m_recordBtn = makeButton("recordBtn", 207, QStringLiteral("playback/Record"));
    m_zoomBtn = makeButton("zoomBtn", 318, QStringLiteral("playback/Zoom"));
    m_pBtnPlayControl->setToolTip(QString());
    // Code 5 is normal speed: speedPictureName takes the fifth name, playback/faster_nor.
    updateSpeed(5);
    // The buttons already got these pictures from makeButton; setting them again through
    // setPicture also records their names in the members that tell what each button shows.
    setPicture(m_playBtn, QStringLiteral("playback/Play"), &m_playPicture);
    setPicture(m_soundBtn, QStringLiteral("playback/Mute"), &m_soundPicture);
    setPicture(m_recordBtn, QStringLiteral("playback/Record"), &m_recordPicture);
    m_volWid = new BvVolumeWidget(this);
    m_volWid->setObjectName(QStringLiteral("m_volWid"));
    m_volWid->Reset(false, 25, 0, 100);
    m_volWid->hide();
    m_pSpeedLabel = new QLabel(m_pControlBar);
    m_pSpeedLabel->setObjectName(QStringLiteral("Speed"));
    bar->addStretch(1);
    for (QWidget *w : {static_cast<QWidget *>(m_downloadBtn), static_cast<QWidget *>(m_clipVideoBtn)})
        bar->addWidget(w);
    bar->addStretch(1);
    for (SSToolButton *w : {m_slowBtn, m_playBtn, m_pauseBtn, m_stopBtn, m_fastBtn, m_singleBtn, m_pBtnPlayControl})
        bar->addWidget(w);
    bar->addStretch(1);
    bar->addWidget(m_fisheyeBtn);
    bar->addWidget(m_volWid);
    for (SSToolButton *w : {m_soundBtn, m_captureBtn, m_recordBtn, m_zoomBtn})
        bar->addWidget(w);
    bar->addWidget(m_pSpeedLabel);
    bar->addStretch(1);
    lower->addWidget(m_pControlBar);
    m_pTimeCtrl = new Widget_Playback_TimeCtrl(this, 1);
    m_pTimeCtrl->setObjectName(QStringLiteral("timeCtrl"));
    m_pTimeCtrl->setMinimumHeight(55);
    m_pTimeCtrl->setMaximumHeight(65);
    lower->addWidget(m_pTimeCtrl);
    outer->addLayout(lower);

    // The player's window is its own: it never joins the page's window selection.
    m_pVideo->hideTitleBar();
    m_pTimeCtrl->SetFaceModeState(isFaceMode());
    if (!isFaceMode()) {
        m_zoomBtn->hide();
        m_pBtnPlayControl->hide();
    }
    // eventFilter below needs this to see the mouse enter and leave the video window.
    m_pVideo->installEventFilter(this);
    m_pVideo->setWndIndex(0);
    m_pVideo->setTimeControl(m_pTimeCtrl);
    m_pTimeCtrl->setSearchChlNum(1);
    m_pTimeCtrl->setCurSelWnd(0);
    // The play button doubles as pause: setPlayOrPauseState swaps its picture and playOrPause
    // picks the action from the window's state, so the separate pause button stays hidden.
    m_pauseBtn->hide();
    m_downloadBtn->hide();
    m_clipVideoBtn->hide();
    m_fisheyeMode = 0;

    m_pSearchTimer = new QTimer(this);
    // One shot ends a search whose closing answer does not arrive. The timer is started once the
    // device layer has taken the request, and finishSearch stops it.
    m_pSearchTimer->setSingleShot(true);
    m_pSearchTimer->setInterval(kSearchTimeoutMs);
    connect(m_pSearchTimer, &QTimer::timeout, this, [this] { finishSearch(true); });

    connect(m_volWid, &BvVolumeWidget::setVolumeReq, this, &Widget_Playback_Fisheye::setVolumeResp);
    connect(m_volWid, &BvVolumeWidget::SoundControlReq, this, &Widget_Playback_Fisheye::setSoundResp);
    connect(this, &Widget_Playback_Fisheye::openOrCloseSoundSig, m_volWid, &BvVolumeWidget::openOrCloseSound);
    connect(m_playBtn, &QToolButton::clicked, this, &Widget_Playback_Fisheye::playOrPause);
    connect(m_stopBtn, &QToolButton::clicked, this, [this] { stopPlayer(); });
    connect(m_pauseBtn, &QToolButton::clicked, this, [this] { m_pVideo->pause(QStringLiteral("pause")); });
    connect(m_slowBtn, &QToolButton::clicked, this, [this] {
        m_pVideo->slower();
        // The step is read after slower() has run, so the picture shows the speed reached and not
        // the one left behind.
        updateSpeed(unsigned(m_pVideo->slowStep()));
        // At a changed speed the button offers play, which is the way back: playOrPause answers
        // the Trick state with normalPlay().
        setPlayOrPauseState(false);
    });
    connect(m_fastBtn, &QToolButton::clicked, this, [this] {
        m_pVideo->faster();
        updateSpeed(unsigned(m_pVideo->fastStep()));
        setPlayOrPauseState(false);
    });
    connect(m_singleBtn, &QToolButton::clicked, this, [this] {
        m_pVideo->single();
        // Code 10 is the single-step picture, the last of the ten names.
        updateSpeed(10);
        setPlayOrPauseState(false);
    });
    connect(m_zoomBtn, &QToolButton::clicked, this, [this] { m_pVideo->videoZoom(); });
    connect(m_captureBtn, &QToolButton::clicked, this, [this] { m_pVideo->capture(); });
    connect(m_soundBtn, &QToolButton::clicked, this, [this] { onSoundButton(); });
    connect(m_recordBtn, &QToolButton::clicked, this, [this] { onRecordButton(); });
    connect(m_fisheyeBtn, &QToolButton::clicked, this, [this] { onFisheyeButton(); });
    connect(m_pPicker, &BvFisheyeModeWidget::setFisheyeModeReq, this, [this](FISHEYE_COMB_TYPE_E mode) {
        // The choice is kept as well as applied, because takeFisheyeMode and the frame-change
        // handler send it to the window again later.
        m_fisheyeMode = int(mode);
        m_pVideo->setFisheyeModeRsp(m_fisheyeMode);
    });
    connect(m_pVideo, &Widget_Playback_Video::updateFisheyeWidgetSpeed, this,
            [this](unsigned char code) { updateSpeed(code); });
    // A stream that turns to fish-eye frames takes the chosen dewarping again.
    connect(m_pVideo, &Widget_Playback_Video::fisheyeModeFrameChanged, this, [this] {
        if (m_fisheyeMode != 0)
            m_pVideo->setFisheyeModeRsp(m_fisheyeMode);
    });
    // Any stop of the window (its end time, the relay limit, a status) shows play again.
    connect(m_pVideo, &Widget_Playback_Video::stopRepeatVistorPlaybackSig, this, [this] {
        setPlayOrPauseState(false);
        setPicture(m_recordBtn, QStringLiteral("playback/Record"), &m_recordPicture);
    });
    // A window that stops by itself (end of the records, another client, a lost session).
    connect(m_pVideo, &Widget_Playback_Video::otherClientPbNow, this, [this] {
        setPlayOrPauseState(false);
        setPicture(m_recordBtn, QStringLiteral("playback/Record"), &m_recordPicture);
    });
    // Just the stopped case is handled here; the paths that start a play set the pause picture
    // themselves.
    connect(m_pVideo, &Widget_Playback_Video::updatePbPlayState, this, [this] {
        if (!m_pVideo->isPlaying())
            setPlayOrPauseState(false);
    });
    connect(m_pTimeCtrl, &Widget_Playback_TimeCtrl::SendChangePos, this,
            [this](QTime t, int) { m_pVideo->changeVideoPlayTime(t); });
    connect(m_pTimeCtrl, &Widget_Playback_TimeCtrl::RecfileOutOfBounds, this, [this](int w) {
        // The time bar reports its row number, which matches the player's window as long as that
        // window keeps index 0.
        if (w != m_pVideo->getWndIndex())
            return;
        m_pVideo->stop();
        setPlayOrPauseState(false);
    });
}

// Stop before delete: the session ends and no search's event finds a context.
Widget_Playback_Fisheye::~Widget_Playback_Fisheye()
{
    // The override cursor belongs to the application and outlives this dialog, so a zoom cursor
    // left in place would go on showing over the other windows.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
    m_searchContexts.clear();
    // The window is a child widget, deleted by the base destructor after this body, so it can
    // still be stopped here.
    m_pVideo->stop();
}

SSToolButton *Widget_Playback_Fisheye::makeButton(const char *name, int tip, const QString &picture, int iconWidth)
{
    return makeFisheyeBarButton(m_pControlBar, name, tip, picture, iconWidth);
}

// Pass shown for a button whose picture is remembered; with null the picture is set and no name is
// kept.
void Widget_Playback_Fisheye::setPicture(SSToolButton *b, const QString &picture, QString *shown, int kind)
{
    b->setBorderImage(themePicture(picture), 3, 48, kind, 0);
    if (shown)
        *shown = picture;
}

// Finds a button by its object name among all descendants; null when no SSToolButton carries that
// name.
SSToolButton *Widget_Playback_Fisheye::button(const char *objectName) const
{
    return findChild<SSToolButton *>(QLatin1String(objectName));
}

// The type is compared as a whole number, not bit by bit: 2 is red and 4 is yellow, but 6 matches
// no case and gets the default green.
QColor Widget_Playback_Fisheye::getRecordFileFillColor(int type)
{
    switch (type) {
    case -1:
        return QColor(16, 170, 16);
    case 2:
        return QColor(255, 0, 0);
    case 4:
        return QColor(255, 255, 0);
    case 8:
        return QColor(0, 129, 199);
    case 16:
    case 32:
    case 64:
    case 127038064:
        return QColor(0, 102, 178);
    case 128:
        return QColor(50, 160, 225);
    case 256:
        return QColor(177, 0, 0);
    case 0x10000:
        return QColor(158, 51, 255);
    case 0x80000:
        return QColor(6, 6, 251);
    case 0x200000:
        return QColor(71, 153, 218);
    case 0x7FFFFFFF:
        return QColor(255, 120, 0);
    default:
        return QColor(0, 255, 0);  // 1, 0x40000 and every unknown type
    }
}

// Codes 1 to 10 index the table from zero: 2 gives slower_8, 8 gives faster_8. Anything else gives
// the normal-speed picture, including 0 and a negative step, which the callers' cast to unsigned
// turns into a huge number.
QString Widget_Playback_Fisheye::speedPictureName(unsigned code)
{
    static const char *const names[] = {"playback/slower_16", "playback/slower_8", "playback/slower_4",
                                        "playback/slower_2",  "playback/faster_nor", "playback/faster_2",
                                        "playback/faster_4",  "playback/faster_8",   "playback/faster_16",
                                        "playback/SingleShow"};
    return QLatin1String(code >= 1 && code <= 10 ? names[code - 1] : "playback/faster_nor");
}

// Clips r in place; on false the caller drops the record. Of end just the time of day is used, so
// begin and end must lie on the same date, which searchRecFile arranges.
bool Widget_Playback_Fisheye::compareTheRecFileTime(PbRecordDetail &r, const QDateTime &begin, const QDateTime &end)
{
    // A record that runs past midnight is clipped to the searched end, as the page does.
    return PlaybackRecords::clipToDay(r, begin.date(), begin.time(), end.time());
}

// On a running timer Qt starts the wait afresh with the new length.
void Widget_Playback_Fisheye::setSearchTimeout(int ms) { m_pSearchTimer->setInterval(ms); }

// Starts a search and returns before its result is known. The outcome comes through getRecSuccess,
// but a missing connection or a refused request emits it from inside this call, so connect the
// signal first.
void Widget_Playback_Fisheye::searchRecFile(bvChannelData *channel, int wndIndex, const QDateTime &begin,
                                            const QDateTime &end)
{
    m_searchDoneCount = 0;
    m_fisheyeBtn->hide();
    m_pFisheyePlace->hide();
    m_pPtzPlace->hide();
    m_pVideo->setInPlayer(true);
    // A replaced search's events are dropped from here on.
    m_searchContexts.clear();
    m_pSearchTimer->stop();
    DeviceIteminfo *device = channel ? channel->getDevice() : nullptr;
    devBase *dev = device ? device->conn() : nullptr;
    if (!dev || !begin.isValid()) {
        // Whoever waits for the outcome (and counts its open players) hears of it.
        PlaybackEnv::toast(154);
        emit getRecSuccess(false);
        return;
    }
    m_channel = channel;
    // In face mode capture and record follow the rights for this channel, so they are set anew for
    // each search.
    if (isFaceMode()) {
        m_captureBtn->setEnabled(PlaybackEnv::mayCapture(channel));
        m_recordBtn->setEnabled(PlaybackEnv::mayRecord(channel));
    }
    channel->stopRemoteRecordSearch(device, 0);
    RecSearchContext ctx;
    ctx.token = ++s_searchTokens;
    ctx.wndIndex = 0;  // the player's time bar has one row
    Q_UNUSED(wndIndex);
    m_pVideo->setWndIndex(0);
    m_pVideo->setChannel(channel);
    m_searchBegin = begin;
    // An end that is invalid, too close or before begin is replaced by begin plus kMinSearchSecs;
    // secsTo is negative for an earlier end, so one test catches both. The next step cuts at
    // midnight: 22:00:00 to 02:00:00 the next day becomes 22:00:00 to 23:59:59.
    m_searchEnd = end.isValid() && begin.secsTo(end) >= kMinSearchSecs ? end : begin.addSecs(kMinSearchSecs);
    // The clip works on one day: a range across midnight ends with its first day.
    if (m_searchEnd.date() != m_searchBegin.date())
        m_searchEnd = QDateTime(m_searchBegin.date(), QTime(23, 59, 59), m_searchBegin.timeSpec());
    qDebug() << "searchRecFile" << m_searchBegin;
    QJsonObject request{{"channel", qint64(channel->m_chNo)},
                        {"record type", qint64(kAllRecordTypes)},
                        {"stream type", QStringLiteral("main stream")},
                        {"end time", m_searchEnd.toString(QLatin1String(kTimeFormat))},
                        {"begin time", m_searchBegin.toString(QLatin1String(kTimeFormat))}};
    // The key is sent just to devices that report the newer record search; for the others it is
    // left out, not set to false.
    if (device->paramWrap() && device->paramWrap()->isNewRecordSearch())
        request.insert(QStringLiteral("detail info"), true);
    // Must stay a named variable: params.json points into its buffer, and a temporary would be
    // gone before searchRecordByDay reads it.
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    _Record_Params_ params;
    params.owner = this;
    // The number itself travels in the pointer, not an address: token 7 goes out as pointer value
    // 7 and findContext turns it back into 7. It must not be dereferenced, and an answer that
    // outlives its search holds nothing that could dangle.
    params.user = reinterpret_cast<void *>(quintptr(ctx.token));
    params.json = json.constData();
    void *h = dev->searchRecordByDay(params);
    if (!h) {
        PlaybackEnv::toast(154);
        emit getRecSuccess(false);
        return;
    }
    channel->setRecordDayID(h);
    // The context is added and the timer started just for an accepted request, so a refused one
    // leaves nothing for finishSearch to end.
    m_searchContexts << ctx;
    m_pSearchTimer->start();
}

// Returns the index of the search that the event's token belongs to, or -1 when that search was
// replaced or has ended.
int Widget_Playback_Fisheye::findContext(void *user) const
{
    const quint64 token = quint64(reinterpret_cast<quintptr>(user));
    for (int i = 0; i < m_searchContexts.size(); ++i)
        if (m_searchContexts[i].token == token)
            return i;
    return -1;
}

void Widget_Playback_Fisheye::customEvent(QEvent *event)
{
    if (int(event->type()) != DevEvent::RecordByDay)
        return;
    auto *e = dynamic_cast<QDevDataEvent *>(event);
    if (!e)
        return;
    const int at = findContext(e->m_user);
    if (at < 0)
        return;
    // The context is passed by reference into the list, and onDayRecord can clear that list
    // through finishSearch, so ctx must not be read after that call. Null data becomes empty text,
    // which counts as the end of the list.
    onDayRecord(m_searchContexts[at], e->m_data ? QByteArray(e->m_data) : QByteArray());
}

// Handles one answer: either one record, which becomes a segment on the time bar, or the end of
// the list, which starts the play.
void Widget_Playback_Fisheye::onDayRecord(const RecSearchContext &ctx, const QByteArray &text)
{
    const QJsonObject o = DeviceJson::parse(text).object();
    // Empty text, text that does not parse and an empty object all land here and count as the end.
    if (o.isEmpty()) {
        ++m_searchDoneCount;
        // With one context the first end is enough: the count becomes 1, and 1 >= 1 finishes the
        // search.
        if (m_searchDoneCount >= m_searchContexts.size())
            finishSearch(false);
        return;
    }
    // A refused search sends nothing more: its list has ended.
    if (o.contains(QLatin1String("status")) && !o.contains(QLatin1String("time"))) {
        ++m_searchDoneCount;
        if (m_searchDoneCount >= m_searchContexts.size())
            finishSearch(false);
        return;
    }
    PbRecordDetail r;
    // A record whose time span cannot be read is skipped and the search goes on; it does not count
    // towards the end.
    if (!PlaybackRecords::parseSpan(o.value(QLatin1String("time")).toString(), r.begin, r.end))
        return;
    // A missing or non-numeric type reads as 0, which getRecordFileFillColor draws in the default
    // green.
    r.type = o.value(QLatin1String("type")).toInt();
    r.size = o.value(QLatin1String("size")).toInt();
    if (!compareTheRecFileTime(r, m_searchBegin, m_searchEnd))
        return;
    _recfile_info_t seg;
    // Going through QVariant keeps indexes above 2147483647 and digits sent as text; toInt() on
    // the JSON value would give 0 for both.
    seg.index = quint32(o.value(QLatin1String("index")).toVariant().toUInt());
    seg.colour = getRecordFileFillColor(r.type);
    seg.detail = r;
    if (ctx.wndIndex >= 0 && ctx.wndIndex < m_pTimeCtrl->windowCount())
        m_pTimeCtrl->AddWndRecTime(ctx.wndIndex, seg, unsigned(r.type));
}

// Ends the wait without starting a play or emitting a result. Both steps are needed: the timer
// would otherwise fire later, and answers would still find their context.
void Widget_Playback_Fisheye::StopWaitForDialg()
{
    m_pSearchTimer->stop();
    m_searchContexts.clear();
}

// Reached from the last answer or from the timer. An empty context list means that no search is
// waiting, so nothing is played or reported.
void Widget_Playback_Fisheye::finishSearch(bool timedOut)
{
    if (m_searchContexts.isEmpty())
        return;
    // Cleared before the play and the signal, so a listener that starts a new search from
    // getRecSuccess keeps its fresh context and timer.
    StopWaitForDialg();
    const QString begin = m_searchBegin.toString(QLatin1String(kTimeFormat));
    const QString end = m_searchEnd.toString(QLatin1String(kTimeFormat));
    m_pVideo->setStartRecoedInfo(begin, end, QStringLiteral("main stream"), kAllRecordTypes);
    if (timedOut)
        qDebug() << "Widget_Playback_Fisheye: the record search did not end in time";
    // A timeout is not a failure in itself: the records that arrived before it are played. With no
    // record on the row, play() is not tried at all.
    if (m_pTimeCtrl->getAllRecFilesCount(0) < 1 || !m_pVideo->play()) {
        PlaybackEnv::toast(154);
        emit getRecSuccess(false);
        return;
    }
    setPlayOrPauseState(true);
    emit getRecSuccess(true);
}

// First step of the hand-over. It starts nothing; soundOn is kept until setStartRecoedInfo, so
// call this before it.
void Widget_Playback_Fisheye::SetPBChannel(bvChannelData *channel, int wndIndex, bool soundOn)
{
    m_pVideo->setChannel(channel);
    m_pVideo->setInPlayer(true);
    m_channel = channel;
    // The page's window number is kept aside: the player's window stays 0, the one row of its
    // own time bar, whose reports (the end of the records) carry that row.
    m_pageWndIndex = wndIndex;
    m_preSound = soundOn;
}

void Widget_Playback_Fisheye::SetRecordFile(const _WndInfo *info)
{
    // Cleared before the null test, so a null info leaves an empty row and not the previous
    // records.
    m_pTimeCtrl->ClearWndRecFile(0);
    if (!info)
        return;
    m_pTimeCtrl->AddWndRecTimes(0, info->segments, info->recordBits);
    m_pTimeCtrl->SetPointerPos(0, info->pointer.hour(), info->pointer.minute(), info->pointer.second(), false);
    m_pTimeCtrl->ShowPointer(0, info->showPointer, false);
    m_pTimeCtrl->setOneRecordMode(true);
}

// Last step of the hand-over: it starts the play, so the channel and the records must be in place
// by now.
void Widget_Playback_Fisheye::setStartRecoedInfo(const QString &begin, const QString &end, const QString &streamType,
                                                 unsigned recordType)
{
    m_pVideo->setStartRecoedInfo(begin, end, streamType, recordType);
    m_pVideo->play();
    // Has to follow play(), because takeFisheyeMode does nothing while the window is not playing.
    takeFisheyeMode();
    // The window's sound goes on in the player: the popup's switch opens it (setSoundResp).
    if (m_preSound && m_pVideo->isPlaying() && !m_volWid->isOn())
        m_volWid->openOrCloseSound();
    // play()'s result is not taken above, so the button follows what the window reports: pause if
    // it runs, play if it did not start.
    setPlayOrPauseState(m_pVideo->isPlaying());
}

void Widget_Playback_Fisheye::takeFisheyeMode()
{
    // Face mode has no picker to choose from (0 would be a ceiling dewarping, not none), and a
    // window that did not start has no stream to dewarp. The fish-eye mouse mode comes with the
    // play, not at construction or hand-over: every stop clears it.
    if (isFaceMode() || !m_pVideo->isPlaying())
        return;
    m_pVideo->setFisheyeModeRsp(m_fisheyeMode);
    m_pVideo->openFisheyeMode();
}

// An invalid time is ignored and the play position stays as it was.
void Widget_Playback_Fisheye::setCurPlayTime(const QTime &t)
{
    if (t.isValid())
        m_pVideo->seekWhenOpen(t);
}

void Widget_Playback_Fisheye::SetDisableLayout() { m_pSidePanel->hide(); }

void Widget_Playback_Fisheye::ResetAllRocord()
{
    stopPlayer();
    m_pTimeCtrl->ClearWndRecFile(0);
}

void Widget_Playback_Fisheye::stopPlayer()
{
    // The signal flips the popup's switch, so it is sent just when the sound is on; sent with the
    // sound off it would turn it on.
    if (m_volWid->isOn())
        emit openOrCloseSoundSig();
    m_volWid->hide();
    m_volShown = false;
    m_pVideo->stop();
    setPlayOrPauseState(false);
}

void Widget_Playback_Fisheye::updateSpeed(unsigned code)
{
    setPicture(m_pBtnPlayControl, speedPictureName(code), &m_speedPicture, 0);
}

// showPause means that the window is playing and a click would pause it. Tooltip and picture
// change together so that they name the same action.
void Widget_Playback_Fisheye::setPlayOrPauseState(bool showPause)
{
    m_playBtn->setToolTip(LoadStringFromID(showPause ? 178 : 193));
    setPicture(m_playBtn, QLatin1String(showPause ? "playback/Pause" : "playback/Play"), &m_playPicture);
}

// Picks the action from the window's state: start when stopped, return to normal speed from a
// changed one, pause when playing normally. In any other state the click does nothing.
void Widget_Playback_Fisheye::playOrPause()
{
    switch (m_pVideo->playState()) {
    case Widget_Playback_Video::Stopped:
        // A play that does not start leaves the button showing play.
        if (!m_pVideo->play())
            return;
        takeFisheyeMode();
        setPlayOrPauseState(true);
        break;
    case Widget_Playback_Video::Trick:
        // Zero means success; on any other result the speed picture and the button stay as they
        // are.
        if (m_pVideo->normalPlay() == 0) {
            updateSpeed(5);
            setPlayOrPauseState(true);
        }
        break;
    case Widget_Playback_Video::Normal:
        m_pVideo->pause(QStringLiteral("pause"));
        // The state is asked again after the call, so a pause that did not take effect keeps the
        // pause picture.
        if (m_pVideo->isPaused())
            setPlayOrPauseState(false);
        break;
    default:
        break;
    }
}

void Widget_Playback_Fisheye::onSoundButton()
{
    // isHidden() tells whether the popup itself was hidden; isVisible() would also be false while
    // the dialog is off the screen. Opening needs a playing window, closing does not.
    if (!m_volWid->isHidden()) {
        m_volWid->hide();
        m_volShown = false;
    } else if (m_pVideo->isPlaying()) {
        m_volWid->show();
        m_volShown = true;
    }
}

void Widget_Playback_Fisheye::setSoundResp(bool bOpen)
{
    qDebug() << "Widget_Playback::setSoundResp: " << (bOpen ? "true" : "false");
    if (bOpen) {
        m_pVideo->openSound();
        // The popup holds the level, so the window is given it each time the sound is opened.
        m_pVideo->setVolume(m_volWid->volume());
        m_soundBtn->setToolTip(LoadStringFromID(256));
        setPicture(m_soundBtn, QStringLiteral("playback/Volume"), &m_soundPicture);
    } else {
        m_pVideo->closeSound();
        setPicture(m_soundBtn, QStringLiteral("playback/Mute"), &m_soundPicture);
    }
}

void Widget_Playback_Fisheye::setVolumeResp(int value) { m_pVideo->setVolume(value); }

void Widget_Playback_Fisheye::onRecordButton()
{
    m_pVideo->record();
    m_recordBtn->setToolTip(LoadStringFromID(207));
    // Read back from the window after record(): if no recording runs, the idle picture is shown.
    setPicture(m_recordBtn, QLatin1String(m_pVideo->isRecording() ? "playback/Recording" : "playback/Record"),
               &m_recordPicture);
}

// Gives the playback back to whoever listens to restoreRequest: the dewarping choice is reset, the
// player stopped and emptied, and the buttons return to their idle look.
void Widget_Playback_Fisheye::onFisheyeButton()
{
    if (isFaceMode())
        return;  // fish-eye mouse control comes with the dewarping
    m_fisheyeMode = 0;
    m_pPicker->restoreFishMode();
    // Read before the stop and before the row is cleared, while the time bar still holds the
    // position to go on from.
    m_restorePlayTime = m_pTimeCtrl->getCurPlayTime(0);
    m_pVideo->stop();
    m_pTimeCtrl->ClearWndRecFile(0);
    m_soundBtn->setToolTip(LoadStringFromID(256));
    setPicture(m_soundBtn, QStringLiteral("playback/Mute"), &m_soundPicture);
    m_recordBtn->setToolTip(LoadStringFromID(207));
    setPicture(m_recordBtn, QStringLiteral("playback/Record"), &m_recordPicture);
    // openOrCloseSound() switches between the two states, so it is called just when the sound is
    // on.
    if (m_volWid->isOn())
        m_volWid->openOrCloseSound();
    m_volWid->hide();
    setPlayOrPauseState(false);
    // Emitted last, so a listener finds the player stopped, its row empty and m_restorePlayTime
    // set.
    emit restoreRequest();
}

// Changes the cursor over the video window and passes the event on to the base class, so nothing
// is swallowed here.
bool Widget_Playback_Fisheye::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pVideo) {
        if (event->type() == QEvent::Enter) {
            // The mode is looked at on entry, so this handler does not change the cursor when zoom
            // is switched while the mouse is already inside.
            if (m_pVideo->isZoomMode()) {
                const QPixmap cursor(themePicture(QStringLiteral("preview/zoom_mouse_icon")));
                overrideCursor(QCursor(cursor, cursor.width() / 2, cursor.height() / 2));
            } else {
                overrideCursor(QCursor(Qt::ArrowCursor));
            }
        } else if (event->type() == QEvent::Leave) {
            // The override covers the whole application, so leaving must bring the arrow back or
            // the zoom cursor would follow the mouse over the buttons.
            overrideCursor(QCursor(Qt::ArrowCursor));
        }
    }
    return Widget_DialogBase::eventFilter(watched, event);
}
