#pragma once
// Page 17, repeat visitors: the snapped faces of one AI device's ticked channels within a period,
// grouped into visitors (by the device's match against the ticked face groups, or without groups
// by the device's similarity filter), matched against its face library, filtered by the minimum
// number of appearances, sorted, and shown 30 tiles a page; a visitor's captures in the table
// beside the face-event player.
//
// The requests form one chain, one request outstanding at a time, over the search device's face
// client (the face-parameter channel in web mode 2, else the HTTP API under index 100); the
// answers come back on the client's RepeatVisitor_rsp and are told apart by their whole MsgId.
// GUI thread only; the page never waits in a nested loop.
#include "faceui/BvRepeatVisitorsObj.h"
#include "repeatvisitors/BvRepeatVisitorsCaptureSet.h"

#include <QFrame>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class BvAttributesWidget;
class BvFaceDevBtn;
class BvFacePlaybackWidget;
class BvRepeatVisitorsDetailInfomation;
class BvRepeatVisitorsTableDelegate;
class BvRepeatVisitorsTableModel;
class BvSearchPicWidget;
class DeviceIteminfo;
class QComboBox;
class QDateTimeEdit;
class QAction;
class QKeyEvent;
class QLabel;
class QResizeEvent;
class QScrollArea;
class QCheckBox;
class QLineEdit;
class QListWidget;
class AlarmGrpWidget;
class QTreeView;
class bvTreeModelProxy;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTimer;
class QToolButton;
class SSToolButton;
class bvChannelData;

class BvRepeatVisitors : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 30;
    static constexpr int kCaptureBatch = 10000;
    static constexpr int kFeatureBatch = 5000;
    static constexpr int kLibraryBatch = 30;
    static constexpr int kRequestIndex = 100;
    // An answer of the face-parameter channel has no time-out of its own.
    static constexpr int kStallMs = 60000;
    static constexpr int kProgressMs = 250;

    explicit BvRepeatVisitors(QWidget *parent = nullptr);
    ~BvRepeatVisitors() override;

    // The ticked channels (one device's); the tree's repeat-visitor ticks by default (tests replace it).
    static std::function<QList<bvChannelData *>()> &checkedSeam();
    // The export of chosen captures' pictures: the picture export dialog, once it can be reached.
    static std::function<void(const QList<QJsonObject> &)> &exportSeam();
    // The visitor detail dialog is run through this (tests replace it): the frame's result.
    static std::function<int(BvRepeatVisitorsDetailInfomation *)> &detailRunner();

    // Inputs (the window and tests).
    void setTimeRange(const QDateTime &start, const QDateTime &end);
    void setSelectedGroups(const QList<qint64> &groupIds) { m_selGroupIds = groupIds; }
    QList<qint64> selectedGroups() const { return m_selGroupIds; }
    // The group popup's rows: row 0 is the all row, then the groups.
    QListWidget *groupChooser() const;
    AlarmGrpWidget *groupPopup() const { return m_pGroupWidget; }
    void setSortKind(int kind);
    QLineEdit *similarityEdit() const { return m_pLineSimilarity; }
    QLineEdit *intervalEdit() const { return m_pLineInterval; }
    QLineEdit *occurrencesEdit() const { return m_pLineOccurrences; }
    QLabel *pageLabel() const { return m_pLabPage; }
    QCheckBox *checkAll() const { return m_pCheckAll; }
    DeviceIteminfo *chosenDevice() const;
    QLineEdit *pageField() const { return m_pLinePage; }

    // The sort of a visitor list (kinds: 0 earliest, 1 latest, 2 fewest, 3 most appearances).
    static void Array_Sort(int kind, QList<BvRepeatVisitorsObj *> &list);
    static void SortSnapPicInfoByTime(QList<QJsonObject> &records);

    // State (tests).
    bool isSearching() const { return m_bSearching; }
    bool isGroupSearch() const { return m_bGroupSearch; }
    QList<BvRepeatVisitorsObj *> GetCurInfoLs() const;
    QList<BvRepeatVisitorsObj *> shownVisitors() const { return m_shown; }
    QList<BvRepeatVisitorsObj *> pageVisitors() const;
    int pageCount() const;
    int curPage() const { return m_nCurPage; }
    bool isDetailMode() const { return m_bDetailMode; }
    BvSearchPicWidget *detailWall() const { return m_pDetail; }
    BvSearchPicWidget *wall() const { return m_pWidPic; }
    BvFacePlaybackWidget *player() const { return m_pVideo; }
    BvRepeatVisitorsTableModel *tableModel() const { return m_pTableModel; }
    QTableView *captureTable() const { return m_pSnapInfoTable; }
    const QList<QJsonObject> &snapInfos() const { return m_snapInfos; }
    bool isTableBusy() const { return m_bPicReqBusy; }
    bool isWaitingForCaptures() const { return !m_pWaitDlg.isNull(); }
    int filterRequests() const { return m_nFilterRequests; }
    int fetchIndex() const { return m_nFetchIndex; }
    // The bytes of the filter requests written since the search began (sent or not).
    qint64 filterRequestBytes() const { return m_nFilterBytes; }

public slots:
    void OnSearchClick();
    void RepeatVisitor_rspSlot(QJsonObject obj);
    void On_Req_Failed_Slot();
    void OnOccurrencesChanged(QString str);
    void OnSortChanged(int index);
    // Writes the page into the page field and shows it (first and last, and the tests).
    void goToPage(int page);
    // First, previous, next or last page, by the button that sent the click: previous on page 1
    // and next on the last page leave the wall as it is, its ticks included.
    void OnPageBtnClick();
    // A visitor tile: its captures, 30 a request, into the table.
    bool OnPicClickRsp(QVariant key);
    void OnPlayVideo(int row);
    // A double click: the visitor's captures as tiles, 30 a page, until Exit.
    void OnPicDoubleClickReq(QVariant key);
    void OnExitClick();
    void OnDetailPicClickRsp(QVariant uuid);
    void OnFullScreenRsp();
    void OnExportClick();
    // The details of the visitor whose tile carries key (the visitor clicked last by the button).
    void OnOpenInfoPageReq(QVariant key);
    void endCaptureWait();
    // The face groups of the chosen device, to tick for a group search.
    void OnBtnGroupClick();
    // The tree's repeat-visitor ticks changed: their device is the chosen one.
    void onTreeDevice(DeviceIteminfo *device);
    void SaveSuccess(BvRepeatVisitorsObj *visitor);
    // The attribute popup, to the right of its button.
    void OnAttributeRes();
    // The select-all box follows the ticks of the current view's wall (the argument is not read).
    void setSelAllChkBoxStatus(int state);
    // The chosen device was deleted: its channels, tiles, captures and player go with it.
    void delDevByIDSlot(qulonglong deviceId);

    // Forgets the results and the chain's progress, as a new search does first (the fuzz target
    // clears its one page with it after each input).
    void clearState();

signals:
    void closeDialog();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Return or Enter, also passed on by a field such as the page field, opens the typed page.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void init(QScrollArea *scroll, QScrollArea *detailScroll);
    void CreateConnect();
    bool search_check();
    void SetPageBtn(bool inputs, bool paging);
    void setWidgetState(const QList<BvRepeatVisitorsObj *> &list, bool withNames);
    void showPage();
    void endSearch();
    bool send(const QString &path, const char *msgType, const QString &msgId, const QJsonObject &fields,
              bool versioned = false);
    // The same road for a request already written as text.
    bool sendText(const QString &path, const QByteArray &text);

    void GetGroupFaceIDs();
    void StartRepeatVisitorSearch();
    void GetSnapsUUIdByPage();
    void GetSnapedInfoByGrpMap();
    void GetSnapedFeaturesId();
    void SnapedFilter();
    void GetSnapedInfoByNoGrpMap(const QJsonArray &uuids);
    void GetFaceInfoByGrpId();
    void DelMatchedUUIds(const std::vector<QJsonValue> &uuids);
    void GetInfoByTableClick();
    void finishSearch();
    void showDetailView();

    void parseRepeatObj_GetAddedFacesId(const QJsonObject &data);
    void parseRepeatObj_SearchSnapedFacesGrp(const QJsonObject &data);
    void parseRepeatObj_SearchSnapedFaces(const QJsonObject &data);
    void parseRepeatObj_GetSnapedFaces(const QJsonObject &data);
    void parseRepeatObj_GetGrpSnapedFacesById(const QJsonObject &data);
    void parseRepeatObj_GetSnapedFeaturesId(const QJsonObject &data);
    void parseRepeatObj_FilterSnapedFaces(const QJsonObject &data);
    void parseRepeatObj_GetSnapedFacesById(const QJsonObject &data);
    void parseRepeatObj_MatchAddedFaces(const QJsonObject &data);
    void parseRepeatObj_GetAddedFacesById(const QJsonObject &data);
    void parseRepeatObj_GetInfoByTableClick(const QJsonObject &data);
    void parseRepeatObj_BackupGetSnapedFacesById(const QJsonObject &data);

    BvRepeatVisitorsObj *newVisitor();
    QList<bvChannelData *> checkedChannels() const;
    bvChannelData *getChByPicID(const QVariant &uuid) const;

    // The form.
    QDateTimeEdit *m_pDateStart = nullptr;
    QDateTimeEdit *m_pDateEnd = nullptr;
    QLineEdit *m_pLineSimilarity = nullptr;
    QLineEdit *m_pLineInterval = nullptr;
    QCheckBox *m_pCheckAll = nullptr;
    QLineEdit *m_pLineOccurrences = nullptr;
    QComboBox *m_pComboBox = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    QPushButton *m_pBtnAttributes = nullptr;
    BvAttributesWidget *m_pAttributesWidget = nullptr;
    BvFaceDevBtn *m_pDevname = nullptr;
    QLabel *m_pLabTime = nullptr;
    QLabel *m_pLabMinInterval = nullptr;
    QLabel *m_pLabSimilarity = nullptr;
    QLabel *m_pLabSort = nullptr;
    QLabel *m_pLabMinimum = nullptr;
    // Hidden; it only follows the enabling of the search inputs.
    SSToolButton *m_pBtnDownLoad = nullptr;
    QFrame *m_pVideoAndInfo = nullptr;
    QAction *m_pFilterAction = nullptr;
    BvSearchPicWidget *m_pWidPic = nullptr;
    SSToolButton *m_pBtnFirst = nullptr;
    SSToolButton *m_pBtnPrev = nullptr;
    SSToolButton *m_pBtnNext = nullptr;
    SSToolButton *m_pBtnLast = nullptr;
    QLineEdit *m_pLinePage = nullptr;
    QLabel *m_pLabPage = nullptr;
    QToolButton *m_pBtnBackup = nullptr;
    QPushButton *m_pBtnGroup = nullptr;
    AlarmGrpWidget *m_pGroupWidget = nullptr;
    QLineEdit *m_FilterEdit = nullptr;
    QTreeView *m_pDeviceTree = nullptr;
    bvTreeModelProxy *m_pTreeProxy = nullptr;
    QTableView *m_pSnapInfoTable = nullptr;
    BvFacePlaybackWidget *m_pVideo = nullptr;
    BvRepeatVisitorsTableModel *m_pTableModel = nullptr;
    BvRepeatVisitorsTableDelegate *m_pTableDelegate = nullptr;
    QTimer *m_pStallTimer = nullptr;
    QStackedWidget *m_PicWidget = nullptr;
    BvSearchPicWidget *m_pDetail = nullptr;
    SSToolButton *m_pBtnExit = nullptr;
    // The visitors found so far are shown at this pace, not after every one of them.
    QTimer *m_pProgressTimer = nullptr;

    // The search.
    QPointer<DeviceIteminfo> m_pCurDev;
    QPointer<DeviceIteminfo> m_pSearchDev;
    // The ID of the device searched: its answers take that device's groups, whatever the tree shows.
    quint64 m_nSearchDevId = 0;
    // The wait a double click opens until the visitor's captures are in.
    QPointer<class WaitingDialog> m_pWaitDlg;
    QList<qint64> m_selGroupIds;
    bool m_bGroupSearch = false;
    bool m_bSearching = false;
    int m_nFetchIndex = 0;
    int m_nFetchRemain = 0;
    // Captures asked for by the captures-by-index request that is out (0 when none is).
    int m_nFetchBatch = 0;
    QVariant m_curVisitorKey;
    QJsonArray m_snapIdArray;
    // The captures not yet placed (with their feature ids), held as the text the filter
    // requests carry: they carry them all, again and again.
    BvRepeatVisitorsCaptureSet m_snapSet;
    QMap<qint64, BvRepeatVisitorsObj *> m_visitorMap;
    QMap<qint64, BvRepeatVisitorsObj *> m_grpVisitorMap;
    QJsonArray m_groupFaceIds;
    QList<QJsonObject> m_groupFaces;
    // A similarity filter is out: it carries the whole remaining set, one request at a time, as
    // the minimum interval is counted over what one request holds.
    bool m_bFilterPending = false;
    int m_nFilterRequests = 0;
    qint64 m_nFilterBytes = 0;
    // Every visitor record of the current result, merged ones included; freed by the next search.
    std::vector<std::unique_ptr<BvRepeatVisitorsObj>> m_owned;

    // The result shown.
    QList<BvRepeatVisitorsObj *> m_shown;
    int m_nMinOccurrences = 1;
    int m_nSortKind = 3;
    int m_nCurPage = 1;
    bool m_bWithNames = false;

    // The captures of the visitor clicked last.
    QJsonArray m_selVisitorUUIds;
    int m_nTableFetchIndex = 0;
    QList<QJsonObject> m_snapInfos;
    bool m_bPicReqBusy = false;
    bool m_bDetailMode = false;
    QList<QJsonObject> m_detailPics;
    // The visitor view's paging while the detail view is open: leaving it puts them back.
    int m_nSavedPage = 1;
    int m_nSavedPageCount = 0;
    QVariant m_playPicId;
    QDateTime m_playBeginTime;
    QDateTime m_playEndTime;
};
