#pragma once
// One live window of a video wall: binds itself to a channel and its device, asks the device
// for a live stream drawn on its surface (VideoScreen), reacts to the session's status (event
// 1003) and talk status (1013, 1014), and stops, pauses and restarts the session. The cell
// frame (PreviewVideoFrame) creates it; the e-map and alarm popups use it without a frame.
//
// Threads: everything here runs on the GUI thread, except the draw callback, which the play
// library calls on its render step. That callback reads only the overlay snapshot the window
// publishes (DrawState), never the window. No callback runs after the session's stop returns,
// and the destructor stops the session before anything goes.
//
// Split by concern: PreviewVideo.cpp (binding, session, stop), PreviewVideo_events.cpp
// (status events, video loss, device logout), PreviewVideo_budget.cpp (main-stream places),
// PreviewVideo_record.cpp (local recording, snapshots), PreviewVideo_tools.cpp (sound, zoom,
// display scale), PreviewVideo_ptz.cpp (lens settings), PreviewVideo_tags.cpp (record tags),
// PreviewVideo_fisheye.cpp (the fish-eye window).
#include "videowindow/PreviewDeviceAnswers.h"
#include "videowindow/LiveFisheyeWindow.h"
#include "videowindow/PreviewDrawState.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class VideoLensAnswers;
class DeviceIteminfo;
class PreviewVideoFrame;
class QDialog;
class QTimer;
class VideoScreen;
class bvChannelData;
class devBase;

class PreviewVideo : public QWidget
{
    Q_OBJECT
public:
    // At most this many main streams in all live windows of the process.
    static constexpr int kMainStreamBudget = 8;
    static constexpr int kRelayLimitMs = 300000;
    static constexpr int kAlarmIconMs = 60000;
    static constexpr int kPictureCheckMs = 500;
    // How often a window saying a lock-out reads its seconds again (the device counts in 1 s).
    static constexpr int kLockTextMs = 250;
    static constexpr int kPersonSoundMs = 4000;

    explicit PreviewVideo(PreviewVideoFrame *frame, QWidget *parent = nullptr);
    ~PreviewVideo() override;

    void setPreviewChannel(bvChannelData *channel);
    void setPreviewChannelForEMap(bvChannelData *channel);
    void startPreview();
    // The channel set for the map in a session of its own: its sub stream, or its main stream
    // where `subStream` is false.
    void startPreviewForMap(bool subStream = true);
    void setStreamType(int type);
    void stopVideo(bool pause);
    // An empty window that is to show `channel` once it can (a restored wall's window whose
    // device is away) says why it waits, as a window paused by the loss does; the words go
    // after `ms` unless said again, and when the window shows a channel.
    void showWaitingFor(bvChannelData *channel, int ms);
    // An empty window says nothing any more (a stop of all windows: its refusal or waiting
    // words were about what the user has closed).
    void clearNotice();
    void pausePlayer() { stopVideo(true); }
    void setChStateForStop(bool pause);
    // The map window's stop (popup cell, e-map and topology camera window); it writes the end
    // of the preview in the operation log, once for a started preview.
    void StopForMap();

    // The wall that holds the cell (set by the wall; compared, never followed here).
    void setVideoScreen(QWidget *wall) { m_pWall = wall; }
    QWidget *getVideoScreen() const { return m_pWall; }
    PreviewVideoFrame *frame() const { return m_pFrame; }
    VideoScreen *screen() const { return m_pScreen; }

    bvChannelData *channel() const;
    bvChannelData *lastChannel() const;
    DeviceIteminfo *device() const;
    int channelNo() const { return m_nChannel; }
    int vendorType() const { return m_nVendorType; }
    int streamType() const { return m_nStreamType; }
    bool isPlaying() const { return m_bPlaying; }
    bool hasSession() const { return m_hPreview != nullptr; }
    bool isFrameArrived() const { return m_bFrameArrived; }
    bool isZoom() const { return m_bZoom; }
    bool holdsMainPlace() const { return m_bHoldsMainPlace; }
    // The text id of the state the window shows in words (connecting, offline, a failure or a
    // refusal of the device), 0 when it shows none: the picture, or an empty window.
    int noticeText() const { return m_nNotice; }
    // The texts of those states.
    enum Notice {
        kNoticeConnecting = 66,
        kNoticeChannelOffline = 164,
        kNoticeConnectFailed = 984,
        kNoticeDeviceOffline = 1901,
        // The device's login refused its changed certificate: said instead of connecting or
        // offline, as every other refusal of the login says its own text (the device's login
        // state text, DeviceIteminfo::loginStatusTextId).
        kNoticeCertificateChanged = 9690,
    };
    QString lastPreviewTime() const { return m_strLastPreviewTime; }

    // Sound of the session.
    void openSound();
    void closeSound();
    void openOrCloseSound();
    void setSound(bool on);
    void close_Volume() { m_bSoundOn = false; }
    void setVolumeResp(int volume);
    int getRemoteVolume();
    bool isSoundOn() const { return m_bSoundOn; }
    bool isSoundRouted() const { return m_bSoundRouted; }

    // Digital zoom: on and off; the surface's mouse drags a rectangle of the picture.
    void Zoom();
    QRect lastZoom() const { return m_RectLastZoom; }
    QRect selection() const { return m_rectSelect; }
    // The zoom area a release makes of a selection (surface pixels), inside the current one
    // when zoomed; false when it would be under 10 pixels wide or high.
    static bool nestedZoomArea(const QRect &last, const QRect &selection, QSize surface, QRect *area);
    // The area as fractions of the surface, each at most 1; false for an area the play library
    // must not get (a line or point at an edge, or nothing above 0).
    static bool zoomFractions(const QRect &area, QSize surface, bv_rect *fractions);
    // The channel's colour values: the query runs on the parameter worker (it waits for the
    // device); rgbInfoChanged() follows its answer. getRgbInfo gives the last answer.
    void queryRgbInfo();
    void getRgbInfo(uchar &hue, uchar &brightness, uchar &contrast, uchar &saturation, uchar &sharpness,
                    uchar &colourMode) const;
    void setRgbInfo(uchar, uchar, uchar, uchar, uchar, uchar) {}

    // The device's clock (message 524) on the parameter worker; devCurTime() follows with the
    // device's time, or the local time when the device did not give one.
    void getDevCurTime();
    // The time of an SDK clock answer ("DSTSet"); invalid when it has none.
    static QDateTime timeFromClockAnswer(const QByteArray &text);
    // The time of an HTTP clock reply's "data" ("date", "time", "date_format"); invalid when
    // they do not read as a date and time.
    static QDateTime timeFromDateTimeReply(const QJsonObject &data);

    // Local manual recording (start, or stop the running one) and one snapshot; both need a
    // session. A failure shows its toast (264, 855) or the failure popup with the path.
    void record();
    void capture();
    bool isRecording() const { return m_bRecording; }
    // Opens the window's talk (channel or device by the device's talk mode), or closes an open
    // one; a talk that cannot open (no talk channel, no microphone) shows toast 169.
    void openTalk();
    bool isTalking() const { return m_bTalking; }
    static void fillTalkHooks();
    static void fillFisheyeHooks();
    // The fish-eye window of the channel in a modal frame, in place of this window's stream,
    // which comes back when the frame closes; the picker's choice is kept for the next opening.
    void openFisheye();
    LiveFisheyeWindow *fisheyeWindow() const { return m_pFisheye; }
    const btnStatus_s &fisheyeBtnStatus() const { return m_fisheyeBtnStatus; }
    QString recordPath() const { return m_strRecordPath; }
    QString lastCapturePath() const { return m_strLastCapture; }
    // Every path popup of the live windows also goes here (path, success); tests read it.
    static std::function<void(const QString &path, bool ok)> &popupSink();
    // The floating control bar's capture and record buttons act on the bar's window.
    static void fillControlBarHooks();

    // How the picture fills the window: 0 stretched, 1 its own proportion, 2 4:3, 3 16:9.
    void swtichDisplayScale(int kind);
    // The play library's request for a kind ("" for an unknown one).
    static QByteArray displayScaleJson(int kind);

    // Lens settings of the channel. sendPTZ writes an IPC's settings text (message 714 on the
    // parameter worker); setPTZ writes a recorder channel's focus, power and day-night AF
    // modes, getPTZ reads them (an IPC: message 714, answered to the page as event 1027; other
    // devices: the JSON query, answered through the page's callbacks); stopgetPTZ ends that
    // query. The page is named to the device by its delivery id.
    void sendPTZ(QString settings);
    void setPTZ(VideoLensAnswers *page, int focusMode, int powerMode, int tdnAf);
    void getPTZ(VideoLensAnswers *page);
    void stopgetPTZ();
    bool isPtzQueryRunning() const { return m_hPtzQuery != 0; }
    // The JSON texts of the focus-settings set of a channel and of the message-714 query.
    static QByteArray focusSetJson(int channel, int focusMode, int powerMode, int tdnAf);
    static QByteArray lensQueryJson(int channel);

    // A record tag at the device's current time: the clock is asked over the HTTP API (141),
    // its reply opens the tag dialog, and a confirmed name goes to "/API/Playback/Tag/Set"
    // (138). A channel the device does not record gets no tag.
    void AddCustomizedTag();
    void GetCurPreViewTime();
    // The tag body of a channel name, tag name and device time.
    static QJsonObject tagSetBody(const QString &boardName, const QString &tagName, const QDateTime &time);
    // The tag dialog: shows channel and time, and answers true with the confirmed name. The
    // BvTagWidget in a dialog unless replaced (tests).
    static std::function<bool(const QString &channel, const QString &time, QString *name)> &tagDialog();

    // Alarm and status pictures over the video.
    void updatePreviewPic(int alarmCode, int on);
    void setShowOrHideLogo(bool hide);
    void deleteRecordLogo();
    bool isLogoHidden() const { return m_bHideLogo; }
    bool isAlarmIconExpired() const { return m_bAlarmIconExpired; }
    int hddState() const { return m_nHddState; }
    // The person-alarm sound: whether the alarm centre's sound is on (empty: there is no alarm
    // centre, nothing plays) and what plays a sound file (QSound unless replaced).
    static std::function<bool()> &alarmSoundSwitch();
    static std::function<void(const QString &file)> &soundPlayer();
    bool isPersonSoundPending() const;
    // Picture rectangles in surface pixels (left, top, right, bottom): the alarm picture in the
    // top right corner, the recording picture left of it (or in the corner without one).
    static QRect alarmIconRect(int w, int h);
    static QRect recordIconRect(int w, int h, const QRect *alarmDrawn);
    // The common picture set's index for an alarm code, -1 for codes without a picture.
    static int alarmPictureIndex(int alarmCode);

    // The Tarvo edition's status row in the bottom right corner: slot 0 motion, 1 I/O, 2 PIR,
    // 3 continuous recording, 4 disk, leftwards from the corner.
    struct TarvoInputs
    {
        int recordCode = 0;       // the channel's record-status code
        int motion = 0, smart = 0, record = 0;  // the channel's status entry of the device
        bool ioFlag = false, pirFlag = false;   // the device records on I/O (192) or PIR (187) alarms
        bool p735 = false;        // model P735T4: the disk slot reads channel 0's "hdd" entry
        int firstHdd = 1;         // that entry
        int hddState = 0;         // the window's disk state (set in channel 0's window only)
    };
    // The kind drawn in each slot (0 nothing; 1 green or the slot's one picture, 2 red, 3 person).
    static std::array<int, 5> tarvoSlotKinds(const TarvoInputs &in);
    // The Tarvo set's index for a slot and kind; the set's first picture for any other pair.
    static int tarvoPictureIndex(int slot, int kind);
    static QRect tarvoSlotRect(int w, int h, int slot);

    // Milliseconds of a steady clock; tests set their own.
    static std::function<qint64()> &clock();

    // Main streams open in all live windows (places held).
    static int mainStreamNum() { return s_mainStreamNum; }
    static int openTalkNum() { return m_nOpenTalk; }
    // Every toast of the live windows also goes here (text id); tests read it.
    static std::function<void(int textId)> &toastSink();
    // Shows a toast of the live windows (and hands it to the sink).
    static void toast(int textId);

    bool m_bPageChangePaused = false;

signals:
    void videoStatusChanged();
    void ChNStalkStatusChanged();
    void sendPersonAlarmSound();
    void stopAllPreview();
    void SendActivatePreviewSig();
    void SendClearChannelInfoSig();
    void rgbInfoChanged();
    void devCurTime(QDateTime time);

public slots:
    void stopPreview() { stopVideo(false); }
    void openSoundSwitchVideo();
    void closeSoundSwitchVideo();
    void stopStream(quint64 devID, qint32 chNo);
    void stopPopStream(quint64 devID, qint32 chNo);
    void videoLostForVideoScreen(bool bVlost);
    void drawHddAlarmPic(int state);
    // A person alarm asks for its sound: played 4 s later, once for all requests meanwhile.
    void onPersonAlarmSound();
    void resetAlarmTimer();
    void hddAlaramSlot(int) {}
    // The device's HTTP clock reply (165) for a recording of this window.
    void SetDevCurTimeForRecord(int index, QJsonObject reply, int result, qint64 param);
    // The device's HTTP clock reply (141) for a tag of this window.
    void ParsePreviewTimeRes(int index, QJsonObject reply, int result, qint64 param);

protected:
    void customEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void routeSound(devBase *dev);
    void unrouteSound();
    // The stream to ask for, after the edition, battery, budget and mobile rules; takes a
    // main place when it grants one. atStart: the edition rule runs before the battery rule.
    int chooseStream(int wanted, bool atStart);
    bool takeMainPlace(bool unrefused);
    void giveMainPlace();
    static QString streamName(int type);
    QByteArray requestJson() const;
    // Asks the device for the live session of the request on the surface.
    void openSession(devBase *dev, const QByteArray &json, const QByteArray &picture);
    // The device abstraction of the bound device, when it still exists.
    devBase *liveDev() const;
    void bindValues(bvChannelData *channel, DeviceIteminfo *device);
    void connectChannel(bvChannelData *channel);
    void connectDevice(DeviceIteminfo *device, bool popup);
    void surfaceIdle();
    void surfaceNative();
    void onRelayTimeout();
    void closeFisheye();
    void leaveZoom();
    bool zoomMouse(QEvent *event);
    void applyViewArea(const bv_rect &area);
    void onAlarmIconExpired();
    void stopCell();
    void setNotice(int textId);
    // The device's login state in words (the device refused the login).
    void showLoginRefusal();
    // After a pause: why the channel is not shown (device or channel offline), 0 when it is
    // simply paused.
    int pausedNotice() const;
    // A started stream that does not (yet) show pictures is not marked as playing in the tree.
    void markNotPlaying();
    void handlePreviewStatus(const QString &status);
    // The session's first picture: the stream's first-frame status says so, or, for a window
    // that joined a stream already running (which sends that status no more), the picture check.
    void firstPicture();
    void checkFirstPicture();
    // The device's login state changed: a refusal is what a window about that device says.
    void followDeviceLogin(int status);
    // The device refused the stream: toast, stop the cell, keep the reason in the window.
    void refuse(int textId, const char *log);
    void handleTalkStatus(const QString &status);
    // Stops the talk session and forgets it (the open-talk count follows).
    void endTalkSession();
    void handleRgbAnswer(int result, const QByteArray &text);
    void publishOverlay();
    void uploadPictures();
    void releasePictures();
    void keepLastPreviewTime();
    static bool tarvoEdition();
    // The status row's pictures and rectangles of this frame size.
    void fillTarvoOverlay(PreviewOverlay &overlay, int w, int h) const;
    static void showPathPopup(const QString &path, int kind, bool ok);
    // Asks the device's clock for a recording's start or end time (HTTP reply or SDK answer).
    void askRecordDevTime();
    void recordTimeFromClock(QDateTime time);
    void applyRecordDevTime(const QDateTime &time);
    void endRecording(devBase *dev, bool cutShort);
    // The recorder could not create or write the recording's file.
    void recordFileFailed();
    static void drawCallback(void *context, void *user);

    QRect m_rectSelect = QRect(0, 0, -1, -1);
    QRect m_RectLastZoom;
    int m_rectAlarmIcon[4] = {0, 0, 0, 0};
    QPoint m_zoomStart;
    QPoint m_zoomCur;
    QString m_strRecordPath;
    QString m_strLastCapture;
    int m_nRecordTimeAsks = 0;  // SDK clock answers still owed to recordings
    int m_nChannel = 0;
    int m_nVendorType = 4;
    int m_nStreamType = 0;
    QList<int> m_picIds;
    QList<int> m_tarvoPicIds;
    int m_pAlarmPic = 0;
    void *m_hPreview = nullptr;
    void *m_hTalk = nullptr;
    devBase *m_pDev = nullptr;
    VideoScreen *m_pScreen = nullptr;
    QWidget *m_pWall = nullptr;
    PreviewVideoFrame *m_pFrame = nullptr;
    QPointer<bvChannelData> m_pChannel;
    QPointer<bvChannelData> m_pLastChannel;
    // The channel of the recording whose clock answers are awaited: the window may show another
    // one by the time they come (a channel dropped on it ends the recording).
    QPointer<bvChannelData> m_pRecordChannel;
    QPointer<DeviceIteminfo> m_pDevice;
    PreviewColorParam m_colorParam;
    bool m_bAskedWorker = false;  // a request went to the parameter worker
    unsigned m_hPtzQuery = 0;     // the running focus-settings query of the device, 0 none
    btnStatus_s m_fisheyeBtnStatus;
    QPointer<QDialog> m_pFisheyeDialog;
    QPointer<LiveFisheyeWindow> m_pFisheye;
    bool m_bFisheyeSound = false;
    bool m_bRecording = false;
    bool m_bRecordCutShort = false;  // the recording being stamped ended at a write failure
    bool m_bSoundOn = false;
    bool m_bZoom = false;
    bool m_bPlaying = false;
    bool m_bZoomDrag = false;
    bool m_bSoundRouted = false;
    bool m_bTalking = false;
    bool m_bAlarmIconExpired = false;
    QTimer *m_pRelayTimer = nullptr;
    QTimer *m_pPictureTimer = nullptr;  // the picture check, until the first picture
    QTimer *m_pWaitingTimer = nullptr;  // how long an empty window's waiting words last
    QTimer *m_pLockTextTimer = nullptr;  // a lock-out's seconds follow the device's count
    int m_nHddState = 0;
    qint64 m_lastRelease = -1;  // clock() of the last release in zoom mode, -1 none
    QTimer *m_pPersonSoundTimer = nullptr;
    QTimer *m_pAlarmIconTimer = nullptr;
    bool m_bHideLogo = false;
    bool m_bFrameArrived = false;
    int m_nNotice = 0;
    int m_nNoticeAsked = 0;  // what setNotice was given, before a refusal's text took its place
    bool m_bShowsRefusal = false;  // the notice shown is the device's refusal of the login
    QString m_strLastPreviewTime;
    // Whether this window holds one of the process's main-stream places.
    bool m_bHoldsMainPlace = false;
    // What the draw callback reads; shared so that it outlives nothing it points to.
    std::shared_ptr<PreviewDrawState> m_drawState;
    // The connections that follow the bound channel and device.
    QList<QMetaObject::Connection> m_chConnections;
    QList<QMetaObject::Connection> m_devConnections;

    static int s_mainStreamNum;
    static int m_nOpenTalk;
};
