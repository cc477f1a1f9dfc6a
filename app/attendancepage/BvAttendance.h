#pragma once
// The attendance page: the matched snapshots of chosen persons on one AI device over up to 31
// days, asked for in pages of 200, shown as the statistics table of persons by days and, for the
// clicked person, on the zoomable time line; the table exports as a spreadsheet.
#include "attendance/BvAttendanceObj.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

struct BvAttendanceDetailObj;
class BvAttendanceTableModel;
class BvAttendanceScroll;
class BvAttendanceTimeLine;
class BvFacePlaybackWidget;
class bvChannelData;
class DeviceIteminfo;
class FaceOperateObj;
class FaceOption;
class QKeyEvent;
class QLineEdit;
class QListWidgetItem;
class QPushButton;
class QTableView;
class WaitingDialog;

class BvAttendance : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRequestIndex = 101;
    static constexpr int kPageSize = 200;
    static constexpr int kWaitMs = 60000;

    explicit BvAttendance(QWidget *parent = nullptr);
    ~BvAttendance() override;

    // The statistics model shown (the process-wide one unless a test gives its own).
    void setModel(BvAttendanceTableModel *m);
    BvAttendanceTableModel *model() const { return m_model; }
    void setDevice(DeviceIteminfo *dev);
    DeviceIteminfo *device() const { return m_device; }
    // The added-face records checked in the picture strip, and the channels checked in the tree.
    // Shows the records as the strip's tiles; the search takes the checked ones.
    void setChosenPersons(const QList<QJsonObject> &persons);
    // Loads the persons of whole face groups into the strip, 12 a page.
    void loadGroupFaces(const QList<qint64> &groupIds);
    void GetFaceInfoByPage(int page);
    void parseAttendanceObj_GetAddedFacesId(const QJsonObject &data);
    void parseAttendanceObj_GetAddedFacesById(const QJsonObject &data);
    int groupPageCount() const { return (m_groupFaceIds.size() + kTilesPerPage - 1) / kTilesPerPage; }
    const QList<qint64> &groupFaceIds() const { return m_groupFaceIds; }
    class bvAttendanceCompareWidget *strip() const { return m_pComparePic; }
    static constexpr int kTilesPerPage = 12;
    void setCheckedChannels(const QList<bvChannelData *> &channels) { m_channels = channels; }

    // Persons: by whole face groups (the popup) or one by one (the person picker), 12 a page.
    bool groupMode() const { return m_groupMode; }
    void JudgeGroupOrPerson();
    void openGroup();
    void openPerson();
    void showGroup(QList<QListWidgetItem *> items);
    void ShowPersonPicByPage();
    void OnPageBtnClick();
    void setSelAllChkBoxStatus(int);
    void OnDelBtnClick();
    // The modal run of the person picker; tests replace it (the result: the frame's).
    static std::function<int(class SelAttendancePicDialog *)> &pickerRunner();
    const QList<QJsonObject> &pickedPersons() const { return m_picked; }
    class AlarmGrpWidget *groupPopup() const { return m_groupPopup; }

    // The tree's report of a changed attendance check: the device whose channels it concerns.
    void OnUpdataAttendance(DeviceIteminfo *device);
    void SearchFilter();
    void openTimeConfig();
    void OnBtnRefreshClick();
    void OnupdateGroup();
    // Shows the table's columns 0 to n + 6 (n dates) and hides the later ones.
    void SetWidth(int n);
    void OnSearchFail();
    void clearState();
    void pageBtnShow(bool show);
    class BvAttendanceTableDelegate *tableDelegate() const { return m_tableDelegate; }
    class SSToolButton *m_pBtnConfig = nullptr;
    void OnupdateAlarmGrpReq(quint64 deviceId);
    class BvTreeView *treeView() const { return m_treeView; }
    class bvTreeModelProxy *treeProxy() const { return m_proxy; }
    class BvFaceDevBtn *deviceButton() const { return m_pWidDevName; }
    QTime onDuty() const { return m_onDuty; }
    QTime offDuty() const { return m_offDuty; }
    QLineEdit *m_FilterEdit = nullptr;
    class QTimeEdit *OnTime = nullptr;
    class QTimeEdit *OffTime = nullptr;
    QPushButton *m_pBtnRefresh = nullptr;
    class QComboBox *m_pComBoxGroup = nullptr;
    QPushButton *m_pBtnSelGroup = nullptr;
    QPushButton *m_pBtnPopUpTime = nullptr;
    class QCheckBox *m_pCheckAll = nullptr;
    class SSToolButton *m_pBtnDeleteSel = nullptr;
    class SSToolButton *m_pBtnFirst = nullptr;
    class SSToolButton *m_pBtnPrev = nullptr;
    class SSToolButton *m_pBtnNext = nullptr;
    class SSToolButton *m_pBtnLast = nullptr;
    QLineEdit *m_pLinePage = nullptr;
    class QLabel *m_pLabPage = nullptr;

    // Prepares the model (persons, dates, rest days, duty times) and runs the search.
    void OnBtnSearchClick();
    // The checks before a search; the first that fails says so.
    bool search_check();
    void OnAttendanceSearchReq();
    void GetAttendanceSnapsByPage();
    void parseAttendanceObj_SearchSnapedFaces(const QJsonObject &data);
    void parseAttendanceObj_GetSnapedFaces(const QJsonObject &data);
    void OnSearchOk();
    void OnBtnExportClick();
    bool exportTo(const QString &path) const;
    static std::function<QString()> &saveFileSeam();

    bool isWaiting() const { return !m_wait.isNull(); }
    int remainingCount() const { return m_remaining; }
    int receivedCount() const { return m_received; }
    const QList<QJsonObject> &snapshots() const { return m_snapshots; }

    FaceOption *dateFilter() const { return m_option; }
    BvAttendanceTimeLine *timeLine() const { return m_timeLine; }
    BvAttendanceScroll *chart() const { return m_pChart; }
    QTableView *table() const { return m_table; }
    BvFacePlaybackWidget *player() const { return m_pVideo; }

    // Playback of a capture in the page's player; the player checks the channel's playback right.
    void OnTableClicked(const QModelIndex &index);
    void OnReadyPlay(BvAttendanceObj::HumanType capture);
    void OnFullScreenRsp();
    bvChannelData *getChByPicID(const QVariant &picId) const;
    // A capture of the detail window, played in this page's player while the window stays open.
    void playVideo(const BvAttendanceDetailObj &row);
    // The detail window of a row's person, run modally; runner() replaces the modal run in tests.
    void openDetail(int row);
    void OntempTimerOut();
    static std::function<void(class BvAttendanceDetail *)> &detailRunner();
    QDateTime playBegin() const { return m_playBegin; }
    QDateTime playEnd() const { return m_playEnd; }
    QLineEdit *m_pEditSimilarity = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    QPushButton *m_pBtnExport = nullptr;

public slots:
    void Attendance_rspSlot(QJsonObject reply);
    void On_Req_Failed_Slot();
    void startWaitForDialg(QWidget *parent);
    void stopWaitForDialg();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void loadCurrentPage();
    int pageCount() const;
    void send(const QString &path, const QJsonObject &request);

    BvAttendanceTableModel *m_model = nullptr;
    DeviceIteminfo *m_device = nullptr;  // not owned; forgotten when it goes
    QMetaObject::Connection m_deviceGone;
    QPointer<FaceOperateObj> m_client;
    QList<QJsonObject> m_chosen;
    QList<qint64> m_groupFaceIds;
    bool m_groupMode = true;
    QTime m_onDuty = QTime(8, 30);
    QTime m_offDuty = QTime(17, 30);
    class BvTreeView *m_treeView = nullptr;
    class BvAttendanceTableDelegate *m_tableDelegate = nullptr;
    class bvTreeModelProxy *m_proxy = nullptr;
    class BvFaceDevBtn *m_pWidDevName = nullptr;
    class QHBoxLayout *m_deviceRow = nullptr;
    QMetaObject::Connection m_treeConnection;
    QList<QJsonObject> m_picked;
    QList<QListWidgetItem *> m_savedPopupItems;
    class AlarmGrpWidget *m_groupPopup = nullptr;
    class bvAttendanceCompareWidget *m_pComparePic = nullptr;
    QList<bvChannelData *> m_channels;  // the tree's, not owned
    QList<QJsonObject> m_snapshots;
    int m_remaining = 0;
    int m_received = 0;
    QPointer<WaitingDialog> m_wait;
    QTimer m_waitTimer;
    QTimer m_unblockTimer;
    FaceOption *m_option = nullptr;
    QTableView *m_table = nullptr;
    BvAttendanceScroll *m_pChart = nullptr;
    BvAttendanceTimeLine *m_timeLine = nullptr;  // the chart's
    BvFacePlaybackWidget *m_pVideo = nullptr;
    QVariant m_playPicId = -1;
    QDateTime m_playBegin;
    QDateTime m_playEnd;
};
