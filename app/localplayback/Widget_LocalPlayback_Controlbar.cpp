/*
 * Keeps the snapshot, clip and zoom buttons in step with the playback window the strip serves, and
 * carries their clicks to it. The window is set separately and held in a guarded pointer, so
 * refreshes and clicks do nothing once it is gone. Before snapshot or clip is enabled, the right
 * to the channel is asked, first of a replacement in the shared rights() and otherwise of the
 * session's user.
 */
#include "localplayback/Widget_LocalPlayback_Controlbar.h"

#include "localplayback/Widget_LocalPlayback_Video.h"
#include "model/bvChannelData.h"
#include "users/BvCurUserRight.h"
#include "users/BvSession.h"
#include "widgets/buttons/SSToolButton.h"

namespace {

// In strip order, which is also the order into its overflow menu.
const PlaybackWindowBar::ButtonSpec kHoverButtons[Widget_LocalPlayback_Controlbar::ButtonCount] = {
    {30, "preview/CtrBar_snap", 6, false, true},
    {207, "playback/Controlbar_record", 6, false, true},
    {318, "preview/CtrBar_zoom", 7, true, false},
};

}  // namespace

bool Widget_LocalPlayback_Controlbar::mayCapture(bvChannelData *ch)
{
    if (!ch)
        return false;
    auto &r = rights();
    if (r.capture)
        return r.capture(ch);
    const BvCurUserRight *u = BvSession::curUserRight();
    return u && u->isPermissionChannelCapture(ch);
}

bool Widget_LocalPlayback_Controlbar::mayRecord(bvChannelData *ch)
{
    if (!ch)
        return false;
    auto &r = rights();
    if (r.record)
        return r.record(ch);
    const BvCurUserRight *u = BvSession::curUserRight();
    return u && u->isPermissionChannelRecord(ch);
}

Widget_LocalPlayback_Controlbar::Rights &Widget_LocalPlayback_Controlbar::rights()
{
    // Built on the first call and shared by all callers; an empty function in it sends the check
    // to the session's user.
    static Rights r;
    return r;
}

Widget_LocalPlayback_Controlbar::Widget_LocalPlayback_Controlbar(QWidget *parent)
    : PlaybackWindowBar(parent, kHoverButtons, ButtonCount, Record)
{
}

int Widget_LocalPlayback_Controlbar::locateControlBar(Widget_LocalPlayback_Video *w)
{
    placeStrip(w);
    return 0;
}

void Widget_LocalPlayback_Controlbar::hideControlbar(bool hide)
{
    if (hide) {
        hideStrip();
        return;
    }
    if (!m_wnd || !strip())
        return;
    // Bring the buttons up to date first, so the strip does not appear with an earlier state.
    updateControlBar(m_wnd);
    showStrip();
    updateBtnZoomState();
}

void Widget_LocalPlayback_Controlbar::updateControlBar(Widget_LocalPlayback_Video *w)
{
    if (!w)
        return;
    button(Zoom)->setChecked(w->isZoomMode());
    setRecordPicture(w->isRecording());
    const bool playing = w->isPlaying();
    bvChannelData *ch = w->getChannel();
    button(Zoom)->setEnabled(playing);
    button(Capture)->setEnabled(ch && playing && mayCapture(ch));
    // A paused window can still be captured, but no clip can be started from it here.
    button(Record)->setEnabled(ch && playing && !w->isPaused() && mayRecord(ch));
}

void Widget_LocalPlayback_Controlbar::updateBtnZoomState()
{
    if (!m_wnd)
        return;
    const bool zoom = channelZooms(m_wnd->getChannel());
    button(Zoom)->setVisible(zoom);
    // The button is hidden now, so a zoom still on is ended here; the strip no longer offers a way
    // out of it.
    if (!zoom && m_wnd->isZoomMode())
        m_wnd->zoom();
}

void Widget_LocalPlayback_Controlbar::onButton(int b)
{
    const QPointer<Widget_LocalPlayback_Video> w = m_wnd;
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
        // The guarded copy turns null if the window is destroyed during record(), so it is tested
        // again before use.
        if (w)
            setRecordPicture(w->isRecording());
        break;
    case Zoom:
        w->setSelected(true);
        w->zoom();
        button(Zoom)->setChecked(w->isZoomMode());
        break;
    default:
        break;
    }
}
