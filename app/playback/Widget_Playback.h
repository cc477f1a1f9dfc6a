#pragma once
// The remote playback page in video mode. Left: the channel tree with its playback ticks (or,
// in single-device login, one box per channel of the login device), stream, record types and
// the day's period with a calendar whose marked days hold recordings. Right: up to 16 playback
// windows in the page's layouts over the 24-hour time bar, and the control bar (play, pause,
// stop, speeds 1/16-16x, single frame, reverse, sound, play all, stop all, synchronised play,
// layouts, full screen).
//
// A search runs between startWait() and stopWait(): the waiting dialog runs modally while the
// device layer's events (1004 day records, 1005 month days) arrive. Every search's user pointer
// is a token kept in the page's list of open searches; an event whose token is not (or no more)
// in that list is dropped, so a late answer never reaches a finished search. GUI thread only.
#include "videowindow/PlaybackRecords.h"
#include "videowindow/Widget_Playback_Videos.h"
#include "videowindow/Widget_Playback_Video.h"

#include <QDate>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTime>
#include <QVector>

#include <functional>

class Widget_Playback_Controlbar;
class BvVolumeWidget;
class periodDateTimeEdit;
class Widget_Playback_SearchConfig;
class BvCalendar;
class BvTreeView;
class BvVideoScreenLayoutMenu;
class QCheckBox;
class QComboBox;
class QBoxLayout;
class QRadioButton;
class BvPlaybackPictureMode;
class BvPlaybackTagList;
class QJsonObject;
class QToolButton;
class QGridLayout;
class QLabel;
class QLineEdit;
class QModelIndex;
class QMenu;
class QAction;
class QPushButton;
class QStackedWidget;
class QTimeEdit;
class QTimer;
class QToolButton;
class SSToolButton;
class QVBoxLayout;
class WaitingDialog;
class CheckComboBox;
class bvRecordTYpeWidget;
class Widget_Playback_PlayControl;
class Widget_Playback_TimeCtrl;
class Widget_Playback_Fisheye;
#include "model/bvChannelData.h"
class bvGroupData;
class bvItemData;
class bvTreeModel;
class bvTreeModelProxy;
class devBase;

class Widget_Playback : public QFrame, public BvIndexObject
{
    Q_OBJECT
public:
    static constexpr int kWaitTimeoutMs = 30000;
    static constexpr int kSyncTickMs = 1000;
    // Ticks after a synchronised start by which every member shows its own play time.
    static constexpr int kSyncJoinTicks = 5;
    static constexpr quint32 kAllTypes = 4294967295u;
    enum SearchKind { MonthSearch = 0, DaySearch = 1, DropSearch = 2 };

    // One open search: the token its events carry, its window and channel.
    struct SearchTag
    {
        quint64 token = 0;
        int window = -1;
        quint64 channelNo = 0;
        QPointer<bvChannelData> channel;
        bool ended = false;
    };

    // How the page waits for a search; tests replace the modal dialog.
    struct WaitSeam
    {
        std::function<void(Widget_Playback *)> run;   // runs the wait until stopWait()
        std::function<void(Widget_Playback *)> end;   // the wait ends
        // The checked channels, instead of the tree's or the login device's (tests).
        std::function<QList<bvChannelData *>()> channels;
        // The same for the picture and the tag tree.
        std::function<QList<bvChannelData *>()> pictureChannels;
        std::function<QList<bvChannelData *>()> tagChannels;
    };
    static WaitSeam &waitSeam();
    // Runs a download dialog's content modally in its frame; tests drive the content instead.
    static std::function<void(QWidget *content)> &downloadDialogSeam();

    explicit Widget_Playback(QWidget *parent = nullptr);
    ~Widget_Playback() override;

    // Windows and layouts.
    static int windowLimit();
    static QVector<int> layoutCounts();
    // The first layout with at least `needed` windows (4 windows when needed is 0).
    static int layoutFor(int needed);
    void SetScreenLayout(int layout);
    int currentLayout() const { return m_layout; }
    const QList<Widget_Playback_Video *> &windows() const { return m_windows; }
    Widget_Playback_Video *window(int index) const;
    Widget_Playback_Video *currentWindow() const { return m_pSelected; }
    Widget_Playback_TimeCtrl *timeBar() const { return m_pTimeBar; }
    Widget_Playback_Videos *videos() const { return m_pVideos; }

    // Smart search: one window, one channel, motion looked for in the cells drawn over its
    // picture (Widget_Playback_smart.cpp).
    void OnSmartSearch();
    // Video (0), picture (1) or tag (2) mode; the picture and tag widgets take the wall's place.
    enum Mode { VideoMode = 0, PictureMode = 1, TagMode = 2 };
    void setMode(int mode);
    int mode() const { return m_mode; }
    BvPlaybackPictureMode *pictureMode() const { return m_pPictures; }
    BvPlaybackTagList *tagList() const { return m_pTagList; }
    QRadioButton *modeButton(int mode) const { return m_pModeButtons[mode]; }
    void searchImagePlayBackbyMonth();
    // The picture and tag trees (own accounts only; null in single-device login): each ticks
    // channels in its own playback role, so the three modes keep three selections.
    BvTreeView *pictureTree() const { return m_pPicTree; }
    BvTreeView *tagTree() const { return m_pTagTree; }
    BvCalendar *pictureCalendar() const { return m_pPicCalendar; }
    QStackedWidget *treeStack() const { return m_pTreeStack; }
    QLineEdit *pictureFilter() const { return m_pPicFilter; }
    QLineEdit *videoFilter() const { return m_pVideoFilter; }
    QLineEdit *tagFilter() const { return m_pTagFilter; }
    // The magnifiers at the filters' trailing ends: each filters its tree by its field's text.
    QAction *pictureFilterAction() const { return m_pPicFilterAction; }
    QAction *videoFilterAction() const { return m_pVideoFilterAction; }
    QAction *tagFilterAction() const { return m_pTagFilterAction; }
    // Double-click on a group or device row folds or unfolds it; channel rows do nothing.
    void onImageDoubleClicked(const QModelIndex &index);
    void onTagDoubleClicked(const QModelIndex &index);
    void FilterImageOrg();
    void FilterOrg();
    void FilterTagOrg();
    // The device of the first channel ticked in the picture (tag) tree and that device's
    // ticked channels.
    QList<bvChannelData *> pictureChannels() const;
    QList<bvChannelData *> tagChannels() const;
    // The search with the drawn cells ("smarttoolbtn") or the cells cleared ("ClearToolbtn").
    void SmartSearchOperation(QObject *sender);
    Q_INVOKABLE bool isSmartSearchMode() const { return m_bSmart; }
    SSToolButton *smartSearchButton() const { return m_pBtnSmartSearch; }
    QToolButton *smartToolButton() const { return m_pSmartTool; }
    SSToolButton *clearToolButton() const { return m_pClearTool; }
    BvCalendar *calendar() const { return m_pCalendar; }
    QComboBox *streamCombo() const { return m_pStream; }
    bvRecordTYpeWidget *recordTypes() const { return m_pRecordTypes; }
    CheckComboBox *recordCombo() const { return m_pRecordCombo; }
    // The record-type mask of the next day search.
    quint32 recordMask() const;
    // The day and times of the search (null in the single-device layout, where the options panel
    // gives the times and the page's own calendar the day).
    periodDateTimeEdit *periodEdit() const { return m_pPeriod; }
    BvTreeView *tree() const { return m_pTree; }
    QList<QCheckBox *> channelBoxes() const { return m_channelBoxes; }
    QPushButton *searchButton() const { return m_pBtnSearch; }
    SSToolButton *syncButton() const { return m_pBtnSync; }
    bool isSyncMode() const { return m_bSync; }
    void *syncSession() const { return m_hSync; }
    int syncFasterStep() const { return m_syncFaster; }
    int syncSlowerStep() const { return m_syncSlower; }
    // 0 stopped (a press plays), 1 paused (a press plays at normal speed), 2 playing at normal
    // speed and 3 at another speed or backwards (a press pauses).
    int playButtonState() const { return m_playState; }
    bool isSearching() const { return m_bWaiting; }
    // The search's time-out (tests shorten it; the product keeps kWaitTimeoutMs).
    QTimer *searchTimer() const { return m_pWaitTimer; }
    int openSearches() const { return m_tags.size(); }
    QList<QDate> markedDays() const;

    // The channels the search uses: the ticked tree channels, or the login device's boxes.
    QList<bvChannelData *> checkedChannels() const;

    // Search.
    bool search(bvChannelData *channel, int window, bool wholePicture);
    void searchRecFilesByMonth(bvChannelData *channel);
    void stopWait();
    // Opens each channel in the next window that does not play: its month, its day, play.
    void openCurDevChannels(const QList<bvChannelData *> &channels);
    void searchResponseByDrag(bvChannelData *channel, Widget_Playback_Video *window);

    // Controls.
    void playVideo();
    void normalPlayVideo();
    void pauseVideo(const QString &operation);
    void stopVideo();
    void stopAll();
    void playAll();
    void fasterVideo();
    void slowerVideo();
    int setSyncSpeedOrder(bool faster);
    void onBtnPlaySingleClicked();
    void reverseVideo();
    // The speed popup's choice: the current window's speed, or one synchronised step.
    void setVideoWndSpeed(quint8 code);
    void updateSpeedIcon(quint8 code);
    int speedIconCode() const { return m_speedIcon; }
    Widget_Playback_PlayControl *speedPopup() const { return m_pSpeedPopup; }
    Widget_Playback_Controlbar *windowControlBar() const { return m_pWndCtrlBar; }
    Widget_Playback_SearchConfig *optionsPanel() const { return m_pOption; }
    // Single-device login with edition flag 2: the page's own calendar, the login device's
    // channel boxes and the options panel give the search (embedded single-choice panel, or the
    // check-box panel behind "m_pBtnSearchConfig").
    bool isCompactLayout() const { return m_bCompact; }
    QPushButton *searchConfigButton() const { return m_pBtnSearchConfig; }
    QLabel *searchConfigLabel() const { return m_pSearchConfigLab; }
    BvVolumeWidget *volumePopup() const { return m_volWid; }
    SSToolButton *soundButton() const { return m_pBtnSound; }
    SSToolButton *downloadButton() const { return m_pBtnDownload; }
    SSToolButton *clipButton() const { return m_pBtnClipVideo; }
    bool isClipMode() const { return m_clipMode; }
    SSToolButton *speedButton() const { return m_pBtnPlayControl; }
    void setSyncMode(bool on);
    bool anyPlaying() const;

    // The wall's right-click menu for the current window: play, stop, full screen, enabled by the
    // window's state and the page's mode.
    void fillContextMenu(QMenu &menu);

    // The colour of a record type on the time bar.
    static QColor getRecordFileFillColor(quint64 type);

public slots:
    // Download by file of the current window's records (Widget_Playback_download.cpp).
    void onBtnDownloadClicked();
    void downloadRecordByFile(Widget_Playback_Video *window, const QList<_recfile_info_t> &records);
    // First press: the time bar's clip range; second press: its clips downloaded by time.
    void onBtnClipVideoClicked();
    void downloadRecordByTime(const QVector<BvDownload_Cut> &clips);
    void resetVideoClipRespone();
    // Fish-eye display (Widget_Playback_fisheye.cpp): the current window handed to the
    // one-record player, and the way back at the player's time with its sound.
    void onBtnFisheyeClicked();
    void restoreFromFisheye();
    Widget_Playback_Fisheye *fisheyePlayer() const { return m_pFisheye; }
    SSToolButton *fisheyeButton() const { return m_pBtnFisheye; }
    void stopAllPlayBack(bool clearRows);
    void searchRecFilesByDay();
    void searchCalendarRecFilesByMonth();
    void searchTimeOut();
    // The calendar's day changed: its month's marks, then that day's records.
    void onCalendarDateChanged();
    void playOrPause();
    void changePlayPos(QTime time, int window);
    void curIndexChangedRes(int index);
    // The sound button: the volume popup over a playing current window, shown or hidden.
    void onBtnSoundClicked();
    void setSoundResp(bool on);
    void setVolumeResp(int volume);
    void setSoundButtonOff();
    void FullScreen();
    // The layout button: the screen-layout menu beside it; a choice there lays the wall out.
    void showLayoutMenu();
    // Folds the left panel away, or brings it back.
    void OnBtnShowOrHide();
    QToolButton *showButton() const { return m_pBtnShow; }
    QWidget *leftPanel() const { return m_pLeftPanel; }
    void layoutMenuResponse(int index);
    BvVideoScreenLayoutMenu *layoutMenu() const { return m_pLayoutMenu; }
    // The check-box options panel as a pop-up over the search-config button, shown or hidden.
    void openSearchConfig();
    void mouseDoubleRes();
    void changeFramPosition(Widget_Playback_Video *from, Widget_Playback_Video *to);
    void openDragDevResp(bvItemData *group);
    // The shell: leaving the page (hidden true) stops what plays.
    void pageVisibilityChanged(bool hidden);
    // The shell: the main window closes; a wall in full screen comes home first.
    void closeVideos();

signals:
    void updateSyncSpeed(const QString &text);
    // A window's smart-search playback started (true) or ended (false); for the status bar.
    void smartPlayBackSig(bool playing);

protected:
    void customEvent(QEvent *event) override;

private:
    // One channel's month request, counted and kept with the pending searches; false when none went out.
    bool sendMonthSearch(bvChannelData *channel);
    void CreateWidget();
    void CreateConnection();
    void buildSmartSearch(QWidget *bar, QBoxLayout *row);
    void buildModes(QBoxLayout *left, QWidget *controlBar);
    void buildModeTrees(QBoxLayout *left);
    // The search button in picture and tag mode (Widget_Playback_modes.cpp).
    void searchPicturesOrTags();
    // The refusal text of a smart search on this channel's device (0: none).
    int smartRefusal(bvChannelData *channel) const;
    // "enable_smart_search" and "smart_region" of a day search in smart-search mode.
    void addSmartFields(QJsonObject &request, bool wholePicture);
    void startWait();
    SearchTag *findTag(void *user);
    void onDayRecord(SearchTag &tag, const QByteArray &text);
    void onMonthDay(SearchTag &tag, const QByteArray &text);
    void notifyForNoAuthority();
    // The refused channels and those whose device never answered, each list with its sentence.
    QString searchFailureText(bool withRefused) const;
    void setPlayOrPauseState(bool showPause, int state);
    void showPlayingAtSpeed();
    void setControlBtnEnable(bool on);
    void syncTick();
    void stopSync();
    void endShotMode(Widget_Playback_Video *w);
    QAction *menuEntry(QMenu &menu, int text, const char *icon, const char *name);
    QPoint recordTypesPosition() const;
    void endSyncShotModes();
    void leaveClipMode();
    void reportIdleMembers();
    bool clipRangeHoldsRecords(int row) const;
    void addDevLoginChannels();
    void onTreeDrop(Widget_Playback_Video *window, int kind, quint64 id);
    void setPlaybackTick(bvChannelData *channel, bool on);
    // The channel's record days leave the calendar (those of no other channel).
    void removeMonthDays(bvChannelData *channel);
    QString streamText() const;
    devBase *syncDevice() const;

    QList<Widget_Playback_Video *> m_windows;
    Widget_Playback_TimeCtrl *m_pTimeBar = nullptr;
    Widget_Playback_Videos *m_pVideos = nullptr;
    QStackedWidget *m_pVideosStack = nullptr;
    QGridLayout *m_pGrid = nullptr;
    BvCalendar *m_pCalendar = nullptr;
    QComboBox *m_pStream = nullptr;
    periodDateTimeEdit *m_pPeriod = nullptr;
    CheckComboBox *m_pRecordCombo = nullptr;
    bvRecordTYpeWidget *m_pRecordTypes = nullptr;
    QPushButton *m_pBtnOthers = nullptr;
    BvTreeView *m_pTree = nullptr;
    bvTreeModelProxy *m_pProxy = nullptr;
    QWidget *m_pBoxesFrame = nullptr;
    QVBoxLayout *m_pBoxesLayout = nullptr;
    QList<QCheckBox *> m_channelBoxes;
    QPushButton *m_pBtnSearch = nullptr;
    QLabel *m_pSearchConfigLab = nullptr;
    QPushButton *m_pBtnSearchConfig = nullptr;
    QWidget *m_pRightArea = nullptr;
    QWidget *m_pLeftPanel = nullptr;
    QToolButton *m_pBtnShow = nullptr;
    bool m_bCompact = false;
    SSToolButton *m_pBtnDownload = nullptr;
    SSToolButton *m_pBtnClipVideo = nullptr;
    bool m_clipMode = false;
    SSToolButton *m_pBtnPlay = nullptr;
    SSToolButton *m_pBtnStop = nullptr;
    SSToolButton *m_pBtnSlower = nullptr;
    SSToolButton *m_pBtnFaster = nullptr;
    SSToolButton *m_pBtnSingle = nullptr;
    SSToolButton *m_pBtnReverse = nullptr;
    SSToolButton *m_pBtnSound = nullptr;
    SSToolButton *m_pBtnPlayAll = nullptr;
    SSToolButton *m_pBtnStopAll = nullptr;
    SSToolButton *m_pBtnSync = nullptr;
    SSToolButton *m_pBtnLayout = nullptr;
    BvVideoScreenLayoutMenu *m_pLayoutMenu = nullptr;
    SSToolButton *m_pBtnFull = nullptr;
    SSToolButton *m_pBtnPlayControl = nullptr;
    SSToolButton *m_pBtnFisheye = nullptr;
    Widget_Playback_Fisheye *m_pFisheye = nullptr;
    // The fish-eye button belongs to this page's bar (edition and login device).
    bool m_fisheyeOffered = false;
    // The windows that played at the hand-over, with their pointer times.
    QList<QPair<int, QTime>> m_fisheyeResume;
    void buildFisheye(QBoxLayout *bar);
    // The wall menu's fish-eye entry (with the player only).
    void addFisheyeAction(QMenu &menu, bool playing);
    Widget_Playback_PlayControl *m_pSpeedPopup = nullptr;
    Widget_Playback_Controlbar *m_pWndCtrlBar = nullptr;
    Widget_Playback_SearchConfig *m_pOption = nullptr;
    BvVolumeWidget *m_volWid = nullptr;
    bool m_volShown = false;
    // The record-type pop-up behind ">>" was opened by the button and not yet seen closed.
    bool m_recordTypesShown = false;
    QTimer *m_pWaitTimer = nullptr;
    QTimer *m_pSyncTimer = nullptr;
    QPointer<WaitingDialog> m_pWait;

    int m_layout = -1;
    int m_layoutBeforeSingle = -1;
    int m_searchKind = DaySearch;
    QList<SearchTag> m_tags;
    int m_answered = 0;
    int m_monthStarted = 0;
    // One pair per day with recordings per channel (device ID and channel number as its key):
    // an unticked channel takes off the marks no other channel shares.
    struct MonthDay
    {
        quint64 device = 0;
        quint64 channel = 0;
        int day = 0;
        bool operator==(const MonthDay &o) const { return device == o.device && channel == o.channel && day == o.day; }
    };
    QList<MonthDay> m_monthDays;
    QSet<QDate> m_monthMarks;
    QVector<bool> m_refused;
    bool m_bRefused = false;
    // Channel numbers whose search the time-out ended unanswered (set by searchTimeOut).
    QList<quint64> m_timedOut;
    bool m_bResult = false;
    bool m_bWaiting = false;
    QTime m_searchBegin, m_searchEnd;
    QDate m_searchDay;
    int m_nextWindow = 0;
    bool m_dayAfterMonth = false;
    Widget_Playback_Video *m_pDropWindow = nullptr;

    int m_playState = 0;
    bool m_fromNormal = false;
    bool m_bSync = false;
    void *m_hSync = nullptr;
    devBase *m_pSyncDev = nullptr;
    QList<Widget_Playback_Video *> m_syncMembers;
    bool m_syncPaused = false;
    int m_syncTicks = 0;
    int m_syncFaster = 6;
    int m_syncSlower = 4;
    int m_speedIcon = 5;

    // Picture and tag modes (Widget_Playback_modes.cpp).
    int m_mode = VideoMode;
    BvPlaybackPictureMode *m_pPictures = nullptr;
    BvPlaybackTagList *m_pTagList = nullptr;
    QRadioButton *m_pModeButtons[3] = {};
    QWidget *m_pModeControlBar = nullptr;
    QStackedWidget *m_pTreeStack = nullptr;
    BvTreeView *m_pPicTree = nullptr;
    BvTreeView *m_pTagTree = nullptr;
    bvTreeModelProxy *m_pPicProxy = nullptr;
    bvTreeModelProxy *m_pTagProxy = nullptr;
    BvCalendar *m_pPicCalendar = nullptr;
    QLineEdit *m_pPicFilter = nullptr;
    QLineEdit *m_pVideoFilter = nullptr;
    // The video tree's filter box, as the picture and tag trees have theirs.
    void addVideoFilter(QWidget *parent, QVBoxLayout *layout);
    QLineEdit *m_pTagFilter = nullptr;
    QAction *m_pPicFilterAction = nullptr;
    QAction *m_pVideoFilterAction = nullptr;
    QAction *m_pTagFilterAction = nullptr;

    // Smart search (Widget_Playback_smart.cpp).
    bool m_bSmart = false;
    int m_layoutBeforeSmart = 0;
    SSToolButton *m_pBtnSmartSearch = nullptr;
    QToolButton *m_pSmartTool = nullptr;
    SSToolButton *m_pClearTool = nullptr;
};
