/*
 * Keeps the tool row over a playback window in step with that window and turns its clicks into
 * calls on it. Showing the row goes through hideControlbar, which reads state, rights and channel
 * into the buttons, shows the strip, tells the window the strip's height and then settles whether
 * zoom is offered. The served window is held in a guarded pointer that turns null when the window
 * is destroyed, so it is tested before use. The cursor set here is the application-wide override,
 * not one belonging to the row.
 */
#include "videowindow/Widget_Playback_Controlbar.h"

#include "base/ResFun.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "videowindow/PlaybackEnv.h"
#include "videowindow/Widget_Playback_Video.h"
#include "users/BvSession.h"
#include "videowindow/Widget_Video_Controlbar.h"
#include "widgets/buttons/SSToolButton.h"

#include <QApplication>
#include <QCursor>
#include <QPixmap>

namespace {

// In row order: the order on the row and into its overflow menu.
const PlaybackWindowBar::ButtonSpec kBarButtons[Widget_Playback_Controlbar::ButtonCount] = {
    {30, "preview/CtrBar_snap", 6, false, true},      {207, "playback/Controlbar_record", 6, false, true},
    {318, "preview/CtrBar_zoom", 7, true, false},     {1827, "playback/DefaultAddTag", 6, false, false},
    {1828, "playback/CustomAddTag", 6, false, false},
};

void setOverrideCursor(const QCursor &cursor)
{
    // One override at most: the bar changes it rather than stacking another.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(cursor);
    else
        QApplication::setOverrideCursor(cursor);
}

// The hot spot is the picture's centre, so a 32 by 32 picture points at 16,16. A picture that does
// not load gives a cross, which still differs from the normal arrow.
QCursor barThemeCursor(const char *name)
{
    const QPixmap pic(ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("svg")));
    return pic.isNull() ? QCursor(Qt::CrossCursor) : QCursor(pic, pic.width() / 2, pic.height() / 2);
}

void setArrowCursor() { setOverrideCursor(QCursor(Qt::ArrowCursor)); }

}  // namespace

Widget_Playback_Controlbar::Widget_Playback_Controlbar(QWidget *parent)
    : PlaybackWindowBar(parent, kBarButtons, ButtonCount, Record)
{
}

void Widget_Playback_Controlbar::locateControlBar(Widget_Playback_Video *w) { placeStrip(w); }

void Widget_Playback_Controlbar::hideControlbar(bool hide)
{
    // The window hears of the hiding just when hideStrip() answers true; otherwise the call ends
    // without a word to it.
    if (hide) {
        if (hideStrip() && m_pCurWnd)
            m_pCurWnd->controlBarEnter(false, strip()->height());
        return;
    }
    if (!m_pCurWnd || !strip())
        return;
    updateControlBar(m_pCurWnd);
    showStrip();
    if (m_pCurWnd && strip())
        m_pCurWnd->controlBarEnter(true, strip()->height());
    // This runs after updateControlBar, which may have chosen the zoom cursor: for a channel that
    // does not zoom it hides the button and puts the arrow back.
    updateBtnZoomState();
}

void Widget_Playback_Controlbar::updateControlBar(Widget_Playback_Video *w)
{
    if (!w)
        return;
    button(Zoom)->setChecked(w->isZoomMode());
    // Zoom wins over clip when both modes are on, as there is one cursor to show.
    if (w->isZoomMode())
        setOverrideCursor(barThemeCursor("preview/zoom_mouse_icon"));
    else if (w->isShotMode())
        setOverrideCursor(barThemeCursor("preview/Cut_mouse_icon"));
    else
        setArrowCursor();
    setRecordPicture(w->isRecording());

    const bool playing = w->isPlaying();
    button(Zoom)->setEnabled(playing);
    bvChannelData *ch = w->getChannel();
    const bool mayCapture = ch && PlaybackEnv::mayCapture(ch);
    const bool mayRecord = ch && PlaybackEnv::mayRecord(ch);
    button(Capture)->setEnabled(mayCapture && playing);
    button(Record)->setEnabled(mayRecord && playing && !w->isPaused());

    // The tag buttons are judged on the window the bar serves, not on w.
    bool tags = BvSession::loginType != 1;
    // Without a served window, channel or device the login type alone decides.
    if (tags && m_pCurWnd) {
        bvChannelData *cur = m_pCurWnd->getChannel();
        DeviceIteminfo *dev = cur ? cur->getDevice() : nullptr;
        if (dev && (dev->m_IsHttps == 2 || !dev->m_bSupportRecordTag))
            tags = false;
    }
    button(DefaultTag)->setVisible(tags);
    button(CustomTag)->setVisible(tags);
}

void Widget_Playback_Controlbar::updateButtonStatus() { updateControlBar(m_pCurWnd); }

void Widget_Playback_Controlbar::updateBtnZoomState()
{
    if (!m_pCurWnd)
        return;
    const bool zoom = channelZooms(m_pCurWnd->getChannel());
    button(Zoom)->setVisible(zoom);
    if (!zoom)
        setArrowCursor();
}

void Widget_Playback_Controlbar::concealControlbar()
{
    if (strip())
        strip()->hide();
}

void Widget_Playback_Controlbar::setControlbarhide()
{
    if (strip() && !strip()->isHidden())
        strip()->hide();
}

// Snapshot, record and zoom select the window first; the tag buttons leave the selection alone.
void Widget_Playback_Controlbar::onButton(int b)
{
    // The local copy fixes the window this click acts on, even if a call below changes m_pCurWnd.
    // It does not keep the window alive.
    const QPointer<Widget_Playback_Video> w = m_pCurWnd;
    if (!w)
        return;
    switch (b) {
    case Capture:
        w->setSelected(true);
        w->capture();
        break;
    case Record:
        w->setSelected(true);
        w->record();
        // The picture is read back from the window, so a recording that did not start is not shown
        // as running.
        setRecordPicture(w->isRecording());
        break;
    case Zoom:
        w->setSelected(true);
        w->videoZoom();
        button(Zoom)->setChecked(w->isZoomMode());
        break;
    case DefaultTag:
        w->AddTagPlayRecord(true);
        break;
    case CustomTag:
        w->AddTagPlayRecord(false);
        break;
    default:
        break;
    }
}
