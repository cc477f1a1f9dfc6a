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
#include <QTime>

class QLabel;
class QMimeData;
class QTimer;
class Widget_Playback_Controlbar;
class Widget_Playback_TimeCtrl;
class Widget_Playback_Video;
class Widget_Video;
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
    void mouseDoubleClickSignal();
    void searhRequest(bvChannelData *channel, QWidget *window, bool fromDrop = true);
    void changeFramPosition(Widget_Playback_Video *from, Widget_Playback_Video *to);
    void curIndexChanged(int index);
    void openDragDev(bvGroupData *device);
    void SendChangeSmartRecordPos(QTime time, int index);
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

private:
    void selected(bool on);
    int sendPlayMode(const QString &operation);
    void onStatus(const QByteArray &text);
    bool reviseSmartRecordPlay(const QDateTime &now, QDateTime &target) const;
    void setSpeedLabel(const QString &text);
    void emitSpeedIfSelected();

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
    Widget_Playback_Controlbar *m_pCtrlBar = nullptr;
    bool m_ctrlBarAllowed = true;
    bool m_ctrlBarShown = false;
    int m_ctrlBarHeight = 30;
};
