#pragma once
// The one-record player: one playback window over a one-row time bar of its own, a strip of play
// controls with a volume popup and a side panel with the fish-eye mode picker. It plays one
// channel between two times; in page mode its window shows the chosen dewarping and its mouse
// steers the views.
//
// Face mode (non-zero mode) is for pages that show the recording around a snapshot; page mode
// (0) serves the remote playback page, which hands one of its windows over and takes it back on
// restoreRequest(), and the tag player, which plays around a tag.
//
// A search is one day search of the channel; its user pointer is an integer token kept in the
// list of open searches, so the events of a replaced or timed-out search are dropped here.
// A search whose list has not ended after kSearchTimeoutMs ends as "nothing found". A range
// that crosses midnight ends at 23:59:59 of its first day. GUI thread only.
#include "videowindow/Widget_Playback_Video.h"
#include "videowindow/PlaybackRecords.h"
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QTime>

class BvFisheyeModeWidget;
class BvVolumeWidget;
class QFrame;
class QLabel;
class QTimer;
class SSToolButton;
class Widget_Playback_TimeCtrl;
struct _WndInfo;

class Widget_Playback_Fisheye : public Widget_DialogBase, public BvIndexObject
{
    Q_OBJECT
public:
    static constexpr int kMinSearchSecs = 30;
    static constexpr int kSearchTimeoutMs = 30000;

    // One open search: its token (the user pointer the device layer hands back) and the row
    // its records go to.
    struct RecSearchContext
    {
        quint64 token = 0;
        int wndIndex = 0;
    };

    explicit Widget_Playback_Fisheye(QWidget *parent = nullptr, qint64 faceMode = 0);
    ~Widget_Playback_Fisheye() override;

    // Searches the channel's records of [begin, end] (at least 30 s) and plays them once the
    // list is complete; getRecSuccess tells the outcome, also of a search that cannot start.
    void searchRecFile(bvChannelData *channel, int wndIndex, const QDateTime &begin, const QDateTime &end);
    // The page's hand-over: the channel and its sound wish, the window's row, its range.
    void SetPBChannel(bvChannelData *channel, int wndIndex, bool soundOn);
    void SetRecordFile(const _WndInfo *info);
    void setStartRecoedInfo(const QString &begin, const QString &end, const QString &streamType, unsigned recordType);
    void setCurPlayTime(const QTime &t);
    void SetDisableLayout();
    void ResetAllRocord();
    bool getPreSound() const { return m_preSound; }
    // The pointer time when the fish-eye button led back to the page (null before).
    QTime m_restorePlayTime;

    bool isFaceMode() const { return m_faceMode != 0; }
    QDateTime searchBegin() const { return m_searchBegin; }
    QDateTime searchEnd() const { return m_searchEnd; }
    int pendingSearches() const { return int(m_searchContexts.size()); }
    bool isSearching() const { return !m_searchContexts.isEmpty(); }
    // The page's window index of the last hand-over (-1 before).
    int pageWindowIndex() const { return m_pageWndIndex; }
    void setSearchTimeout(int ms);
    int fisheyeMode() const { return m_fisheyeMode; }

    Widget_Playback_Video *video() const { return m_pVideo; }
    Widget_Playback_TimeCtrl *timeCtrl() const { return m_pTimeCtrl; }
    BvVolumeWidget *volumePopup() const { return m_volWid; }
    QWidget *sidePanel() const { return m_pSidePanel; }
    QWidget *fisheyePlace() const { return m_pFisheyePlace; }
    BvFisheyeModeWidget *picker() const { return m_pPicker; }
    SSToolButton *button(const char *objectName) const;
    // The picture each button shows now (theme name), for what a user sees.
    QString playPicture() const { return m_playPicture; }
    QString soundPicture() const { return m_soundPicture; }
    QString recordPicture() const { return m_recordPicture; }
    QString speedPicture() const { return m_speedPicture; }

    // The player's own time-bar colours and speed pictures.
    static QColor getRecordFileFillColor(int type);
    static QString speedPictureName(unsigned code);
    // Keeps a record of the day of `begin` clipped to [begin, end]'s times of day.
    static bool compareTheRecFileTime(PbRecordDetail &r, const QDateTime &begin, const QDateTime &end);

public slots:
    void setVolumeResp(int value);
    void setSoundResp(bool bOpen);
    void StopWaitForDialg();
    void playOrPause();

signals:
    void restoreRequest();
    void getRecSuccess(bool found);
    void openOrCloseSoundSig();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void customEvent(QEvent *event) override;

private:
    SSToolButton *makeButton(const char *name, int tip, const QString &picture, int iconWidth = 30);
    void setPicture(SSToolButton *b, const QString &picture, QString *shown, int kind = 6);
    void updateSpeed(unsigned code);
    void setPlayOrPauseState(bool showPause);
    void stopPlayer();
    void onSoundButton();
    void onRecordButton();
    void onFisheyeButton();
    // Page mode: the playing window takes the chosen combination and the mouse.
    void takeFisheyeMode();
    void onDayRecord(const RecSearchContext &ctx, const QByteArray &text);
    void finishSearch(bool timedOut);
    int findContext(void *user) const;

    qint64 m_faceMode = 0;
    QDateTime m_searchBegin, m_searchEnd;
    QList<RecSearchContext> m_searchContexts;
    int m_searchDoneCount = 0;
    QPointer<bvChannelData> m_channel;
    int m_fisheyeMode = 0;
    int m_pageWndIndex = -1;
    bool m_preSound = false;
    bool m_volShown = false;
    QTimer *m_pSearchTimer = nullptr;

    QWidget *m_pSidePanel = nullptr;
    QWidget *m_pFisheyePlace = nullptr;
    BvFisheyeModeWidget *m_pPicker = nullptr;
    QWidget *m_pPtzPlace = nullptr;
    Widget_Playback_Video *m_pVideo = nullptr;
    QFrame *m_pControlBar = nullptr;
    Widget_Playback_TimeCtrl *m_pTimeCtrl = nullptr;
    BvVolumeWidget *m_volWid = nullptr;
    QLabel *m_pSpeedLabel = nullptr;
    SSToolButton *m_downloadBtn = nullptr, *m_clipVideoBtn = nullptr, *m_slowBtn = nullptr, *m_playBtn = nullptr,
                 *m_pauseBtn = nullptr, *m_stopBtn = nullptr, *m_fastBtn = nullptr, *m_singleBtn = nullptr,
                 *m_pBtnPlayControl = nullptr, *m_fisheyeBtn = nullptr, *m_soundBtn = nullptr,
                 *m_captureBtn = nullptr, *m_recordBtn = nullptr, *m_zoomBtn = nullptr;
    QString m_playPicture, m_soundPicture, m_recordPicture, m_speedPicture;
};
