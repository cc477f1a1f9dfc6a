#pragma once
// A search page of the AI search window: in face mode the snapped faces of the checked channels'
// devices within a time range (optionally compared with chosen pictures), in human-and-vehicle
// mode their objects. One tab per device; each device keeps its own results, fetched as count,
// then the list of summaries, then the pictures of the page shown (30 a page).
//
// Every request goes through the device's face client (the face-parameter channel in web mode
// 2, else the HTTP API under index 99); the answers come back on the client's FaceID_Req and are
// dispatched by their whole MsgId. A chain remembers the search kind and engine it was started
// with, so that another page setting the process-wide values cannot change it.
#include "devices/DeviceIteminfo.h"

#include <QDateTime>
#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>

#include <functional>

class BvAttributesWidget;
class BvComparePicWidget;
class BvExportFacePicDlg;
class BvFileDialog;
class GroupWidget;
class BvFaceDevBtn;
class BvFacePlaybackWidget;
class BvFacePicWidget;  // face/PreViewFaceListItem.h
class BvSearchPicWidget;
class FaceOperateObj;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QTimer;
class QToolButton;
class QTreeView;
class bvChannelData;
class bvTreeModel;
class bvTreeModelProxy;

struct FacePicInfo
{
    QJsonArray allPics;
    // The summaries of the page asked for: its answer is matched against these alone.
    QList<QJsonObject> askedPics;
    QList<QJsonObject> pagePics;
    QList<QJsonObject> sentComparePics;
};

struct HVPicInfo
{
    QJsonArray allPics;
    QList<QJsonObject> askedPics;
    QList<QJsonObject> pagePics;
};

class BvFaceID : public QFrame
{
    Q_OBJECT
public:
    BvFaceID(bool bFaceID, DeviceIteminfo *dev, QWidget *parent = nullptr);
    ~BvFaceID() override;

    static constexpr int kWaitMs = 60000;
    // A search that finds nothing says so (the failure text, 1312, is for a refusal).
    static constexpr int kNothingFoundText = 1224;
    // An upload answer without a record for some pictures: "%1 of the %2" not added.
    static constexpr int kComparePicsNotAddedText = 13760;
    // The channels checked on the face (true) or human-and-vehicle page; the tree's by default,
    // replaceable (tests).
    static std::function<QList<bvChannelData *>(bool face)> &checkedSeam();
    // The devices of the channels checked on the page of `kind` (1 human and vehicle, else
    // face), each once, in the order of its first checked channel; appended to `devices`.
    void Get_AllDeviceItemInfo(QList<DeviceIteminfo *> &devices, int kind) const;
    // The device of those channels whose face client is `client`; null when none is.
    DeviceIteminfo *Get_DeviceItemInfo(FaceOperateObj *client, int kind) const;

    bool faceMode() const { return m_faceMode; }
    // Only the shown page of the window takes the device clients' answers.
    void connectSignal(bool on);
    // Tabs from the channels checked in the tree (kept in step with the tree's signals).
    void createFaceDevBtnRsp(bool face);
    void createDevBtn(const QList<DeviceIteminfo *> &devs);
    void setBtnEnable(bool on);

    // The criteria (tests and the window).
    void setTimeRange(const QDateTime &start, const QDateTime &end);
    void setSimilarity(int value);
    void setObjectKinds(bool human, bool vehicle, int detection);

    // Compare pictures: local JPEG or PNG files are read, bounded and offered to the strip.
    bool addComparePictureFiles(const QStringList &paths);
    // "+": the picture source chooser, then local files or the device-picture picker.
    void OnAddBtnClick();
    // Pictures chosen on the current device (the first checked one when it is none of them)
    // uploaded to every device of the checked channels; false when none was chosen.
    bool addDevicePictures(const QList<DeviceIteminfo *> &devices);
    // Seams for headless runs: the chooser's answer, the local-file chooser's run (the
    // project's file dialog, set up for one or more JPEG or PNG files from the desktop) and the
    // picker's chosen pictures.
    static std::function<int()> &sourceSeam();
    static std::function<void(BvFileDialog &)> &localChooserSeam();
    static std::function<QList<QJsonObject>(DeviceIteminfo *)> &devicePickSeam();

    // State (tests).
    int pageCount() const { return m_pageCount; }
    int curPage() const { return m_curPage; }
    DeviceIteminfo *currentDevice() const { return m_curDevice; }
    QList<BvFaceDevBtn *> tabs() const;
    BvSearchPicWidget *grid() const { return m_grid; }
    BvAttributesWidget *attributes() const { return m_pAttributes; }
    QCheckBox *resultsCheckAll() const { return m_pChkAllEx; }
    QLineEdit *pageEdit() const { return m_pEditPage; }
    QLabel *pageLabel() const { return m_pLabPage; }
    QLineEdit *similarityEdit() const { return m_pEditSimilarity; }
    QSlider *similaritySlider() const { return m_pSliderSimilarity; }
    QLineEdit *filterEdit() const { return m_FilterEdit; }
    QLineEdit *comparePageEdit() const { return m_pLinePage_2; }
    QComboBox *sortBox() const { return m_pSortComboBox; }
    QCheckBox *compareCheckAll() const { return m_pChkAll; }
    QToolButton *addButton() const { return m_pBtnAdd; }
    QToolButton *deleteButton() const { return m_pBtnDel; }
    QToolButton *exportButton() const { return m_pBtnBackup; }
    QDateTimeEdit *startEdit() const { return m_pDateStart; }
    // The export dialog is run through this (tests replace it); the dialog frame by default.
    static std::function<void(BvExportFacePicDlg *)> &exportRunner();
    // The group dialog is run through this (tests replace it): the dialog's result.
    static std::function<int(GroupWidget *)> &groupDialogRunner();
    int comparePageCount() const;
    int comparePage() const;
    void goToComparePage(int page);
    int comparePictureCount() const { return m_comparePics.size(); }
    BvComparePicWidget *compareStrip() const { return m_compare; }
    bool isWaiting() const { return m_wait != nullptr; }
    QString detailText() const;
    QStackedWidget *infoStacked() const { return m_pInfoStacked; }
    // The small player of the selected capture.
    BvFacePlaybackWidget *player() const { return m_pVideo; }
    FacePicInfo faceInfo(DeviceIteminfo *dev) const;
    HVPicInfo hvInfo(DeviceIteminfo *dev) const;

public slots:
    void OnSearchBtnClick();
    void OnHVSearchBtnClick();
    void OnPageBtnClick();
    void OnSortComboBoxChanged(int index);
    void On_FaceID_Req_Slot(QJsonObject obj);
    void On_Req_Failed_Slot();
    void picClickRsp(QVariant id);
    void QuickCompareRsp(QVariant id);
    // The small player's full-screen request: it stops, and the one-record player plays the
    // recording around the selected capture.
    void OnFullScreenRsp();
    void startWaitForDialg();
    void stopWaitForDialg();
    void OnAttributesClick();
    // The checked results uploaded to the current device as compare pictures and compared there
    // as soon as it has answered.
    void OnMCompareBtnClick();
    // The face groups of the checked channels' devices; the chosen groups' library faces become
    // the compare strip's pictures.
    void OnAlarmGrpClick();
    // The compare strip's current page (12 pictures), fetching the details it lacks first.
    void getPicReq();
    void ClearCompareFaceInfo();
    void Get_AllFaceId_ByGrpId(DeviceIteminfo *dev, const QList<qint64> &groupIds);
    // The checked results written as files (none checked: text 1232).
    void OnExportClick();
    void goToPage(int page);

    // The back button, for a host that slides this page in.
    void setBackVisible(bool on);
    QToolButton *backButton() const { return m_pBtnBack; }

signals:
    void removeDevBtn(QWidget *sender);
    void goBackMainWidget();

public slots:
    void SearchFilter();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Tab
    {
        BvFaceDevBtn *btn = nullptr;
        QPointer<DeviceIteminfo> dev;
        int page = 0;
    };

    void buildForm();
    // The attribute button beside the times, export beside the tabs, multi-compare and
    // select-all of the results in the results' pager row, select-all of the compare strip in
    // front of its add and delete buttons, the strip's pager under it; connected to the grid and
    // the strip.
    void buildControls(QGridLayout *times, QHBoxLayout *tabs, QHBoxLayout *compareRow, QHBoxLayout *pageRow,
                       QHBoxLayout *stripPages);
    static void setTriState(QCheckBox *box, int state);
    void OnSearchReq();
    void OnCompareReq(const QList<QJsonObject> &pics);
    void OnFillComparePicJson(const QList<QJsonObject> &pics, const QList<DeviceIteminfo *> &devices,
                              const QString &msgId, bool wait = true);
    bool send(DeviceIteminfo *dev, const QString &path, const QJsonObject &request);
    // The start of a search chain: details cleared, the kind and engine set (process-wide and
    // for this chain), channels and times checked; false (with its message) when it cannot start.
    bool startChain(int searchType, QString &start, QString &end);
    // The chain's first request to every device of the checked channels, then the wait; text
    // 1312 when no device could be reached.
    void sendToCheckedDevices(const QString &path, const char *msgType,
                              const std::function<QJsonObject(DeviceIteminfo *)> &data);
    // The two above for the page shown now.
    QList<DeviceIteminfo *> checkedDevices() const;
    int pageKind() const { return m_faceMode ? 0 : 1; }
    QList<bvChannelData *> checkedChannels(int kind) const;
    QList<bvChannelData *> checkedChannels() const { return checkedChannels(pageKind()); }
    QJsonArray channelNumbers(DeviceIteminfo *dev) const;
    Tab *selectedTab();
    Tab *tabOf(BvFaceDevBtn *btn);
    void onTabClicked(BvFaceDevBtn *btn);
    void onSwitchDevBtn(BvFaceDevBtn *btn);
    // updateTree: a tab the user closed also takes its device's channels out of the tree's
    // choice, so later searches leave that device out. selectNeighbour: a closed selected tab
    // hands the selection to its neighbour (not while the tabs are rebuilt).
    void closeTabRespond(BvFaceDevBtn *btn, bool updateTree = false, bool selectNeighbour = true);
    void clearDetails();
    bool playerBusy() const;
    // The searched channel of a result record, or null.
    bvChannelData *channelOfRecord(const QJsonObject &rec) const;
    bool timesValid(QString &start, QString &end);
    int sortChoice() const;

    // The chain of the face search.
    void parseFaceObj_SearchSnapedFaces(DeviceIteminfo *dev, const QJsonObject &data);
    void parseFaceObj_GetSnapedFaces(DeviceIteminfo *dev, const QJsonObject &data);
    void parseFaceObj_GetSnapedFacesById(DeviceIteminfo *dev, const QJsonObject &data);
    void parseFaceObj_Add_ComparePic(DeviceIteminfo *dev, const QJsonObject &data, const QString &msgId);
    void parseFaceObj_GetAddedFacesId(DeviceIteminfo *dev, const QJsonObject &data);
    void parseFaceObj_GetAddedFacesById(DeviceIteminfo *dev, const QJsonObject &data);
    void Get_FaceInfo_ByFaceId(DeviceIteminfo *dev, const QJsonArray &faceIds);
    void buildGroupControls(QGridLayout *times, QHBoxLayout *stripPages);
    void Get_PicInfo_By_Page(DeviceIteminfo *dev, int offset);
    void updatePageCountRsp(int total);
    void updatePicForPageRsp(DeviceIteminfo *dev);
    // The chain of the object search.
    void parseHVObj_SearchSnapedObjects(DeviceIteminfo *dev, const QJsonObject &data);
    void parseHVObj_GetSnapedObjects(DeviceIteminfo *dev, const QJsonObject &data);
    void parseHVObj_GetSnapedObjectsById(DeviceIteminfo *dev, const QJsonObject &data);
    void Get_HVPicInfo_By_Page(DeviceIteminfo *dev, int offset);
    // The current page of the current device again (a page switch or another order).
    void fetchCurrentPage();
    void updateHVPicForPageRsp();
    // A failed or unreadable answer: the failure text, the wait ends, and the device's results
    // from before (when known) leave the page.
    void refuse(DeviceIteminfo *dev = nullptr);
    // A list answer without a capture: kNothingFoundText, the wait ends, the device holds no
    // results.
    void foundNothing(DeviceIteminfo *dev);
    // resetPager: the page field shows 0 (the device holds nothing any more) and "/1".
    void clearResults(DeviceIteminfo *dev, bool resetPager = true);
    static QToolButton *pagingButton(const char *picture, const char *name, QWidget *parent);
    static QToolButton *iconButton(const char *picture, QWidget *parent);

    bool m_faceMode;
    QPointer<DeviceIteminfo> m_curDevice;
    bvTreeModel *m_model = nullptr;
    bvTreeModelProxy *m_proxy = nullptr;
    QList<Tab> m_tabs;
    QMap<quint64, FacePicInfo> m_facePicInfos;  // by device ID
    QMap<quint64, HVPicInfo> m_hvPicInfos;
    QMap<qint64, QJsonObject> m_comparePics;  // uploaded compare pictures by their device "Id"
    int m_pageCount = 0;
    int m_curPage = 1;
    // What the chain under way was started with.
    int m_chainSearchType = 0;
    int m_chainEngine = 0;
    QVariant m_selectedId = -1;
    QDateTime m_selStart, m_selEnd;
    int m_fullScreen = 0;
    QPointer<QWidget> m_wait;
    QTimer *m_waitTimer = nullptr;

    // The form.
    QTreeView *m_pGrpTree = nullptr;
    QLineEdit *m_FilterEdit = nullptr;
    QDateTimeEdit *m_pDateStart = nullptr;
    QDateTimeEdit *m_pDateEnd = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    BvComparePicWidget *m_compare = nullptr;
    QToolButton *m_pBtnAdd = nullptr;
    QToolButton *m_pBtnDel = nullptr;
    QSlider *m_pSliderSimilarity = nullptr;
    QLineEdit *m_pEditSimilarity = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    QRadioButton *radioLCD = nullptr;
    QRadioButton *radioPID = nullptr;
    QRadioButton *radioPD = nullptr;
    QCheckBox *m_pChkHuman = nullptr;
    QCheckBox *m_pChkVehicle = nullptr;
    QPushButton *m_pBtnSearchHV = nullptr;
    QHBoxLayout *m_pDevBtnHBox = nullptr;
    QComboBox *m_pSortComboBox = nullptr;
    BvSearchPicWidget *m_grid = nullptr;
    QToolButton *m_pBtnFirst = nullptr;
    QToolButton *m_pBtnPrev = nullptr;
    QToolButton *m_pBtnNext = nullptr;
    QToolButton *m_pBtnLast = nullptr;
    QLineEdit *m_pEditPage = nullptr;
    QLabel *m_pLabPage = nullptr;
    QStackedWidget *m_pInfoStacked = nullptr;
    QWidget *m_pFaceInfo = nullptr;
    QWidget *m_pHumanInfo = nullptr;
    QLineEdit *m_pEditDevNameEx = nullptr;
    QLineEdit *m_pEditChEx = nullptr;
    QLineEdit *m_pEditStartEx = nullptr;
    BvFacePicWidget *m_pHVPicWidget = nullptr;
    QLineEdit *m_pEditDevName = nullptr;
    QLineEdit *m_pEditCh = nullptr;
    QLineEdit *m_pEditStart = nullptr;
    QLineEdit *m_pEditSimi = nullptr;
    QLineEdit *m_pEditID = nullptr;
    QLineEdit *m_pEditType = nullptr;
    BvFacePicWidget *m_pFacePicWidget = nullptr;
    BvFacePlaybackWidget *m_pVideo = nullptr;
    QToolButton *m_pBtnBack = nullptr;
    // The attribute filter, select-all boxes and export (BvFaceID_controls.cpp).
    QPushButton *m_pBtnAttributes = nullptr;
    BvAttributesWidget *m_pAttributes = nullptr;
    QCheckBox *m_pChkAllEx = nullptr;
    QCheckBox *m_pChkAll = nullptr;
    QToolButton *m_pBtnBackup = nullptr;
    QPushButton *m_pBtnMCompare = nullptr;
    // The face-group choice and the compare strip's pages (BvFaceID_groups.cpp).
    QPushButton *m_pBtnAlarmGrp = nullptr;
    QLineEdit *m_pLinePage_2 = nullptr;
    QLabel *m_pLabPage_3 = nullptr;
    QMap<quint64, QMap<qint64, bool>> m_groupsPerDevice;  // device ID -> face-group ID -> checked
    QPointer<DeviceIteminfo> m_groupDialogDevice;
    QList<qint64> m_askedFaces;  // library faces whose details were asked last

    static int s_nUIid;
};
