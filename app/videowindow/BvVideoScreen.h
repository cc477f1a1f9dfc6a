#pragma once
// The video wall of the live-view page: a grid of live windows laid out by a catalogue layout,
// paged when there are more windows than the layout shows, one window selected, one window
// maximised on demand, full screen, a right-click menu, swaps by drag and the channels opened
// from the tree, a saved view or the login device. GUI thread only; nothing here waits.
#include <QHash>
#include <QList>
#include <QMap>
#include <QVector>
#include <QPointer>
#include <QColor>
#include <QWidget>
#include <functional>

class QDialog;

#include "model/MainViewStatus.h"
#include "model/ViewChInfo.h"

class BvFaceAlarmReport;
class BvVideoScreenLayout;
class PreviewVideoFrame;
class QStackedWidget;
class QTimer;
class QAction;
class VideoControlBarManager;
class VideoWallPage;
class bvChannelData;
class bvItemData;
class bvPopMenuWidget;
class bvTreeModel;

class BvVideoScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb kWallColour = qRgb(245, 247, 248);
    static constexpr int kWindowLimit = 128;
    static constexpr int kWindowLimitSingleDevice = 64;
    // A saved view pauses before every eighth channel so that the devices are not flooded.
    static constexpr int kViewBatch = 8;
    static constexpr int kViewPauseMs = 4000;
    // Opening many windows starts the first of them at once and the others in turns of the
    // event loop of at most kStartSliceMs each: every start makes a session and its receiving
    // thread, and 64 of them back to back held the GUI thread for 30-50 ms on a busy machine.
    static constexpr int kStartsAtOnce = 16;
    static constexpr int kStartSliceMs = 4;
    // How many start at once (tests lower it to see the later turns).
    static int &startsAtOnce();

    // The page, when the wall sits in one, outlives the wall.
    explicit BvVideoScreen(QWidget *parent = nullptr, VideoWallPage *page = nullptr);
    ~BvVideoScreen() override;

    // The tree whose nodes drops and group openings name (not owned).
    void setTreeModel(bvTreeModel *model) { m_treeModel = model; }
    // The channel list of the login device in single-device mode.
    void setLoginDeviceChannels(std::function<QList<bvChannelData *>()> channels) { m_loginChannels = std::move(channels); }
    // Where refusals are shown; the message toast unless replaced (tests).
    static std::function<void(const QString &)> &toastSink();
    // The live-view right check; the current user's rights unless replaced (tests).
    static std::function<bool(bvChannelData *)> &liveViewRight();

    // Layout and pages.
    void setLayout(BvVideoScreenLayout &layout);
    int restoreLayout(int begin);
    void turnToPage(int page);
    int screenPageCount() const;
    int maxVideoIndex() const;
    void updatePageInfo();
    int windowsPerPage() const;
    int beginIndex() const { return m_nBeginIndex; }
    bool isMaximised() const { return m_pCurLayout && m_pCurLayout != m_pLayout; }
    bool isFullScreenWall() const { return m_bOnFullScreen; }
    // Some cell of this wall runs instant playback.
    bool getCurPreviewFastStatus() const;
    const QList<PreviewVideoFrame *> &frames() const { return m_videoFrames; }
    PreviewVideoFrame *selectedFrame() const { return m_pCurVideoFrame; }
    bvPopMenuWidget *contextMenu() const { return m_pMenu; }
    // The floating bar over the window under the mouse.
    VideoControlBarManager *controlBarManager() const { return m_pCtrlBarManager; }
    VideoWallPage *page() const { return m_page; }
    void SetCuriseStatus(bool running);

    // The face-alarm panel: pinned beside the windows or floating over the right edge.
    static constexpr int kFacePanelWidth = 256;
    static constexpr int kFaceEdgeBand = 10;
    BvFaceAlarmReport *faceAlarmReport() const { return m_pFaceAlarmReport; }
    void ShowOrHideFaceWidget(bool show);
    void SetFaceAlarmPos();
    // Global x of the shown panel, 0 when it is hidden.
    int getFaceAlarmWidgetxPos() const;

    // Opening and stopping.
    void openChannel(bvChannelData *ch);
    void openChannels(const QList<bvChannelData *> &chs, int widgetNum, bool bSend);
    void openGroupRequest(bvItemData *item);
    void openRootRequest(bvItemData *item);
    void openAllPreview();
    // False when the login device has no channels to open yet.
    bool openDevAllPreview(bool bdevAuto, bool first);
    void getCanPlayChs(QList<bvChannelData *> &chs, int &noRight, bool unused);
    void openChannelsForView(const QMap<bvChannelData *, qint64> &chs);
    void getOpenChAndVideoIndex(QMap<qint64, ViewChInfo> &out) const;
    bool isAllPreviewStop() const;
    // The live windows limit of this login mode and edition.
    int windowLimit() const;
    // A saved view still has channels waiting behind its pause.
    bool isViewOpening() const;
    // Windows given their channel whose streams have not been started yet.
    bool isStartPending() const;

    // The state saved at shut-down and its restore at the next start: every 600 ms until each
    // saved channel is placed (devices log in after start-up); full screen comes last. A user
    // opening or drop ends it. What is saved is the user's layout (the cells' entries, see
    // PreviewVideoFrame::layoutChannel), not what the devices let the cells show.
    static constexpr int kRestorePeriodMs = 600;
    // A waiting window's words outlast a few ticks only: a restore that ends leaves it blank.
    static constexpr int kWaitingWordsMs = 3 * kRestorePeriodMs;
    void getLastStatus(MainViewStatus &status) const;
    void restoreLayoutStatus(const MainViewStatus &status);
    bool isRestoring() const;
    // A device that emptied cells of the layout (a refused stream, a refused login) is held: no
    // tick opens its entries until its next login, so a refusal is not asked again every tick;
    // after that login its cells are placed again as soon as their channels can play.
    bool isDeviceHeld(quint64 deviceId) const { return m_heldDevices.contains(deviceId); }
    // The layout's cells that show nothing yet are placed every 600 ms (after their device's
    // next login), beside and after a restore.
    bool isPlacingWaiting() const;
    // Whether "gen/liveviewstatus" is on; the settings unless replaced (tests).
    static std::function<bool()> &restoreEnabled();

    // The stream the page chose for single-device login mode.
    static int s_pageStreamType;

public slots:
    void setSelectedVideo(PreviewVideoFrame *frame);
    void lastScreenPage();
    void nextScreenPage();
    void syncGroupTree();
    void maxmizeOrRestoreVideo(bool unused = false);
    void dofullOrRestoreScreen();
    void doSwitchVideoFrame(PreviewVideoFrame *src, PreviewVideoFrame *dst);
    void doPreviewStoped(PreviewVideoFrame *frame);
    void stopAllPreview();
    void switchStreamType(int type);
    void stopCurPreview();
    // The menu's snapshot and record of the selected window; the display scale of every window
    // with a channel (0 stretch, 1 original, 2 4:3, 3 16:9).
    void startCapture();
    // Menu entry 311: the selected window's channel in the image settings dialog.
    void openLightAndRGBSetting();

public:
    // Runs the image settings frame (tests answer it at once); empty: a modal run.
    static std::function<void(QDialog *)> imageSettingsRunner;

public slots:
    void startOrStopRecord();
    // The menu's talk of the selected window: opens it, or closes the one it holds.
    void OpenOrCloseTalk();
    void OpenFisheyeMode();
    void OnSwitchVideoScale(int index);
    void setHideOrShowRecordLogo(bool hide);
    void doRestorePreview();
    void AdjustFaceLayout(int Status);

private slots:
    void onCellChannelSet(PreviewVideoFrame *frame);
    void holdDevice(PreviewVideoFrame *frame, bvChannelData *channel);
    void placeWaiting();

signals:
    void curVideoStatusChanged(PreviewVideoFrame *frame);
    void updatePageInfoRequest(int page, int pageCount);
    void syncGroupTreeRequest(QModelIndex index);
    void syncChannelReq(int chNo);
    void ChangeScreenLayoutRequest(int chCount);
    void changeCurLayoutIndex(int index);
    void updateStreamBtnStatusReq(bool bLayoutOne);
    void UpdataStrip(bool bIcon);
    void updateDevStalkStatus();
    void updata4kStreamType();
    void sendHideFinished();
    void RestoreSwitchScaleScreen();
    void stopAllPreviewClicked();
    void ActivatePreview();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The wall's own colour shows between the windows whatever the theme gives every widget,
    // so each window of a layout, an empty one too, stands out by its frame.
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    enum class WallFrame { ForGrid, ForOpening };
    PreviewVideoFrame *createFrame(WallFrame kind);
    bool isVisibleFrame(const PreviewVideoFrame *frame) const;
    int pageOf(const PreviewVideoFrame *frame) const;
    void selectFirstOfPageWhenNeeded();
    bool showsOnThisWall(bvChannelData *ch) const;
    int streamForOpening(bvChannelData *ch) const;
    static int treeModeStream(bvChannelData *ch);
    // Opens the online channels the user may see and reports the others in one toast.
    void openSorted(const QList<bvChannelData *> &chs);
    bool singleDeviceMode() const;
    bool tarvo() const;
    bool canLiveView(bvChannelData *ch) const;
    void reportRefusals(const QList<bvChannelData *> &noRight, const QList<bvChannelData *> &offline);
    PreviewVideoFrame *visibleFrameAt(const QPoint &wallPos) const;
    void openNextOfView();
    void dropViewOpening();
    // Gives the window its channel now and starts its stream in the next slice of starts.
    void assignAndQueueStart(PreviewVideoFrame *frame, bvChannelData *ch);
    // The starts of an opening call: the first startsAtOnce() now, the rest later.
    void startQueued();
    // Starts at least `atLeast` queued windows, then more until `sliceMs` have passed, and
    // leaves the rest to the next turn of the event loop.
    void startSome(int atLeast, int sliceMs);
    void onLogoTimer();
    // 1 when the entry is settled (placed, skipped or gone), 0 when it must wait.
    int restoreChannelStatus(const StreamStatus &entry);
    // The entry's channel still exists with its device and its window fits the wall.
    bool restoreEntryUsable(const StreamStatus &entry) const;
    // The restore stops and the layout forgets what it had not placed yet (a user's opening
    // ends it: those cells stay closed).
    void endRestore();
    // The user changed the selection, the page, maximise (or full screen) during a restore.
    void noteUserCommand(bool fullScreen = false);
    // The cell of the layout that holds the entry's channel, when it still does.
    PreviewVideoFrame *layoutFrameOf(const bvChannelData *ch) const;
    void attachRestoreEntries();
    // Puts the entry's channel into its cell as the wall's own doing (not a user's opening).
    void placeEntry(PreviewVideoFrame *frame, bvChannelData *ch, bool soundOn);
    void releaseDevice(quint64 deviceId);
    void buildMenu();
    // Full screen, face alarms in use and the cursor in the band at the right edge: the panel
    // is shown and pinned.
    void showFacePanelAtEdge(const QPoint &globalPos);
    // The record entry's text and icon and the snapshot and record entries' state for the
    // window the menu opens on.
    void updateMenuForTarget(PreviewVideoFrame *target);

    QList<PreviewVideoFrame *> m_videoFrames;
    PreviewVideoFrame *m_pCurVideoFrame = nullptr;
    BvVideoScreenLayout *m_pLayout = nullptr;
    BvVideoScreenLayout *m_pCurLayout = nullptr;
    BvVideoScreenLayout *m_pOneLayout = nullptr;
    int m_nBeginIndex = 0;
    bool m_bOnFullScreen = false;
    QPointer<QStackedWidget> m_pStackedParent;
    bvPopMenuWidget *m_pMenu = nullptr;
    VideoControlBarManager *m_pCtrlBarManager = nullptr;
    VideoWallPage *m_page = nullptr;
    QList<QAction *> m_actions;
    // The window the right-click menu was opened on; its Stop acts on it.
    QPointer<PreviewVideoFrame> m_pMenuTarget;
    MainViewStatus m_lastStatus;
    QVector<bool> m_entryAttached; // per entry of m_lastStatus: given to its window yet
    QVector<bool> m_entrySettled;  // per entry of m_lastStatus: placed, or dropped, for good
    // What a restore applies once: the saved page (at its first visible tick), the maximised
    // window (once it shows its channel), full screen (at its end). A user's own change of the
    // page, maximise, full screen or selection meanwhile wins.
    bool m_bRestoreViewApplied = false;
    bool m_bRestoreEnlargePending = false;
    bool m_bRestoreFullPending = false;
    bool m_bUserSelected = false;
    bool m_bRestoreActing = false;  // the restore's own changes, not the user's
    BvFaceAlarmReport *m_pFaceAlarmReport = nullptr;
    QTimer *m_pRestoreTimer = nullptr;
    QTimer *m_pPlaceTimer = nullptr;
    bool m_bPlacing = false;
    // Held devices and the watch on each one's next login.
    QHash<quint64, QMetaObject::Connection> m_heldDevices;
    QTimer *m_pLogoTimer = nullptr;
    int m_nLogoIndex = 0;
    bool m_bHideRecordLogo = false;
    bvTreeModel *m_treeModel = nullptr;
    std::function<QList<bvChannelData *>()> m_loginChannels;

    // A saved view being opened in batches: what is left and its pause timer.
    QList<QPair<QPointer<bvChannelData>, qint64>> m_viewQueue;
    int m_viewOpened = 0;
    QTimer *m_pViewTimer = nullptr;
    // Windows whose streams start in slices, with the channel each was given.
    QList<QPair<QPointer<PreviewVideoFrame>, QPointer<bvChannelData>>> m_startQueue;
    bool m_startScheduled = false;
};
