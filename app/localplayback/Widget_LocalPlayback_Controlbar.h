#pragma once
// The floating tool row of one local playback window: snapshot, clip and digital zoom (the zoom
// button only for channels whose device zooms), on the playback windows' shared bar
// (PlaybackWindowBar). This object keeps the buttons in step with the window it serves. GUI
// thread only.
#include "videowindow/PlaybackWindowBar.h"

#include <QPointer>

#include <functional>

class Widget_LocalPlayback_Video;

class Widget_LocalPlayback_Controlbar : public PlaybackWindowBar
{
    Q_OBJECT
public:
    enum Button { Capture, Record, Zoom, ButtonCount };
    // The rights of the logged-in user; tests replace them.
    struct Rights
    {
        std::function<bool(bvChannelData *)> capture;
        std::function<bool(bvChannelData *)> record;
    };
    static Rights &rights();
    // Whether the logged-in user may take snapshots of, or clip, a channel: every road to a
    // snapshot or a clip of local playback asks these (a replacement in rights() first).
    static bool mayCapture(bvChannelData *ch);
    static bool mayRecord(bvChannelData *ch);

    explicit Widget_LocalPlayback_Controlbar(QWidget *parent = nullptr);

    void setCurVideoWidget(Widget_LocalPlayback_Video *w) { m_wnd = w; }
    Widget_LocalPlayback_Video *curVideoWidget() const { return m_wnd; }

    // Makes the strip a child of w, one pixel in from its left, right and bottom edges.
    int locateControlBar(Widget_LocalPlayback_Video *w);
    void hideControlbar(bool hide);
    void updateControlBar(Widget_LocalPlayback_Video *w);
    void updateBtnZoomState();

    Widget_Video_Controlbar *getVideoControlbar() const { return strip(); }

private:
    void onButton(int b) override;
    void refreshButtons() override { updateControlBar(m_wnd); }

    QPointer<Widget_LocalPlayback_Video> m_wnd;
};
