/*
 * Builds the right-click menu of the playback wall once and wires its entries to the window held
 * in m_curWnd. Init() must run before CreateConnection(), which connects the entries made there. A
 * request for the menu runs openMenu(), which lets prepareMenu() work out texts and enabled states
 * before the popup appears. A triggered entry hides the menu and acts on the current window or the
 * wall; play, stop, fish-eye and full screen also emit a signal for the page to follow.
 */
#include "localplayback/Widget_LocalPlayback_Videos.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "localplayback/Widget_LocalPlayback_Controlbar.h"
#include "localplayback/Widget_LocalPlayback_Video.h"
#include "widgets/menus/BvWidgetAction.h"
#include "widgets/menus/bvPopMenuWidget.h"

#include <QIcon>

namespace {

QIcon menuIcon(const char *name) { return QIcon(ResFun::GetPngResUrlByName(QLatin1String(name), true)); }

}  // namespace

Widget_LocalPlayback_Videos::Widget_LocalPlayback_Videos(QWidget *parent) : Widget_Playback_Videos(parent)
{
    Init();
    CreateConnection();
}

void Widget_LocalPlayback_Videos::Init()
{
    setAcceptDrops(true);
    // The page's main window goes out of sight while the windows fill the screen.
    setHidesHomeWindow(true);
    m_menu = new bvPopMenuWidget(this);
    m_menu->setObjectName(QStringLiteral("localPlaybackVideosMenu"));
    struct Entry
    {
        int text;
        const char *icon;
        const char *name;
    };
    // The rows stand in the order of the header's enum, because m_entries is indexed by it: index
    // 2 is Capture, so the third row must be the capture one. Only text IDs are kept here; the
    // strings are loaded in the loop below.
    static const Entry entries[EntryCount] = {
        {827, "preview/action_play", "play"},          {828, "preview/action_stop", "stop"},
        {30, "preview/action_snap", "capture"},        {263, "preview/action_record", "record"},
        {88, "preview/action_fisheye", "fisheye"},     {99, "preview/action_fullscreen", "fullscreen"},
    };
    for (int i = 0; i < EntryCount; ++i) {
        if (i == Fullscreen)
            m_menu->addSeparator();
        auto *a = new BvWidgetAction(m_menu);
        a->setObjectName(QLatin1String(entries[i].name));
        a->setText(LoadStringFromID(entries[i].text));
        a->setIcon(menuIcon(entries[i].icon));
        a->setActionSize(QSize(240, 40));
        m_menu->addAction(a);
        m_entries[i] = a;
    }
    m_entries[Fisheye]->setVisible(Widget_LocalPlayback_Video::fisheyeEdition());
}

void Widget_LocalPlayback_Videos::CreateConnection()
{
    connect(this, &Widget_Playback_Videos::contextMenuAsked, this, &Widget_LocalPlayback_Videos::openMenu);
    connect(m_entries[Play], &QAction::triggered, this, [this] {
        m_menu->hide();
        if (!m_curWnd)
            return;
        m_curWnd->play(false);
        // play() can fail, so the entries follow what the window reports afterwards instead of
        // assuming success.
        updateAllBtnState(m_curWnd->isPlaying());
        emit onVideoPlayStateChange(true);
    });
    connect(m_entries[Stop], &QAction::triggered, this, [this] {
        m_menu->hide();
        if (!m_curWnd)
            return;
        m_curWnd->stop();
        updateAllBtnState(false);
        emit onVideoPlayStateChange(false);
    });
    connect(m_entries[Capture], &QAction::triggered, this, [this] {
        m_menu->hide();
        if (m_curWnd)
            m_curWnd->capture();
    });
    connect(m_entries[ClipRecord], &QAction::triggered, this, [this] {
        m_menu->hide();
        if (m_curWnd) {
            m_curWnd->record();
            // record() both starts and ends a clip, so the label is taken from the state the
            // window has after the call.
            showRecording(m_curWnd->isRecording());
        }
    });
    connect(m_entries[Fisheye], &QAction::triggered, this, [this] {
        m_menu->hide();
        if (m_curWnd)
            emit openFisheyeRequest();
    });
    connect(m_entries[Fullscreen], &QAction::triggered, this, [this] {
        m_menu->hide();
        doFullscreen();
        // Read after the switch, so the signal carries the mode now in force.
        emit openFullscreenRequest(isFullScreenMode());
    });
}

void Widget_LocalPlayback_Videos::showRecording(bool recording)
{
    m_entries[ClipRecord]->setText(LoadStringFromID(recording ? 272 : 263));
    m_entries[ClipRecord]->setIcon(menuIcon(recording ? "preview/action_record_rec" : "preview/action_record"));
}

void Widget_LocalPlayback_Videos::updateAllBtnState(bool playing)
{
    m_entries[Play]->setEnabled(!playing);
    for (Entry e : {Stop, ClipRecord, Capture})
        m_entries[e]->setEnabled(playing);
    m_entries[Fisheye]->setEnabled(playing && !isFullScreenMode());
}

// Works in layers: updateAllBtnState() sets the entries from the play state, then the user's
// rights narrow capture and clip, then sync mode turns play and stop off. In another order the
// general step would overwrite the special ones. Without a window, a channel or at least one valid
// file, the entries other than Fullscreen are disabled.
void Widget_LocalPlayback_Videos::prepareMenu()
{
    Widget_LocalPlayback_Video *w = m_curWnd;
    showRecording(w && w->isRecording());
    m_entries[Fullscreen]->setText(LoadStringFromID(isFullScreenMode() ? 205 : 99));
    if (w && w->getChannel() && w->getRecFileCount() > 0) {
        const bool playing = w->isPlaying();
        updateAllBtnState(playing);
        m_entries[Capture]->setEnabled(playing && Widget_LocalPlayback_Controlbar::mayCapture(w->getChannel()));
        // A clip that runs can always be ended.
        m_entries[ClipRecord]->setEnabled(
            playing && (w->isRecording() || Widget_LocalPlayback_Controlbar::mayRecord(w->getChannel())));
        if (m_sync) {
            m_entries[Play]->setEnabled(false);
            m_entries[Stop]->setEnabled(false);
        }
        return;
    }
    for (Entry e : {Play, Stop, ClipRecord, Capture, Fisheye})
        m_entries[e]->setEnabled(false);
}

void Widget_LocalPlayback_Videos::openMenu(const QPoint &global)
{
    prepareMenu();
    m_menu->popup(global);
}
