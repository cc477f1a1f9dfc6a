#pragma once
// The video area of the local playback page: the playback wall (full screen, Escape, the refused
// close) with the right-click menu of the selected window. Its entries follow that window's
// state at each opening: play and stop by whether it plays (both off in sync mode), snapshot and
// clip only while it plays and only with the logged-in user's rights on its channel, fish-eye
// not in full screen. GUI thread only.
#include "videowindow/Widget_Playback_Videos.h"

#include <QPointer>

class BvWidgetAction;
class Widget_LocalPlayback_Video;
class bvPopMenuWidget;

class Widget_LocalPlayback_Videos : public Widget_Playback_Videos
{
    Q_OBJECT
public:
    enum Entry { Play, Stop, Capture, ClipRecord, Fisheye, Fullscreen, EntryCount };

    explicit Widget_LocalPlayback_Videos(QWidget *parent = nullptr);

    // Sets the entries for a window that plays or not (the rights are applied at the opening).
    void updateAllBtnState(bool playing);
    void setCurSelWnd(Widget_LocalPlayback_Video *w) { m_curWnd = w; }
    Widget_LocalPlayback_Video *curSelWnd() const { return m_curWnd; }
    void setCurPlayMode(bool sync) { m_sync = sync; }
    bool curPlayMode() const { return m_sync; }

    // The entries as the menu shows them for the current window, then the menu at `global`.
    void prepareMenu();
    void openMenu(const QPoint &global);
    bvPopMenuWidget *menu() const { return m_menu; }
    BvWidgetAction *entry(Entry e) const { return m_entries[e]; }

signals:
    void openFisheyeRequest();
    void openFullscreenRequest(bool full);
    void onVideoPlayStateChange(bool playing);

private:
    void Init();
    void CreateConnection();
    void showRecording(bool recording);

    bool m_sync = false;
    QPointer<Widget_LocalPlayback_Video> m_curWnd;
    bvPopMenuWidget *m_menu = nullptr;
    BvWidgetAction *m_entries[EntryCount] = {};
};
