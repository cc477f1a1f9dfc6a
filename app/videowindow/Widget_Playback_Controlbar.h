#pragma once
// The small floating tool row of one playback window: snapshot, record, zoom and the two tag
// buttons, on the playback windows' shared bar (PlaybackWindowBar). This object keeps the
// buttons' checks, enabling and visibility and the zoom and clip cursors in step with the window
// it serves. GUI thread only.
#include "videowindow/PlaybackWindowBar.h"

#include <QPointer>

class Widget_Playback_Video;

class Widget_Playback_Controlbar : public PlaybackWindowBar
{
    Q_OBJECT
public:
    enum Button { Capture, Record, Zoom, DefaultTag, CustomTag, ButtonCount };

    explicit Widget_Playback_Controlbar(QWidget *parent = nullptr);

    void setCurVideoWidget(Widget_Playback_Video *w) { m_pCurWnd = w; }
    Widget_Playback_Video *curVideoWidget() const { return m_pCurWnd; }

    // Makes the row a child of w, one pixel in from its left, right and bottom edges; not shown.
    void locateControlBar(Widget_Playback_Video *w);
    void hideControlbar(bool hide);
    void updateControlBar(Widget_Playback_Video *w);
    void updateBtnZoomState();
    // Hidden at once, without telling the window.
    void concealControlbar();
    void setControlbarhide();

    Widget_Video_Controlbar *row() const { return strip(); }

public slots:
    void updateButtonStatus();

private:
    void onButton(int b) override;
    void refreshButtons() override { updateButtonStatus(); }

    QPointer<Widget_Playback_Video> m_pCurWnd;
};
