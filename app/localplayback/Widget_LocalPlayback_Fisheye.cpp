/*
 * Plays one grid window's recording as fish-eye pictures on a page with its own window, buttons
 * and time bar. Opening copies the source's index, channel, resume time and file list into the
 * page's window. From then on the buttons act on that window alone, and their pictures are mostly
 * set from the state it reports after the action. The picked mode is kept on the page, because it
 * has to be given to the window again when play starts or the picture type changes. Leaving
 * reports the time, stops the window, resets the page and asks for the grid, in that order.
 */
#include "localplayback/Widget_LocalPlayback_Fisheye.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "localplayback/Widget_LocalPlayback_Controlbar.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/fisheye/FisheyeBarButton.h"
#include "widgets/fisheye/BvFisheyeModeWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

Widget_LocalPlayback_Fisheye::Widget_LocalPlayback_Fisheye(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Widget_LocalPlayback_Fisheye"));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(2);
    outer->setContentsMargins(3, 3, 3, 3);

    auto *upper = new QHBoxLayout;
    auto *side = new QWidget(this);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    m_pPtzPlace = new QWidget(side);
    m_pPtzPlace->setObjectName(QStringLiteral("PTZWidget"));
    m_pPicker = new BvFisheyeModeWidget(side);
    m_pPicker->setObjectName(QStringLiteral("fisheyeWidget"));
    sideLayout->addWidget(m_pPtzPlace);
    sideLayout->addWidget(m_pPicker);
    m_pVideo = new Widget_LocalPlayback_Video(this, &m_slot);
    m_pVideo->setObjectName(QStringLiteral("videoWidget"));
    m_pVideo->setFrameShape(QFrame::StyledPanel);
    m_pVideo->setFrameShadow(QFrame::Raised);
    upper->addWidget(side, 1);
    upper->addWidget(m_pVideo, 4);
    outer->addLayout(upper, 3);

    // makeButton() parents its buttons to this frame, so the frame has to exist before the first
    // call.
    m_pControlBar = new QFrame(this);
    m_pControlBar->setObjectName(QStringLiteral("m_pControlBar"));
    m_pControlBar->setFixedHeight(60);
    m_pControlBar->setFrameShape(QFrame::StyledPanel);
    m_pControlBar->setFrameShadow(QFrame::Raised);
    auto *bar = new QHBoxLayout(m_pControlBar);
    bar->setSpacing(12);
    m_downloadBtn = makeButton("downloadBtn", 0, QString());
    m_clipVideoBtn = makeButton("clipVideoBtn", 0, QString());
    m_slowBtn = makeButton("slowBtn", 249, QStringLiteral("playback/Backward"));
    m_playBtn = makeButton("playBtn", 193, QStringLiteral("playback/Play"), 32);
    m_pauseBtn = makeButton("pauseBtn", 178, QStringLiteral("playback/Pause"));
    m_stopBtn = makeButton("stopBtn", 269, QStringLiteral("playback/Stop"));
    m_fastBtn = makeButton("fastBtn", 82, QStringLiteral("playback/Forward"));
    m_singleBtn = makeButton("single_stepBtn", 247, QStringLiteral("playback/Single"));
    m_pBtnPlayControl = makeButton("m_pBtnPlayControl", 0, QStringLiteral("playback/faster_nor"));
    m_fisheyeBtn = makeButton("fisheyeBtn", 222, QStringLiteral("fisheye/Fisheye"));
    m_soundBtn = makeButton("soundBtn", 256, QStringLiteral("playback/Mute"));
    m_captureBtn = makeButton("captureBtn", 30, QStringLiteral("playback/Snap"));
    m_recordBtn = makeButton("recordBtn", 207, QStringLiteral("playback/Record"));
    m_zoomBtn = makeButton("zoomBtn", 318, QStringLiteral("playback/Zoom"));
    m_pSpeedLabel = new QLabel(m_pControlBar);
    m_pSpeedLabel->setObjectName(QStringLiteral("Speed"));
    bar->addWidget(m_downloadBtn);
    bar->addWidget(m_clipVideoBtn);
    bar->addStretch(1);
    for (SSToolButton *b : {m_slowBtn, m_playBtn, m_pauseBtn, m_stopBtn, m_fastBtn, m_singleBtn, m_pBtnPlayControl})
        bar->addWidget(b);
    bar->addStretch(1);
    for (SSToolButton *b : {m_fisheyeBtn, m_soundBtn, m_captureBtn, m_recordBtn, m_zoomBtn})
        bar->addWidget(b);
    bar->addWidget(m_pSpeedLabel);
    bar->addStretch(1);
    outer->addWidget(m_pControlBar);
    // The play button also pauses and swaps its picture, so the separate pause button stays off
    // the bar.
    for (SSToolButton *b : {m_downloadBtn, m_clipVideoBtn, m_pauseBtn, m_zoomBtn})
        b->hide();
    // makeButton() does not remember its picture. Setting these four again fills the names that
    // playPicture() and its siblings return, so they are right before the first click.
    setPicture(m_playBtn, QStringLiteral("playback/Play"), &m_playPicture);
    setPicture(m_soundBtn, QStringLiteral("playback/Mute"), &m_soundPicture);
    setPicture(m_recordBtn, QStringLiteral("playback/Record"), &m_recordPicture);
    setPicture(m_pBtnPlayControl, QStringLiteral("playback/faster_nor"), &m_speedPicture);

    m_pTimeCtrl = new Widget_Playback_TimeCtrl(this);
    m_pTimeCtrl->setObjectName(QStringLiteral("timeCtrl"));
    m_pTimeCtrl->setLocalPlaybackLook(true);
    m_pTimeCtrl->setMinimumHeight(55);
    m_pTimeCtrl->setMaximumHeight(65);
    outer->addWidget(m_pTimeCtrl);

    m_pVideo->setFisheyeControl(true);
    m_pVideo->setTimeControl(m_pTimeCtrl);
    m_pTimeCtrl->setSearchChlNum(1);

    connect(m_playBtn, &QToolButton::clicked, this, &Widget_LocalPlayback_Fisheye::playOrPause);
    connect(m_stopBtn, &QToolButton::clicked, this, [this] { onStop(); });
    connect(m_pauseBtn, &QToolButton::clicked, this, [this] { m_pVideo->pause(QStringLiteral("pause")); });
    connect(m_slowBtn, &QToolButton::clicked, this, [this] { onSlower(); });
    connect(m_fastBtn, &QToolButton::clicked, this, [this] { onFaster(); });
    connect(m_singleBtn, &QToolButton::clicked, this, [this] { onSingle(); });
    connect(m_captureBtn, &QToolButton::clicked, this, [this] { m_pVideo->capture(); });
    connect(m_soundBtn, &QToolButton::clicked, this, [this] { onSound(); });
    connect(m_recordBtn, &QToolButton::clicked, this, [this] { onRecord(); });
    connect(m_fisheyeBtn, &QToolButton::clicked, this, [this] { leave(); });
    // The window number that comes with the time is ignored: this bar serves a single window.
    connect(m_pTimeCtrl, &Widget_Playback_TimeCtrl::SendChangePos, this,
            [this](const QTime &t, int) { m_pVideo->changeVideoPlayTime(t); });
    connect(m_pPicker, &BvFisheyeModeWidget::setFisheyeModeReq, this, [this](FISHEYE_COMB_TYPE_E mode) {
        // Keep the mode before passing it on; playOrPause() and the handler below read it to set
        // the same mode again.
        m_fisheyeMode = int(mode);
        m_pVideo->setFisheyeModeRsp(m_fisheyeMode);
    });
    // A mode set while the pictures were still plain is set again once they are fish-eye.
    connect(m_pVideo, &Widget_LocalPlayback_Video::fisheyeModeFrameChanged, this, [this] {
        if (m_fisheyeMode != 0)
            m_pVideo->setFisheyeModeRsp(m_fisheyeMode);
    });
}

Widget_LocalPlayback_Fisheye::~Widget_LocalPlayback_Fisheye()
{
    // The window stops its session while the time bar it draws on still exists.
    m_pVideo->stop();
    // Deleted here and not left to the child cleanup of QObject, which runs after the members are
    // destroyed: the window was given the address of m_slot, and would outlive it.
    delete m_pVideo;
    m_pVideo = nullptr;
}

SSToolButton *Widget_LocalPlayback_Fisheye::makeButton(const char *name, int tip, const QString &picture, int iconWidth)
{
    return makeFisheyeBarButton(m_pControlBar, name, tip, picture, iconWidth);
}

void Widget_LocalPlayback_Fisheye::setPicture(SSToolButton *b, const QString &picture, QString *shown)
{
    setFisheyeBarPicture(b, picture);
    if (shown)
        *shown = picture;
}

SSToolButton *Widget_LocalPlayback_Fisheye::button(const char *objectName) const
{
    return findChild<SSToolButton *>(QLatin1String(objectName));
}

// Codes 1 to 4 are the slow speeds from 1/16 up to 1/2, 5 is normal, 6 to 9 the fast ones from 2
// to 16, and 10 is single step. Code 7 reads names[6], "playback/faster_4"; 0 or 11 is out of
// range and gives the normal picture.
QString Widget_LocalPlayback_Fisheye::speedPictureName(unsigned code)
{
    static const char *const names[] = {"playback/slower_16", "playback/slower_8", "playback/slower_4",
                                        "playback/slower_2",  "playback/faster_nor", "playback/faster_2",
                                        "playback/faster_4",  "playback/faster_8",   "playback/faster_16",
                                        "playback/Single"};
    return QLatin1String(code >= 1 && code <= 10 ? names[code - 1] : "playback/faster_nor");
}

void Widget_LocalPlayback_Fisheye::updateSpeed(unsigned code)
{
    setPicture(m_pBtnPlayControl, speedPictureName(code), &m_speedPicture);
}

// The button shows what a click will do, not the current state: 1 puts up the pause picture and
// tip, any other value those of play.
void Widget_LocalPlayback_Fisheye::setPlayOrPauseState(unsigned char playing)
{
    m_playBtn->setToolTip(LoadStringFromID(playing == 1 ? 178 : 193));
    setPicture(m_playBtn, QLatin1String(playing == 1 ? "playback/Pause" : "playback/Play"), &m_playPicture);
}

void Widget_LocalPlayback_Fisheye::SetCurPlayVideoInfo(Widget_LocalPlayback_Video *source)
{
    if (!source)
        return;
    // This comes before the source is read below, as it is the step that makes the source hand
    // over its play time for resumeTime().
    source->openFisheyeMode();
    m_pVideo->setFisheyeControl(true);
    m_pVideo->setTimeControl(m_pTimeCtrl);
    m_pVideo->setWndIndex(source->getWndIndex());
    // The bar's one row shows the selected window: the window of this opening, whichever of the
    // grid it came from (its segments go to that window's row).
    m_pTimeCtrl->setCurSelWnd(source->getWndIndex());
    m_pTimeCtrl->update();
    m_pVideo->setCurChannel(source->getChannel());
    m_pVideo->setResumeTime(source->resumeTime());
    // The files go in last, when the window already has the index that picks their row on the bar,
    // the channel and the time to resume at.
    m_pVideo->setFisheyeModeRecInfo(source->getRecordFileLs());
    setPlayOrPauseState(1);
    bvChannelData *ch = source->getChannel();
    // The rights are asked once for each opening, since the click handlers do not ask again. A
    // source without a channel gets both buttons disabled.
    m_captureBtn->setEnabled(Widget_LocalPlayback_Controlbar::mayCapture(ch));
    m_recordBtn->setEnabled(Widget_LocalPlayback_Controlbar::mayRecord(ch));
    setPicture(m_recordBtn, QStringLiteral("playback/Record"), &m_recordPicture);
}

void Widget_LocalPlayback_Fisheye::playOrPause()
{
    // State 0 starts play and sets the kept mode again, state 1 returns to normal speed, and state
    // 2 pauses.
    switch (m_pVideo->playState()) {
    case 0:
        m_pVideo->play(false);
        m_pVideo->setFisheyeModeRsp(m_fisheyeMode);
        setPlayOrPauseState(1);
        break;
    case 1:
        // If normal play is refused, the speed and play pictures stay as they were.
        if (m_pVideo->normalPlay() != 0)
            return;
        updateSpeed(5);
        setPlayOrPauseState(1);
        break;
    case 2:
        m_pVideo->pause(QStringLiteral("pause"));
        // Offer play only if the window really paused; otherwise the pause picture remains.
        if (m_pVideo->isPaused())
            setPlayOrPauseState(0);
        break;
    default:
        break;
    }
}

void Widget_LocalPlayback_Fisheye::onStop()
{
    m_pVideo->stop();
    updateSpeed(5);
    setPlayOrPauseState(0);
}

void Widget_LocalPlayback_Fisheye::onSlower()
{
    m_pVideo->slower();
    // The code is read back from the window after the step, so the picture follows the speed it
    // really has. The play picture then goes up, and a click in state 1 leads back to normal
    // speed.
    updateSpeed(m_pVideo->speedCode());
    setPlayOrPauseState(0);
}

void Widget_LocalPlayback_Fisheye::onFaster()
{
    m_pVideo->faster();
    updateSpeed(m_pVideo->speedCode());
    setPlayOrPauseState(0);
}

void Widget_LocalPlayback_Fisheye::onSingle()
{
    m_pVideo->single();
    // 10 is the picture for single step, one past the speed codes, so it is given here and not
    // read from speedCode().
    updateSpeed(10);
    setPlayOrPauseState(0);
}

void Widget_LocalPlayback_Fisheye::onSound()
{
    if (m_pVideo->isSoundOn())
        m_pVideo->closeSound();
    else
        m_pVideo->openSound();
    // Asked again after the switch: if the sound could not be opened, the button keeps showing
    // mute.
    if (m_pVideo->isSoundOn()) {
        setPicture(m_soundBtn, QStringLiteral("playback/Volume"), &m_soundPicture);
    } else {
        m_soundBtn->setToolTip(LoadStringFromID(256));
        setPicture(m_soundBtn, QStringLiteral("playback/Mute"), &m_soundPicture);
    }
}

void Widget_LocalPlayback_Fisheye::onRecord()
{
    m_pVideo->record();
    m_recordBtn->setToolTip(LoadStringFromID(207));
    // The picture follows what the window reports, so a clip that did not start is not shown as
    // recording.
    setPicture(m_recordBtn, QLatin1String(m_pVideo->isRecording() ? "playback/Recording" : "playback/Record"),
               &m_recordPicture);
}

void Widget_LocalPlayback_Fisheye::leave()
{
    // Cleared first, so that a late fisheyeModeFrameChanged does not set the old mode again while
    // the page closes.
    m_fisheyeMode = 0;
    // The time and the sound state are taken while the window still has them; after stop() it has
    // no sound to report.
    emit setCurTime(m_pVideo->titleTime());
    m_pVideo->setSoundBeforeFisheye(m_pVideo->isSoundOn());
    m_pVideo->stop();
    m_pPicker->resetFishBtn();
    // Clears the row this opening filled: the index is still the one copied from the source
    // window.
    m_pTimeCtrl->ClearWndRecFile(m_pVideo->getWndIndex());
    // The stopped window has no sound, clip or speed step: the buttons say so for the next opening.
    setPicture(m_soundBtn, QStringLiteral("playback/Mute"), &m_soundPicture);
    setPicture(m_recordBtn, QStringLiteral("playback/Record"), &m_recordPicture);
    updateSpeed(5);
    // Sent last, so whoever brings the grid back finds this window stopped and the time already
    // reported.
    emit restoreRequest();
}
