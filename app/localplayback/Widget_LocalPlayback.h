#pragma once
// Page 2, local playback: the checked channels' local recordings of a chosen day in up to 16
// windows over the shared 24-hour time bar. The calendar marks the days the three local indexes
// hold for the checked channels; Search fills each window with its channel's rows, drawn on its
// row of the bar; the play buttons act on the selected window, or on all of them. The index
// searches run on a worker thread and hand their rows over with their answer; an answer of an
// earlier search or month is dropped by its token. GUI thread only.
#include "localplayback/Widget_LocalPlayback_Video.h"
#include "localplayback/Widget_LocalPlayback_Videos.h"

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QPair>
#include <QVector>

#include <functional>

class BvCalendar;
class QAction;
class BvVideoScreenLayoutMenu;
class BvVolumeWidget;
class bvBaseLineEdit;
class bvDiskWorkThreadWrap;
class Widget_Playback_PlayControl;
class Widget_LocalPlayback_Fisheye;
class BvDelTreeView;
class BvTreeView;
class QGridLayout;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTimer;
class SSToolButton;
class WaitingDialog;
class Widget_Playback_TimeCtrl;
class bvChannelData;
class CheckComboBox;
class bvRecordTYpeWidget;
class bvTreeModelProxy;
class periodDateTimeEdit;

class Widget_LocalPlayback : public QFrame, public BvLocalIndexObject
{
    Q_OBJECT
public:
    // What the page asks of its surroundings; tests replace them.
    struct Seams
    {
        std::function<void(int textId)> toast;
        std::function<void(const QString &text)> toastText;
        std::function<bool(bvChannelData *)> playbackRight;
        std::function<QList<bvChannelData *>()> channels;
    };
    static Seams &seams();

    explicit Widget_LocalPlayback(QWidget *parent = nullptr);
    ~Widget_LocalPlayback() override;

    // The shell: a page switch stops playback; closing the main window stops and resets all.
    Q_INVOKABLE void openOrCloseVideoForPageChange(bool close);
    Q_INVOKABLE void pageVisibilityChanged(bool hidden);
    Q_INVOKABLE void stopAllPlayBack(bool resetLists);
    // The video area out in full screen comes back into the page (the main window closes).
    Q_INVOKABLE void closeVideos();

    void SetScreenLayout(int layout);
    int currentLayout() const { return m_layout; }
    Widget_LocalPlayback_Video *getPlaybackWndByIndex(int index) const;
    Widget_LocalPlayback_Video *currentWindow() const { return m_curWnd; }
    const QList<Widget_LocalPlayback_Video *> &windows() const { return m_windows; }
    bool isVideoPlaying() const;
    bool isSearching() const { return m_searching; }
    bool isMonthSearching() const { return m_monthIssued > m_monthAnswers; }
    bool syncMode() const { return m_syncMode; }
    void *syncHandle() const { return m_syncHandle; }
    static constexpr int kSyncEndEvent = 1046;

    BvCalendar *calendar() const { return m_calendar; }
    periodDateTimeEdit *periodEdit() const { return m_period; }
    Widget_Playback_TimeCtrl *timeBar() const { return m_bar; }
    Widget_LocalPlayback_Videos *videoArea() const { return m_videos; }
    QPushButton *searchButton() const { return m_btnSearch; }
    SSToolButton *button(const char *objectName) const;
    bvRecordTYpeWidget *recordTypePage() const { return m_typePage; }
    CheckComboBox *recordTypeCombo() const { return m_recordCombo; }
    BvVolumeWidget *volumePopup() const { return m_volWid; }
    bvBaseLineEdit *filterEdit() const { return m_filterEdit; }
    QAction *filterAction() const { return m_filterAction; }
    BvTreeView *treeView() const { return m_tree; }
    Widget_LocalPlayback_Fisheye *fisheyePage() const { return m_fisheye; }
    // The grid's window shown on the fish-eye page, null while the grid shows.
    Widget_LocalPlayback_Video *fisheyeSource() const { return m_fisheyeSource; }

public slots:
    void onBtnSearchClicked();
    void playOrPause();
    void stopVideo();
    void videoPlayStateChanged(bool playing);
    void playAllVideo();
    void stopAllVideo();
    void fasterVideo();
    void slowerVideo();
    void onBtnPlaySingleClicked();
    void onBtnSoundClicked();
    void setSoundResp(bool on);
    void setVolumeResp(int volume);
    void FullScreen();
    void onBtnDownloadClicked();
    // The selected window's recording on the fish-eye page, and back to the grid.
    void onBtnFisheyeClicked();
    void quitFisheyeMode();
    // A speed code 1..9 of the speed popup for the selected window, or all of them in step.
    void setVideoWndSpeed(uchar code);
    void changeFramPositionRsp(Widget_LocalPlayback_Video *a, Widget_LocalPlayback_Video *b);
    void mouseDoubleRes();
    // A tree node dropped on a window: a channel searched into it, a device's channels into the
    // idle windows; each plays once its files are in.
    void onTreeDrop(Widget_LocalPlayback_Video *w, int kind, quint64 id);
    void setSyncMode(bool on);
    void changePlayPos(const QTime &time, int wndIndex);
    void searchMonth(bvChannelData *channel, bool up);
    void onCalendarMonth();
    // The filter edit's text as a wildcard on the device tree, which then shows all it keeps.
    void SearchFilter();

protected:
    void customEvent(QEvent *event) override;

private:
    // The windows a play action reaches: every playing window in sync mode, else the selected one if it plays.
    QList<Widget_LocalPlayback_Video *> playingTargets() const;
    // The sync group's status callback (a play-library thread): only posts its end to the page.
    static void syncCallback(const char *json, void *user);
    void stopSync();
    int syncOrder(const char *mode);
    QList<bvChannelData *> chosenChannels() const;
    void searchFileByDay();
    void issueSearches(const QList<QPair<bvChannelData *, int>> &targets, const QDateTime &begin, const QDateTime &end);
    void dragSearch(const QList<QPair<bvChannelData *, int>> &targets);
    void dropChannel(bvChannelData *ch, Widget_LocalPlayback_Video *w);
    void dropDevice(quint64 groupId);
    void showNoRight();
    void dayAnswer(quint64 token, int wndIndex, const QList<BvLocalRecordFileInfo> &rows);
    void repairReport();
    void stopSearchFileByDay();
    void monthAnswer(quint64 token, quint64 channelId, quint32 days);
    void setRecordFlags(quint32 days);
    void setControlBtnEnable(bool on);
    void updateFisheyeButton();
    void setPlayOrPauseState(bool playing);
    void curIndexChangedRes(int index);
    // The popup's sound and volume carried to a window that starts playing or is selected.
    void setSoundForPlay(Widget_LocalPlayback_Video *w);
    void setSoundButtonOff();
    void showWait();
    void stopWait();
    void toast(int textId);
    bool mayPlay(bvChannelData *channel) const;
    void playVideo();
    void pauseVideo();
    void normalPlayVideo();

    QList<Widget_LocalPlayback_Video *> m_windows;
    QVector<int> m_layoutCounts;
    int m_layout = -1;
    int m_previousLayout = 0;
    int m_playState = 0;
    bool m_syncMode = false;
    void *m_syncHandle = nullptr;
    QVector<void *> m_syncMembers;
    int m_syncFaster = 6;
    int m_syncSlower = 4;
    bool m_normalMark = false;

    // Search state: answers are counted against what was issued; the repair phase ends when
    // every window given a channel has reported.
    quint64 m_dayToken = 0;
    int m_issued = 0;
    int m_answers = 0;
    int m_repairExpected = 0;
    int m_repairReports = 0;
    bool m_searching = false;
    QString m_noRight;
    quint64 m_monthToken = 0;
    int m_monthIssued = 0;
    int m_monthAnswers = 0;
    QHash<quint64, quint32> m_monthDays;

    BvTreeView *m_tree = nullptr;
    bvTreeModelProxy *m_proxy = nullptr;
    BvDelTreeView *m_delTree = nullptr;
    QTabWidget *m_tabs = nullptr;
    bvRecordTYpeWidget *m_typePage = nullptr;
    CheckComboBox *m_recordCombo = nullptr;
    QPushButton *m_othersButton = nullptr;
    static constexpr unsigned int kAllRecordTypes = 0xFFFFFFFFu;
    // Where the detail record-type page opens beside ">>".
    QPoint typePagePosition() const;
    periodDateTimeEdit *m_period = nullptr;
    BvCalendar *m_calendar = nullptr;
    QPushButton *m_btnSearch = nullptr;
    QStackedWidget *m_stack = nullptr;
    Widget_LocalPlayback_Videos *m_videos = nullptr;
    Widget_LocalPlayback_Fisheye *m_fisheye = nullptr;
    Widget_LocalPlayback_Video *m_fisheyeSource = nullptr;
    QGridLayout *m_grid = nullptr;
    Widget_Playback_TimeCtrl *m_bar = nullptr;
    QTimer *m_syncTimer = nullptr;
    static constexpr int kSearchWorkers = 4;
    QList<bvDiskWorkThreadWrap *> m_searchWorkers;
    Widget_Playback_PlayControl *m_speedPopup = nullptr;
    BvVideoScreenLayoutMenu *m_layoutMenu = nullptr;
    QPointer<WaitingDialog> m_wait;
    BvVolumeWidget *m_volWid = nullptr;
    bvBaseLineEdit *m_filterEdit = nullptr;
    QAction *m_filterAction = nullptr;
    bool m_volShown = false;  // the user opened the popup: it comes back with a playing window
};
