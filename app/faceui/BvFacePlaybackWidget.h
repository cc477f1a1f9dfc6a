#pragma once
// The small player beside the face, attendance and repeat-visitor result lists: at rest the
// event's picture with a play mark; Play searches the channel's records of the event's span and,
// when there are some and the user may play the channel back, plays the span on the device in
// its own surface, with pause, single frame, speed, sound and a full-screen request that the
// embedding page answers.
//
// GUI thread only. The device layer answers by posted events (1004 records, 1006 session status).
// The device object is valid from its device's login to its logout: it is taken afresh from the
// channel at every start and checked before every call. The session ends on Stop, at the end of
// the records, at the device's logout, at the relay limit, when the panel is hidden and in the
// destructor. A record search carries a token of its own as user pointer, so the answers of a
// replaced search are dropped; one that the device refuses, that cannot start or that has not
// ended after kSearchTimeoutMs says so.
#include "model/bvChannelData.h"

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

class BvFacePicWidget;
class BvVolumeWidget;
class QFrame;
class QLabel;
class QTimer;
class SSToolButton;
class Widget_Video;
class devBase;

class BvFacePlaybackWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMinSpanSecs = 30;
    static constexpr int kMinAttendanceSpanSecs = 10;
    static constexpr int kRelayLimitMs = 300000;
    static constexpr int kSearchTimeoutMs = 30000;
    static constexpr int kNormalStep = 5;

    explicit BvFacePlaybackWidget(QWidget *parent = nullptr);
    ~BvFacePlaybackWidget() override;

    void setPlaybackParam(bvChannelData *channel, QDateTime begin, QDateTime end, QByteArray picture);
    void setAttendancePlaybackParam(bvChannelData *channel, QDateTime begin, QDateTime end, bool attendance);
    void pause(const QString &operation);
    int setSpeedOrder();
    void isAttendancePlayback();
    void openSound();
    void closeSound();
    void setSound(int value);

    // The play-mode operation and the label of a speed step (a step outside 1 to 9 is step 5).
    static QString speedOperation(int step);
    static QString speedLabel(int step);
    // The running session's play position (the device's wall clock), invalid without a session.
    QDateTime playPosition() const;
    // Whether a device with this P2P ID, connected through the relay or not, plays for a limited time.
    static bool relayLimited(const QString &p2pId, bool viaRelay);

    bvChannelData *channel() const { return m_pChannel; }
    QDateTime beginTime() const { return m_beginTime; }
    QDateTime endTime() const { return m_endTime; }
    bool isPaused() const { return m_bPaused; }
    bool isSingleFrame() const { return m_bSingleFrame; }
    bool isSoundOn() const { return m_bSoundOn; }
    bool isAttendanceMode() const { return m_bAttendance; }
    int speedStep() const { return m_nSpeed; }
    QTimer *limitTimer() const { return m_pLimitTimer; }
    QTimer *searchTimer() const { return m_pSearchTimer; }
    bool isSearching() const { return m_searchToken != 0; }
    BvFacePicWidget *pictureView() const { return m_pWidgetPic; }
    Widget_Video *videoSurface() const { return m_pWidgetVideo; }
    BvVolumeWidget *volumeControl() const { return m_volWid; }
    QLabel *speedText() const { return m_pLabSpeed; }
    SSToolButton *slowButton() const { return m_pBtnSlow; }
    SSToolButton *playButton() const { return m_pBtnPlay; }
    SSToolButton *pauseButton() const { return m_pBtnPause; }
    SSToolButton *stopButton() const { return m_pBtnStop; }
    SSToolButton *fastButton() const { return m_pBtnFast; }
    SSToolButton *singleButton() const { return m_pBtnSingle; }
    SSToolButton *soundButton() const { return m_pBtnSound; }
    SSToolButton *fullScreenButton() const { return m_pBtnFullScreen; }
    // The picture the Sound button shows now.
    QString soundPicture() const { return m_soundPicture; }

    // Read by the embedding pages (the play time for their full-screen player, the playing state).
    QDateTime m_attendanceBeginTime;
    QDateTime m_attendanceEndTime;
    devBase *m_pDev = nullptr;
    void *m_playHandle = nullptr;
    bool m_bPlaying = false;

signals:
    void OnFullScreenReq();
    void openOrCloseSoundSig();

public slots:
    void setVolumeResp(int value);
    void setSoundResp(bool bOpen);
    void OnSlowBtnClick();
    void OnPlayBtnClick();
    void searchRecFile();
    void OnPauseBtnClick();
    void OnStopBtnClick();
    void OnFastBtnClick();
    void OnSingleBtnClick();
    void OnSoundBtnClick();
    void stopPlayBackStream(quint64 deviceId, qint32 channel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void customEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setupForm();
    void Init();
    void CreateConnect();
    void setEvent(bvChannelData *channel, const QDateTime &begin, const QDateTime &end);
    devBase *liveDevice() const;
    devBase *channelDevice() const;
    QByteArray playRequest(const QDateTime &begin, const QDateTime &end) const;
    QByteArray modeRequest(const QString &operation) const;
    int playMode(const QString &operation);
    void *startSession(const QDateTime &begin, const QDateTime &end);
    void showSoundPicture(bool on);
    void onRecordText(const QByteArray &text);
    void onStatusText(const QByteArray &text);
    void onRelayLimit();
    void onSearchTimeout();
    void endSearch();
    void repaintBar();

    BvFacePicWidget *m_pWidgetPic = nullptr;
    Widget_Video *m_pWidgetVideo = nullptr;
    QFrame *m_pFrameCtrFacePB = nullptr;
    SSToolButton *m_pBtnSlow = nullptr;
    SSToolButton *m_pBtnPlay = nullptr;
    SSToolButton *m_pBtnPause = nullptr;
    SSToolButton *m_pBtnStop = nullptr;
    SSToolButton *m_pBtnFast = nullptr;
    SSToolButton *m_pBtnSingle = nullptr;
    QLabel *m_pLabSpeed = nullptr;
    BvVolumeWidget *m_volWid = nullptr;
    SSToolButton *m_pBtnSound = nullptr;
    SSToolButton *m_pBtnFullScreen = nullptr;
    QTimer *m_pLimitTimer = nullptr;
    QTimer *m_pSearchTimer = nullptr;

    QPointer<bvChannelData> m_pChannel;
    QDateTime m_beginTime;
    QDateTime m_endTime;
    // The running record search, the device object it was started on and its token (0: none):
    // stopped before the panel goes, so that no answer is posted for it afterwards.
    devBase *m_pSearchDev = nullptr;
    void *m_searchHandle = nullptr;
    quintptr m_searchToken = 0;
    quintptr m_lastToken = 0;
    bool m_bPaused = false;
    bool m_bSingleFrame = false;
    bool m_bSoundOn = false;
    bool m_bAttendance = false;
    bool m_bFindRec = false;
    bool m_bVolShown = false;
    int m_nSpeed = kNormalStep;
    QString m_soundPicture;
};
