/*
 * Keeps one button bar for the live windows of a wall and lays it over the bottom edge of the
 * window the cursor is in. Mouse, resize and hide events of the frames come in through
 * eventFilter, which picks the current frame, and locateControlBar then moves the bar there and
 * refreshes its buttons. Clicks act on that same m_pCurFrame, so it must be set before the bar is
 * placed or shown. Most actions and several state questions go through the shared hooks, which may
 * be empty. A timer takes the bar away once the cursor is outside both the frame and the bar's
 * menu.
 */
#include "videowindow/VideoControlBarManager.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "settings/EditionFlags.h"
#include "users/BvCurUserRight.h"
#include "users/BvSession.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoWallPage.h"
#include "videowindow/Widget_Video_Controlbar.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCursor>
#include <QEvent>
#include <QTimer>

namespace {

// One row describes one button. Row i becomes m_buttons[i], which the rest of the class reaches
// through the Button values, so the rows must stay in the order of that enumeration.
struct ControlBarButtonSpec
{
    // The id of a text in the language table, not the text itself.
    int tooltip;
    const char *icon;
    int states;
    bool checkable;
};

// In bar order: the order on the bar and into its overflow menu.
const ControlBarButtonSpec kControlBarButtons[VideoControlBarManager::ButtonCount] = {
    {1455, "preview/CtrBar_snap", 6, false},    {207, "preview/CtrBar_record", 6, false},
    {318, "preview/CtrBar_zoom", 7, true},      {280, "preview/CtrBar_talk", 7, true},
    {1828, "playback/CustomAddTag", 6, false},  {88, "preview/CtrBar_fisheye", 6, false},
    {1354, "preview/fastplayback", 6, false},
};

void controlBarSetPicture(SSToolButton *b, const char *name, int states)
{
    b->setBorderImage(ResFun::GetPngResUrlByName(QString::fromLatin1(name), true, QStringLiteral("svg")), 3, 32,
                      states, 0);
}

// In an edition with this flag the talk button is not shown.
bool controlBarTarvo()
{
    return DeviceObjectServices::settings().editionFlag(EditionFlag::kTarvo);
}

}  // namespace

// One set of hooks serves every manager in the program. Any entry may be empty, so callers test it
// before the call.
VideoControlBarManager::WindowHooks &VideoControlBarManager::hooks()
{
    static WindowHooks h;
    return h;
}

VideoControlBarManager::VideoControlBarManager(QWidget *parent, VideoWallPage *page)
    : QWidget(parent), m_page(page)
{
    QList<SSToolButton *> list;
    for (int i = 0; i < ButtonCount; ++i) {
        auto *b = new SSToolButton(nullptr);
        b->setObjectName(QStringLiteral("previewCtrBtn"));
        b->setIconSize(QSize(24, 24));
        b->setToolTip(LoadStringFromID(kControlBarButtons[i].tooltip));
        b->setCheckable(kControlBarButtons[i].checkable);
        controlBarSetPicture(b, kControlBarButtons[i].icon, kControlBarButtons[i].states);
        m_buttons[i] = b;
        list.append(b);
    }
    // The bar is created under the given parent, not under this manager, and locateControlBar
    // later moves it to the parent of the frame it serves.
    m_pBar = new Widget_Video_Controlbar(parent, list, true);
    m_pBar->setObjectName(QStringLiteral("previewControlBar"));
    m_pBar->hide();
    connect(m_pBar, &Widget_Video_Controlbar::controlBarWasHiden, this, &VideoControlBarManager::doControlBarWasHiden);
    // The bar can ask for fresh button states itself, besides the refresh done at each placement.
    connect(m_pBar, &Widget_Video_Controlbar::updateBtnStatus, this, &VideoControlBarManager::updateButtonStatus);
    connect(m_buttons[Capture], &QToolButton::clicked, this, &VideoControlBarManager::OnCaptureBtnClick);
    connect(m_buttons[Record], &QToolButton::clicked, this, &VideoControlBarManager::OnRecordBtnClick);
    connect(m_buttons[Zoom], &QToolButton::clicked, this, &VideoControlBarManager::OnZoomBtnClick);
    connect(m_buttons[Talk], &QToolButton::clicked, this, &VideoControlBarManager::OnTalkBtnClick);
    connect(m_buttons[AddTag], &QToolButton::clicked, this, [this] {
        if (m_pCurFrame && hooks().addTag)
            hooks().addTag(m_pCurFrame);
    });
    connect(m_buttons[Fisheye], &QToolButton::clicked, this, &VideoControlBarManager::OnFisheyeBtnClick);
    connect(m_buttons[Playback], &QToolButton::clicked, this, &VideoControlBarManager::OnPlaybackBtnClick);

    // Runs as long as the manager does. It polls the cursor, so the bar also goes away when no
    // Leave event of a frame has led to its hiding.
    m_pHideTimer = new QTimer(this);
    m_pHideTimer->setInterval(kHideCheckMs);
    connect(m_pHideTimer, &QTimer::timeout, this, &VideoControlBarManager::checkHide);
    m_pDelayedHideTimer = new QTimer(this);
    m_pDelayedHideTimer->setInterval(kDelayedHideMs);
    // This timer repeats: once started, it hides the bar at each interval until onEnter stops it.
    connect(m_pDelayedHideTimer, &QTimer::timeout, m_pBar, &QWidget::hide);
    m_pHideTimer->start();
}

VideoControlBarManager::~VideoControlBarManager()
{
    if (m_pHideTimer->isActive())
        m_pHideTimer->stop();
}

QPoint VideoControlBarManager::cursorOnScreen() const
{
    // A hook can supply the position in place of the real cursor.
    return hooks().cursor ? hooks().cursor() : QCursor::pos();
}

// The cursor in the coordinates the frame's geometry is given in.
QPoint VideoControlBarManager::cursorHere() const
{
    // Frame geometry is relative to the frame's parent, so the cursor is mapped there. Without a
    // current frame the manager's own parent is used.
    QWidget *space = m_pCurFrame && m_pCurFrame->parentWidget() ? m_pCurFrame->parentWidget() : parentWidget();
    return space ? space->mapFromGlobal(cursorOnScreen()) : mapFromGlobal(cursorOnScreen());
}

// Tells a frame that the bar has come or gone, and how high it is. A null frame is allowed, since
// there may be no current one.
void VideoControlBarManager::tellFrame(PreviewVideoFrame *frame, bool inside)
{
    if (frame)
        frame->controlBarEnter(inside, m_pBar->height());
}

bool VideoControlBarManager::eventFilter(QObject *watched, QEvent *event)
{
    auto *frame = qobject_cast<PreviewVideoFrame *>(watched);
    // Playback windows and objects that are not frames are left alone. False is returned in every
    // case, so the frames still handle their own events.
    if (!frame || (hooks().isPlayback && hooks().isPlayback(frame, true)))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        // Only the target of the buttons changes here; the bar is not moved.
        m_pCurFrame = frame;
        break;
    case QEvent::Enter:
        onEnter(frame);
        break;
    case QEvent::Leave:
        onLeave(frame);
        break;
    case QEvent::Resize:
        // The bar is placed again for the current frame, whichever frame was resized.
        onResize();
        break;
    case QEvent::Hide:
        m_pBar->hide();
        m_pBar->setMenuHide();
        break;
    default:
        break;
    }
    return false;
}

// Makes the entered frame current and brings the bar to it, provided its stream is open and the
// cursor really is inside.
void VideoControlBarManager::onEnter(PreviewVideoFrame *frame)
{
    // Done before the busy check, so that a pending delayed hide is cancelled even when the rest
    // of the call is skipped.
    m_pDelayedHideTimer->stop();
    // Showing, hiding or moving the bar under the cursor can cause further enter and leave events.
    // The flag drops those that arrive during the work, and every way out below must clear it.
    if (m_bBusy)
        return;
    m_bBusy = true;
    PreviewVideo *video = frame->video();
    const bool open = hooks().isStreamOpen ? hooks().isStreamOpen(frame) : video && video->isPlaying();
    // A window without an open stream gets no bar, and the bar is also taken from the frame that
    // had it. A frame that has no video object passes this check.
    if (video && !open) {
        tellFrame(m_pCurFrame, false);
        if (m_pBar->isVisible())
            m_pBar->hide();
        m_bBusy = false;
        return;
    }
    QWidget *space = frame->parentWidget();
    const QPoint cursor = space ? space->mapFromGlobal(cursorOnScreen()) : frame->mapFromGlobal(cursorOnScreen());
    if (frame->geometry().contains(cursor)) {
        if (m_pCurFrame && m_pCurFrame != frame) {
            // The old frame must hear that the bar has left before m_pCurFrame is overwritten, as
            // later calls address only the new one.
            tellFrame(m_pCurFrame, false);
            if (m_pBar->isVisible())
                m_pBar->hide();
        }
        m_pCurFrame = frame;
        m_pBar->setMenuHide();
        // Placing comes before showing, so the bar does not appear at its old position. It also
        // refreshes the buttons from m_pCurFrame, which is why that was set first.
        const bool placed = locateControlBar(frame);
        if (m_pBar->isHidden() && placed) {
            // locateControlBar informs the frame only when the bar is already visible, so a hidden
            // bar is announced here.
            tellFrame(frame, true);
            m_pBar->show();
        }
    }
    m_bBusy = false;
}

// The bar is a sibling lying over the frame, so moving onto it also makes the cursor leave the
// frame. The position therefore decides: while it is still within the frame's area, the bar stays.
void VideoControlBarManager::onLeave(PreviewVideoFrame *frame)
{
    if (m_bBusy)
        return;
    m_bBusy = true;
    QWidget *space = frame->parentWidget();
    const QPoint cursor = space ? space->mapFromGlobal(cursorOnScreen()) : frame->mapFromGlobal(cursorOnScreen());
    const QRect g = frame->geometry();
    // The area is a little smaller than the frame, so that a cursor on the left, right or bottom
    // edge counts as outside. A frame at (100,50) sized 400x300 gives (101,50) sized 397x299,
    // which ends at x 497 and y 348.
    const QRect shrunk(g.x() + 1, g.y(), g.width() - 3, g.height() - 1);
    if (shrunk.contains(cursor)) {
        m_pCurFrame = frame;
    } else {
        if (m_pBar->isVisible())
            m_pBar->hide();
        tellFrame(frame, false);
    }
    m_bBusy = false;
}

void VideoControlBarManager::onResize()
{
    const bool placed = locateControlBar(m_pCurFrame);
    // A current frame without a channel may have the bar moved, but a hidden bar is not shown for
    // it.
    if (!m_pCurFrame || !m_pCurFrame->channel())
        return;
    if (placed) {
        if (m_pBar->isHidden())
            m_pBar->show();
    } else {
        m_pBar->hide();
    }
}

bool VideoControlBarManager::locateControlBar(PreviewVideoFrame *frame)
{
    if (!frame)
        return false;
    // The bar stands beside the window, over its bottom edge, rather than inside it: a wall
    // deletes windows when its layout shrinks, and a bar inside one would go with it.
    QWidget *host = frame->parentWidget();
    if (host && m_pBar->parentWidget() != host) {
        // Qt hides a widget when its parent changes, so a visible bar has to be shown again.
        const bool wasVisible = m_pBar->isVisible();
        m_pBar->setParent(host);
        if (wasVisible)
            m_pBar->show();
    }
    // The bar leaves one pixel free at the sides and below. For a frame at (100,50) sized 400x300
    // and a bar 32 high, it is 398 wide and stands at (101,317), so its last row is 348, just
    // above the frame's last row, 349.
    m_pBar->setFixedWidth(frame->width() - 2);
    m_pBar->move(frame->x() + 1, frame->y() + frame->height() - m_pBar->height() - 1);
    // Frames are siblings of the bar and could otherwise cover it.
    m_pBar->raise();
    // Reads m_pCurFrame, not the argument, so callers must pass the frame they have already made
    // current.
    updateButtonStatus();
    if (m_pBar->isVisible())
        tellFrame(frame, true);
    return true;
}

void VideoControlBarManager::checkHide()
{
    if (m_pBar->isHidden() || !m_pCurFrame)
        return;
    if (m_pCurFrame->geometry().contains(cursorHere()))
        return;
    // The open menu may reach beyond the frame, and the bar must stay while the cursor is on it.
    // This rectangle is compared with the screen position, unlike the frame's geometry above.
    if (m_pBar->isShowMenu() && m_pBar->menuRect().contains(cursorOnScreen()))
        return;
    m_pBar->hide();
    m_pBar->setMenuHide();
    tellFrame(m_pCurFrame, false);
    // With no current frame, the click handlers have no target until a frame is entered or
    // double-clicked.
    m_pCurFrame = nullptr;
}

// Unlike checkHide, this keeps the current frame, so a later resize can show the bar there again.
void VideoControlBarManager::hideControlBar()
{
    m_pBar->hide();
    m_pBar->setMenuHide();
    if (m_pCurFrame && m_pBar->isHidden())
        tellFrame(m_pCurFrame, false);
}

void VideoControlBarManager::VideoControlbarUp(bool up)
{
    m_pBar->setStayOnTop(up);
    // Starting a timer that already runs begins its interval anew, so repeated calls put off the
    // hiding.
    m_pDelayedHideTimer->start();
}

void VideoControlBarManager::doControlBarWasHiden()
{
    // The signal may come when the bar is visible again, and then the frame must not be told that
    // it has gone.
    if (m_pCurFrame && !m_pBar->isVisible())
        tellFrame(m_pCurFrame, false);
}

bool VideoControlBarManager::hasRight(bvChannelData *ch, Button b) const
{
    // A hook, when set, decides alone and the user's rights are not asked.
    if (hooks().right)
        return hooks().right(ch, b);
    const BvCurUserRight *r = BvSession::curUserRight();
    // Without a current user everything is refused, even the buttons that need no right of their
    // own.
    if (!r)
        return false;
    switch (b) {
    case Capture:
        return r->isPermissionChannelCapture(ch);
    case Record:
        return r->isPermissionChannelRecord(ch);
    case Playback:
        return r->isPermissionChannelPlayback(ch);
    default:
        return true;
    }
}

// Replaces the picture given in the table, so after the first refresh the button shows one of
// these two.
void VideoControlBarManager::setRecordIcon(bool recording)
{
    controlBarSetPicture(m_buttons[Record],
                         recording ? "playback/Controlbar_recording" : "playback/Controlbar_record", 6);
}

bool VideoControlBarManager::frameHasChannel() const
{
    return m_pCurFrame && m_pCurFrame->channel();
}

// Sets every button from the current frame, its channel, its device and the user's rights. Several
// buttons are first hidden and disabled, then shown only if their conditions hold, so nothing
// remains from the previous window.
void VideoControlBarManager::updateButtonStatus()
{
    if (!frameHasChannel())
        return;
    PreviewVideoFrame *frame = m_pCurFrame;
    bvChannelData *ch = frame->channel();
    for (Button b : {Capture, Record}) {
        const bool allowed = hasRight(ch, b);
        m_buttons[b]->setVisible(allowed);
        m_buttons[b]->setEnabled(allowed);
    }
    PreviewVideo *video = frame->video();
    DeviceIteminfo *dev = ch->getDevice();
    if (!video || !dev) {
        // Without a video or a device, the remaining buttons keep their last state, except those
        // whose hook is empty.
        hideWithoutAction();
        return;
    }
    const int chNo = int(ch->m_chNo);
    BvDevParamWrap *caps = dev->paramWrap();

    SSToolButton *talk = m_buttons[Talk];
    talk->hide();
    talk->setEnabled(false);
    if (caps && caps->isSupportChannelTalk(chNo) && !controlBarTarvo() && !caps->isWirelessDev()
        && caps->isSupportAudio())
        talk->show();
    // One talk at a time: an open talk in any window, or with a device as a whole, disables the
    // button. The window that holds the talk gets it enabled again, as the same button ends it.
    // With one window talking, its button works and those of the other windows are disabled.
    const bool devTalk = m_page && m_page->deviceTalkOpen();
    talk->setEnabled(PreviewVideo::openTalkNum() <= 0 && !devTalk);
    const bool ownTalk = hooks().isTalkOpen && hooks().isTalkOpen(frame);
    if (ownTalk)
        talk->setEnabled(true);
    talk->setChecked(ownTalk);

    setRecordIcon(hooks().isRecording && hooks().isRecording(frame));

    SSToolButton *fisheye = m_buttons[Fisheye];
    fisheye->hide();
    fisheye->setEnabled(false);
    if (caps && caps->isSupportFisheye(quint64(chNo))) {
        fisheye->show();
        fisheye->setEnabled(true);
    }

    m_buttons[Zoom]->setVisible(dev->isSupportVideoZoom());
    // A click flips a checkable button by itself, so its state is read again from the video.
    m_buttons[Zoom]->setChecked(video->isZoom());

    SSToolButton *playback = m_buttons[Playback];
    playback->hide();
    playback->setEnabled(false);
    if (BvSession::loginType == 0) {
        const bool anyPlayback = hooks().isPlayback && hooks().isPlayback(frame, false);
        if (!anyPlayback && hasRight(ch, Playback) && dev->FactoryType != 3) {
            playback->show();
            playback->setEnabled(true);
        }
    }

    m_buttons[AddTag]->setVisible(BvSession::loginType != 1 && dev->m_IsHttps != 2 && dev->m_bSupportRecordTag);
    // Must stay last: it only hides, and the lines above may have just shown a button that has no
    // action.
    hideWithoutAction();
}

void VideoControlBarManager::hideWithoutAction()
{
    // A button whose action the window cannot carry out yet is not offered.
    const WindowHooks &h = hooks();
    // Zoom is not in this list because its button calls the video directly and needs no hook.
    const std::pair<Button, bool> actions[] = {{Capture, bool(h.capture)}, {Record, bool(h.record)},
                                               {Talk, bool(h.talk)},       {AddTag, bool(h.addTag)},
                                               {Fisheye, bool(h.fisheye)}, {Playback, bool(h.playback)}};
    for (const auto &a : actions) {
        if (!a.second)
            m_buttons[a.first]->hide();
    }
}

void VideoControlBarManager::OnCaptureBtnClick()
{
    if (!m_pCurFrame)
        return;
    if (hooks().capture)
        hooks().capture(m_pCurFrame);
    // The window is selected even when there is no capture hook.
    emit setVideoSelRequest(m_pCurFrame);
}

void VideoControlBarManager::OnRecordBtnClick()
{
    if (!m_pCurFrame)
        return;
    if (hooks().record)
        hooks().record(m_pCurFrame);
    // The state is asked again after the hook, because the request may not have started or stopped
    // a recording.
    setRecordIcon(hooks().isRecording && hooks().isRecording(m_pCurFrame));
    emit setVideoSelRequest(m_pCurFrame);
}

void VideoControlBarManager::OnZoomBtnClick()
{
    if (frameHasChannel() && m_pCurFrame->video())
        m_pCurFrame->video()->Zoom();
}

// The hook filled in by PreviewVideo::fillTalkHooks calls openTalk, which also ends a talk already
// open, so one handler serves both directions.
void VideoControlBarManager::OnTalkBtnClick()
{
    if (frameHasChannel() && hooks().talk)
        hooks().talk(m_pCurFrame);
}

void VideoControlBarManager::OnFisheyeBtnClick()
{
    if (frameHasChannel() && hooks().fisheye)
        hooks().fisheye(m_pCurFrame);
}

void VideoControlBarManager::OnPlaybackBtnClick()
{
    if (!m_pCurFrame)
        return;
    // During a cruise no playback is opened: the user gets message 1297 and the bar stays where it
    // is.
    if (m_bCruise) {
        if (hooks().toast)
            hooks().toast(1297);
        else
            Msg().setMsg(LoadStringFromID(1297), 0, false);
        return;
    }
    if (hooks().playback)
        hooks().playback(m_pCurFrame);
    m_pBar->hide();
}
