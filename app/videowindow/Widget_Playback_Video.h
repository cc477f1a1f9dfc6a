#pragma once
// One window of the remote playback wall: bound to a channel, a record-type mask, a stream type
// and a time range, it opens one remote-playback session into its surface, shows its number,
// the device's play time and its speed in a title line, keeps its pointer on the time bar in
// step, changes play mode and speed, seeks, switches sound and reacts to the session's status
// (event 1006). Its device is found through its channel at every use; the session's events
// carry a token of the start that made them, so a stopped session's late status never reaches
// the next one. GUI thread only.
#include <QDateTime>
#include <QFrame>
#include <QPointer>
#include <QRect>
#include <QTime>

#include <functional>

class QLabel;
class QPixmap;
class QMimeData;
class QTimer;
class Widget_Playback_Controlbar;
class Widget_Playback_TimeCtrl;
class Widget_Playback_Video;
class Widget_Video;
class widget_playback_SmartRect;
#include "model/bvChannelData.h"
class bvGroupData;
class devBase;

// The holder of a page's selected window, shared by all its windows.
class BvIndexObject
{
public:
    Widget_Playback_Video *m_pSelected = nullptr;
    // Names the page in its windows' drags: a drop is taken only from the same page.
    quint64 pageToken() const { return m_token; }

protected:
    BvIndexObject();

private:
    quint64 m_token;
};

class Widget_Playback_Video : public QFrame
{
    Q_OBJECT
public:
    static constexpr const char *kDragFormat = "plaback-video-drag";
    enum PlayState { Stopped = 0, Trick = 1, Normal = 2 };

    Widget_Playback_Video(QWidget *parent, BvIndexObject *holder);
    ~Widget_Playback_Video() override;

    void setWndIndex(int index);
    int getWndIndex() const { return m_index; }
    void setChannel(bvChannelData *channel);
    bvChannelData *getChannel() const { return m_pChannel; }
    void clearChannel();
    void setTimeControl(Widget_Playback_TimeCtrl *bar);
    void setStartRecoedInfo(const QString &begin, const QString &end, const QString &streamType, quint64 recordType);
    QString beginTime() const { return m_begin; }
    QString endTime() const { return m_end; }
    QString streamType() const { return m_stream; }
    quint64 recordType() const { return m_recordType; }
    void showVideoCtrlBar(bool keep) { m_keepChannel = keep; }
    bool isSelectWnd() const;
    void setSyncPlay(bool on) { m_syncPlay = on; }
    bool isSyncPlay() const { return m_syncPlay; }
    void setJustResumed(bool on) { m_justResumed = on; }
    // Told by the floating control bar when it shows (true) or leaves (false), with its height.
    void controlBarEnter(bool shown, int height)
    {
        m_ctrlBarShown = shown;
        m_ctrlBarHeight = height;
    }
    bool isControlBarShown() const { return m_ctrlBarShown; }
    int controlBarHeight() const { return m_ctrlBarHeight; }
    // This window never shows its floating control bar from now on.
    void hideTitleBar() { m_ctrlBarAllowed = false; }
    Widget_Playback_Controlbar *controlBar() const { return m_pCtrlBar; }

    bool play();
    void stop();
    void closeWnd();
    int normalPlay();
    void pause(const QString &operation);
    int faster();
    int slower();
    int setSpeedOrderEx(bool faster);
    void setVideoSpeed(quint8 code);
    int setSpeedOrder();
    int single();
    int reverse();
    void changeVideoPlayTime(const QTime &time);
    // The same, held until the session's first frames when it has just started.
    void seekWhenOpen(const QTime &time);
    void openSound();
    void closeSound();
    void setVolume(int volume);
    QString StringToInt() const;

    bool isPlaying() const { return m_hPlay != nullptr; }
    bool isPaused() const { return m_bPaused; }
    void setPaused(bool on) { m_bPaused = on; }
    int playState() const { return m_playState; }
    int speedCode() const { return m_speed; }
    int fastStep() const { return m_fast; }
    int slowStep() const { return m_slow; }
    int reverseStep() const { return m_reverse; }
    bool isSingleFrame() const { return m_singleFrame; }
    bool isSoundOn() const { return m_bSoundOn; }
    void *playHandle() const { return m_hPlay; }
    QString speedText() const;
    QString timeText() const;
    Widget_Video *surface() const { return m_pVideo; }
    QTimer *titleClock() const { return m_pClock; }
    // A session over a relayed P2P login ends after five minutes.
    QTimer *relayLimitTimer() const { return m_pRelayTimer; }
    static constexpr int kRelayLimitMs = 300000;
    // The one-record player's window: told when its stream turns from normal to fish-eye frames.
    void setInPlayer(bool on) { m_inPlayer = on; }
    bool isInPlayer() const { return m_inPlayer; }
    // The device object of the bound channel, looked up now.
    devBase *device() const;

    // A window drag dropped here: taken only from another window of the same page whose
    // payload names that page and window (then changeFramPosition); false otherwise.
    bool takeSwapDrop(const QMimeData *mime, QObject *source);
    QMimeData *swapDragData() const;

    // The speed title text and "operation type" of a code (1..10) and of a reverse step (1..4).
    static QString speedTitle(int code);
    static QString speedOperation(int code);
    static QString reverseTitle(int step);
    static QString reverseOperation(int step);

    // Tools of a playing window (Widget_Playback_Video_tools.cpp, _tags.cpp, _smart.cpp).
    // A clip of what plays into the manual-record index; an instant snapshot; zoom mode and
    // snapshot mode, in which the mouse on the surface draws the rectangle.
    void record();
    void capture();
    void videoZoom();
    void videoScreenShot();
    // Fish-eye (Widget_Playback_Video_fisheye.cpp): in fish-eye mouse mode the surface's mouse
    // steers the dewarped views; the combination goes to the session while it plays.
    void openFisheyeMode();
    bool isFisheyeMouseMode() const { return m_bFisheye; }
    void setFisheyeModeRsp(int mode);
    // The mouse report of one surface event in fish-eye mouse mode (empty: nothing to send).
    // `current` is the last press or move point, updated here.
    static QByteArray fisheyeMouseReport(const QEvent *event, QPoint *current, const QSize &surface);
    bool isRecording() const { return m_bRecording; }
    bool isZoomMode() const { return m_bZoom; }
    bool isShotMode() const { return m_bShot; }
    QString clipPath() const { return m_clipPath; }
    QString clipPicturePath() const { return m_clipPicture; }
    QString lastCapturePath() const { return m_lastCapture; }
    QRect zoomView() const { return m_zoomView; }
    QRect zoomSelection() const { return m_zoomSel; }
    QRect shotRect() const { return m_shotRect; }
    // The device's play time (invalid without a session).
    QDateTime getCurRemoteTime() const;
    QDateTime shownPlayTime() const;
    // A tag at the window's play time: "Tag" at once (quick) or named in the tag dialog.
    void AddTagPlayRecord(bool quick);
    // Smart search: the overlay over the surface and its 18 row masks.
    void setSmartSearchEnable(bool on);
    bool isSmartSearchMode() const { return m_bSmart; }
    void moveSmartWidget();
    void updateSmartWndState();
    bool isCanOperateSmartSearch();
    const quint32 *getSmartRegion() const;
    void updateSmartWndRect(int n);
    widget_playback_SmartRect *smartOverlay() const { return m_pSmart; }

    // Seams of the tools' dialogs and popups; tests replace them.
    struct ToolSeams
    {
        // The tag dialog: true with the confirmed name.
        std::function<bool(const QString &channel, const QString &time, QString *name)> tagDialog;
        // The snapshot preview: true when the user saves it.
        std::function<bool(const QPixmap &picture)> shotDialog;
        // The path popup of a saved snapshot (kind 1) or clip (kind 2).
        std::function<void(const QString &path, int kind)> popup;
        // Wait before a rectangle snapshot is cut, so that the frame's last picture is shown.
        int shotDelayMs = 1000;
    };
    static ToolSeams &toolSeams();

public slots:
    void setSelected(bool select = true);
    void setSyncPlaySpeed(const QString &text);
    void stopPlayBackStream(qulonglong deviceId, int channel);
    void SetTitelTime();
    void deviceStatusChanged();

signals:
    void otherClientPbNow();
    void updatePbPlayState();
    void updateVideoSound(bool on);
    void updateVideoSpeed(unsigned int code);
    // The speed code of the one-record player's window (instead of updateVideoSpeed).
    void updateFisheyeWidgetSpeed(unsigned char code);
    void mouseDoubleClickSignal();
    void searhRequest(bvChannelData *channel, QWidget *window, bool fromDrop = true);
    void changeFramPosition(Widget_Playback_Video *from, Widget_Playback_Video *to);
    void curIndexChanged(int index);
    void openDragDev(bvGroupData *device);
    void SendChangeSmartRecordPos(QTime time, int index);
    void updateVideoRecord(bool recording);
    void pauseOrStartPreview(bool resume);
    void AddTagSig();
    void SmartPlaySig(bool playing);
    // A playing window stops (whatever stopped it).
    void stopRepeatVistorPlaybackSig();
    // The one-record player's stream turned from normal to fish-eye frames.
    void fisheyeModeFrameChanged();
    // A device (2) or channel (3) node of the tree, by its ID, was dropped here.
    void treeNodeDropped(int kind, quint64 id);

protected:
    void customEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool zoomMouse(QEvent *event);
    bool shotMouse(QEvent *event);
    void fisheyeMouse(QEvent *event);
    void leaveZoom();
    void leaveShot();
    void cutShot(QRect rect);
    void applyViewArea(float l, float t, float r, float b);
    void publishDraw();
    static void drawCallback(void *session, void *user);
    bool smartTakesMouse() const;
    QPoint smartPoint(const QPoint &inWindow) const;
    void selected(bool on);
    int sendPlayMode(const QString &operation);
    void onStatus(const QByteArray &text);
    bool reviseSmartRecordPlay(const QDateTime &now, QDateTime &target) const;
    void setSpeedLabel(const QString &text);
    void emitSpeedIfSelected();
    void onRelayLimit();
    bool relayLimited() const;

    int m_index = -1;
    BvIndexObject *m_holder = nullptr;
    QPointer<bvChannelData> m_pChannel;
    QPointer<Widget_Playback_TimeCtrl> m_pBar;
    QString m_begin, m_end, m_stream;
    quint64 m_recordType = 0;
    bool m_syncPlay = false;
    bool m_keepChannel = false;
    void *m_hPlay = nullptr;
    // The device object the session belongs to: the session is handed back only to it.
    devBase *m_pPlayDev = nullptr;
    quint64 m_playToken = 0;
    bool m_streamOpen = false;
    QTime m_pendingSeek;
    bool m_bPaused = false;
    int m_playState = Stopped;
    int m_speed = 5;
    int m_slow = 5;
    int m_fast = 5;
    int m_reverse = 1;
    bool m_singleFrame = false;
    bool m_justResumed = false;
    bool m_bSoundOn = false;
    bool m_pressed = false;
    QPoint m_pressPoint;
    QLabel *m_pTitle = nullptr;
    QLabel *m_pTime = nullptr;
    QLabel *m_pSpeed = nullptr;
    Widget_Video *m_pVideo = nullptr;
    QTimer *m_pClock = nullptr;
    QTimer *m_pRelayTimer = nullptr;
    bool m_inPlayer = false;
    QString m_frameType = QStringLiteral("normal frame");
    Widget_Playback_Controlbar *m_pCtrlBar = nullptr;
    bool m_ctrlBarAllowed = true;
    bool m_ctrlBarShown = false;
    int m_ctrlBarHeight = 30;

    // Tools.
    bool m_bRecording = false;
    bool m_clipCutShort = false;  // the clip's recorder stopped writing before the clip was stopped
    QString m_clipPath, m_clipPicture, m_lastCapture;
    bool m_bZoom = false;
    bool m_zoomPressed = false;
    QRect m_zoomSel;
    QRect m_zoomView;
    QPoint m_toolPress, m_toolCur;
    bool m_bShot = false;
    bool m_bFisheye = false;
    QPoint m_fishPoint;
    bool m_shotSelecting = false;
    QRect m_shotRect;
    bool m_bSmart = false;
    widget_playback_SmartRect *m_pSmart = nullptr;
};
