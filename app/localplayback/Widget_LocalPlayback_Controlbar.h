#pragma once
// The floating tool row of one local playback window: snapshot, clip and digital zoom (the zoom
// button only for channels whose device zooms). The buttons sit in the shared strip
// `Widget_Video_Controlbar`, which moves what does not fit into its overflow menu; this object
// places the strip along the bottom edge of the window it serves, shows and hides it and keeps
// the buttons in step with that window. It is never shown itself. GUI thread only.
#include <QPointer>
#include <QWidget>

#include <functional>

class SSToolButton;
class Widget_LocalPlayback_Video;
class Widget_Video_Controlbar;
class bvChannelData;

class Widget_LocalPlayback_Controlbar : public QWidget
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

    explicit Widget_LocalPlayback_Controlbar(QWidget *parent = nullptr);
    ~Widget_LocalPlayback_Controlbar() override;

    void setCurVideoWidget(Widget_LocalPlayback_Video *w) { m_wnd = w; }
    Widget_LocalPlayback_Video *curVideoWidget() const { return m_wnd; }
    void setParent1(QWidget *w) { m_container = w; }
    void setSyncPlay(bool on) { m_syncPlay = on; }
    bool isSyncPlay() const { return m_syncPlay; }

    // Makes the strip a child of w, one pixel in from its left, right and bottom edges.
    int locateControlBar(Widget_LocalPlayback_Video *w);
    void hideControlbar(bool hide);
    void updateControlBar(Widget_LocalPlayback_Video *w);
    void updateRecordState(bool recording);
    void updateBtnZoomState();

    Widget_Video_Controlbar *getVideoControlbar() const { return m_strip; }
    SSToolButton *button(Button b) const { return m_buttons[b]; }
    QString recordPicture() const { return m_recordPicture; }

private:
    void onButton(Button b);
    void setRecordPicture(bool recording);

    QPointer<Widget_LocalPlayback_Video> m_wnd;
    QWidget *m_container = nullptr;
    bool m_syncPlay = false;
    // Deleted with the bar, or with the window it sits in when that goes first.
    Widget_Video_Controlbar *m_strip = nullptr;
    SSToolButton *m_buttons[ButtonCount] = {};
    QString m_recordPicture;
};
