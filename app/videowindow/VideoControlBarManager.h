#pragma once
// The floating control bar of the live wall: one bar (Widget_Video_Controlbar) with seven tool
// buttons (capture, record, zoom, talk, add tag, fish-eye, instant playback) that follows the
// mouse over the wall's live windows. The wall installs the manager as event filter on every
// window; the manager moves the bar into the window the mouse enters, hides it when the mouse
// leaves (and by a 400 ms check), sets each button from the rights, the device and the
// window's state, and turns clicks into calls on the window. GUI thread only.
#include <QPointer>
#include <QWidget>

#include <functional>

class PreviewVideoFrame;
class QTimer;
class SSToolButton;
class Widget_Video_Controlbar;
class bvChannelData;
class VideoWallPage;

class VideoControlBarManager : public QWidget
{
    Q_OBJECT
public:
    enum Button { Capture, Record, Zoom, Talk, AddTag, Fisheye, Playback, ButtonCount };
    static constexpr int kHideCheckMs = 400;
    static constexpr int kDelayedHideMs = 300;

    // What the manager asks of a live window and of the page beyond the window's own members.
    // Empty entries answer false; a button whose action entry is empty is not shown.
    struct WindowHooks
    {
        // The window's stream is open; the video object's playing flag unless replaced.
        std::function<bool(PreviewVideoFrame *)> isStreamOpen;
        std::function<bool(PreviewVideoFrame *)> isRecording;
        std::function<bool(PreviewVideoFrame *)> isTalkOpen;
        // Instant playback runs in this window (true) or in any window (false).
        std::function<bool(PreviewVideoFrame *, bool inThisWindow)> isPlayback;
        std::function<void(PreviewVideoFrame *)> capture;
        std::function<void(PreviewVideoFrame *)> record;
        std::function<void(PreviewVideoFrame *)> talk;
        std::function<void(PreviewVideoFrame *)> addTag;
        std::function<void(PreviewVideoFrame *)> fisheye;
        std::function<void(PreviewVideoFrame *)> playback;
        // Channel rights (capture, record, playback); the current user's unless replaced.
        std::function<bool(bvChannelData *, Button)> right;
        // Where the tour refusal goes (text id); the message toast unless replaced.
        std::function<void(int textId)> toast;
        // The cursor in screen coordinates; QCursor::pos() unless replaced.
        std::function<QPoint()> cursor;
    };
    static WindowHooks &hooks();

    // The wall's page (or null) outlives the bar.
    VideoControlBarManager(QWidget *parent, VideoWallPage *page = nullptr);
    ~VideoControlBarManager() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool locateControlBar(PreviewVideoFrame *frame);
    void hideControlBar();
    void VideoControlbarUp(bool up);
    // Set by the wall while a view tour runs.
    void setCruiseRunning(bool running) { m_bCruise = running; }

    Widget_Video_Controlbar *bar() const { return m_pBar; }
    SSToolButton *button(Button b) const { return m_buttons[b]; }
    PreviewVideoFrame *currentFrame() const { return m_pCurFrame; }

public slots:
    void OnCaptureBtnClick();
    void OnRecordBtnClick();
    void OnZoomBtnClick();
    void OnTalkBtnClick();
    void updateButtonStatus();
    void doControlBarWasHiden();
    void OnFisheyeBtnClick();
    void OnPlaybackBtnClick();
    // The periodic hide check (400 ms); public for tests.
    void checkHide();

signals:
    void setVideoSelRequest(PreviewVideoFrame *frame);

private:
    void onEnter(PreviewVideoFrame *frame);
    void onLeave(PreviewVideoFrame *frame);
    void onResize();
    QPoint cursorHere() const;
    QPoint cursorOnScreen() const;
    void tellFrame(PreviewVideoFrame *frame, bool inside);
    bool hasRight(bvChannelData *ch, Button b) const;
    void setRecordIcon(bool recording);
    bool frameHasChannel() const;
    void hideWithoutAction();

    QPointer<PreviewVideoFrame> m_pCurFrame;
    Widget_Video_Controlbar *m_pBar = nullptr;
    QTimer *m_pHideTimer = nullptr;
    QTimer *m_pDelayedHideTimer = nullptr;
    bool m_bBusy = false;
    bool m_bCruise = false;
    VideoWallPage *m_page = nullptr;
    SSToolButton *m_buttons[ButtonCount] = {};
};
