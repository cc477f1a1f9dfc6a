#pragma once
// One window of the local playback page: the rows of one channel's searched day, drawn on the
// window's row of the shared time bar and played through the device layer's local play (pause,
// nine speeds, single frame, seek, sound). The play library's status texts reach the window as
// events 1036 through the delivery road; the window tells its page by signals. GUI thread only.
#include "database/BvLocalManualRecordFileInfoTable.h"

#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QPointer>
#include <QString>

class QLabel;
class QMimeData;
class QTimer;
class Widget_LocalPlayback_Controlbar;
class Widget_LocalPlayback_Video;
class Widget_Playback_TimeCtrl;
class Widget_Video;
class bvChannelData;

// The page's slot for its selected window, shared by all its windows.
struct BvLocalIndexObject
{
    Widget_LocalPlayback_Video *m_curWnd = nullptr;
};

class Widget_LocalPlayback_Video : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kStatusEvent = 1036;

    Widget_LocalPlayback_Video(QWidget *parent, BvLocalIndexObject *slot);
    ~Widget_LocalPlayback_Video() override;

    void setWndIndex(int index);
    int getWndIndex() const { return m_index; }
    void setTimeControl(Widget_Playback_TimeCtrl *bar) { m_bar = bar; }
    void setCurChannel(bvChannelData *channel);
    bvChannelData *getChannel() const { return m_channel; }
    quint64 channelId() const { return m_channelId; }
    void setSearchTimeInterval(const QDateTime &begin, const QDateTime &end);
    // Rows of a search, handed over on the GUI thread with its answer.
    void appendRecordFiles(const QList<BvLocalRecordFileInfo> &rows);
    QList<BvLocalRecordFileInfo> getRecordFileLs() const { return m_rows; }
    int getRecFileCount() const { return m_validFiles; }
    void resetRecordFileLs();

    bool play(bool syncPlay = false);
    void stop();
    int pause(const QString &mode);
    int normalPlay();
    int single();
    int faster();
    int slower();
    void setRestartSteps(bool on) { m_restartSteps = on; }
    void setVideoSpeed(uchar code);
    bool changeVideoPlayTime(const QTime &t);
    // A snapshot of the shown picture named after the shown play time; its path, or empty.
    QString capture();
    // Starts or ends a clip of the played file; the clip is indexed as a manual recording.
    bool record();
    QDateTime getDevLocalTime() const;
    // Digital zoom on or off. While on, a rectangle dragged on the surface (drawn in red by the
    // draw callback) becomes the shown part of the picture; a click shows the whole again.
    void zoom();
    bool isZoomMode() const { return m_zoomOn; }
    // Surface pixels, right and bottom inclusive; QRect() for none / the whole picture.
    QRect zoomSelection() const { return m_zoomSel; }
    QRect zoomView() const { return m_zoomView; }
    bool isRecording() const { return m_clipRecording; }
    QString clipFile() const { return m_clipFile; }
    int openSound();
    int closeSound();
    bool isSoundOn() const { return m_soundOn; }
    int setVolume(int volume);
    void setSelected(bool on);
    void selected(bool on);

    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return m_paused; }
    int playState() const { return m_playState; }
    uchar speedCode() const { return m_speedCode; }
    QString speedText() const;
    QString titleTime() const;
    QString lastSeek() const { return m_lastSeek; }
    void *playHandle() const { return m_handle; }
    Widget_Video *surface() const { return m_video; }
    Widget_LocalPlayback_Controlbar *hoverBar() const { return m_hoverBar; }
    void setSyncMode(bool on) { m_syncMode = on; }
    // The speed text of the window's sync group.
    void setSyncSpeedText(const QString &text);
    void setPlayWhenFound(bool on) { m_playWhenFound = on; }
    bool playWhenFound() const { return m_playWhenFound; }
    // The drag payload of a window: its index, taken only by windows of the same page.
    static const char *dragFormat() { return "plaback-video-drag"; }
    bool takeSwapDrop(const QMimeData *mime, QObject *source);

    // Fish-eye. The grid's window hands over to the fish-eye page: openFisheyeMode() remembers
    // the shown play time and stops; restorePlay() plays again from it. The page's own window
    // takes the rows with setFisheyeModeRecInfo() and starts at the resume time; while fish-eye
    // control is on, the surface's mouse steers the dewarped views.
    void openFisheyeMode();
    void setFisheyeModeRecInfo(const QList<BvLocalRecordFileInfo> &rows);
    bool restorePlay();
    int setFisheyeModeRsp(int mode);
    void setFisheyeControl(bool on);
    bool isFisheyeControl() const { return m_fisheyeCtrl; }
    bool isFisheyePageWindow() const { return m_fisheyePageWnd; }
    bool isRestorePending() const { return m_restorePending; }
    QString resumeTime() const { return m_resumeTime; }
    void setResumeTime(const QString &text) { m_resumeTime = text; }
    void setSoundBeforeFisheye(bool on) { m_soundBeforeFisheye = on; }
    bool soundBeforeFisheye() const { return m_soundBeforeFisheye; }
    QString lastFrameKind() const { return m_lastFrameKind; }

public slots:
    void resetTimeCtrlBarRespone();
    void SetTitelTime();
    void stopLocalPlayBackStream(qulonglong deviceId, int channelNo);

signals:
    void curIndexChanged(int index);
    void updateVideoSpeed(uchar code);
    void updateVideoSound(bool on);
    void updateVideoRecord(bool recording);
    void curWndPlayFileEnd();
    void repairFileFinish();
    void mouseDoubleClickSignal();
    void changeFramPosition(Widget_LocalPlayback_Video *from, Widget_LocalPlayback_Video *to);
    // A tree node dropped on an idle window: kind 2 a device, 3 a channel, with its ID.
    void treeNodeDropped(int kind, quint64 id);
    // The fish-eye page's window: its pictures turned from plain to fish-eye ones.
    void fisheyeModeFrameChanged();
    // The window's menu asks for the fish-eye page.
    void openFisheyeRequest();

protected:
    void customEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int sendMode(const char *mode);
    int setSpeedOrder();
    int stepOrder(int step);
    void clearData();
    void drawRows();
    bool zoomMouse(QEvent *event);
    void applyZoomView();
    void publishDraw();
    void fisheyeMouse(QEvent *event);

public:
    // Edition flag 101: the fish-eye page and its entries are offered.
    static bool fisheyeEdition();

private:

    int m_index = -1;
    BvLocalIndexObject *m_slot = nullptr;
    Widget_Playback_TimeCtrl *m_bar = nullptr;  // the page's, which outlives its windows
    bvChannelData *m_channel = nullptr;
    quint64 m_channelId = 0;
    quint64 m_deviceId = 0;
    quint64 m_channelNo = 0;
    unsigned m_vendor = 0;
    QList<BvLocalRecordFileInfo> m_rows;
    QDateTime m_begin = QDateTime::currentDateTime();
    QDateTime m_end = QDateTime::currentDateTime();
    int m_validFiles = 0;
    void *m_handle = nullptr;
    quint64 m_drawToken = 0;  // the session's key in the draw registry
    bool m_zoomOn = false;
    bool m_zoomPressed = false;
    QPoint m_zoomPress, m_zoomCur;
    QRect m_zoomSel, m_zoomView;
    bool m_playing = false;
    bool m_paused = false;
    int m_playState = 0;
    uchar m_speedCode = 5;
    int m_slowerStep = 5;
    int m_fasterStep = 5;
    bool m_restartSteps = false;
    bool m_singleMark = false;
    bool m_soundOn = false;
    bool m_syncMode = false;
    bool m_playWhenFound = false;
    QPoint m_dragStart;
    bool m_fisheyeCtrl = false;
    bool m_fisheyePageWnd = false;
    bool m_restorePending = false;
    bool m_soundBeforeFisheye = false;
    QString m_resumeTime;
    QString m_lastFrameKind = QStringLiteral("normal frame");
    QPoint m_fishPoint;
    bool m_clipRecording = false;
    bool m_clipCutShort = false;  // the clip's recorder stopped writing before the clip was stopped
    QString m_clipFile;
    QString m_clipPicture;
    QString m_playTime;
    QString m_lastSeek;
    QLabel *m_name = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_speed = nullptr;
    Widget_Video *m_video = nullptr;
    QTimer *m_titleTimer = nullptr;
    Widget_LocalPlayback_Controlbar *m_hoverBar = nullptr;  // the window's own, deleted with it
};
