#pragma once
// Page 16, the attendance scene of one AI device: the device chooser with its state, a clock, the
// counts of the chosen face groups, live video of the chosen channels, a bar per group and a paged
// grid of the persons captured today with their first and last capture.
//
// A pass fills the page: the face ids of each chosen group (one request after the other), today's
// snapped faces, the pages of snaps, the names and pictures of the matched persons, then the cards.
// Every step is started by the previous reply; all replies come through the device's face client
// (Attendance_Req) and are told apart by MsgId. Live recognitions of the device update a shown
// person at once and queue unknown ones for a fetch every 5 s.
#include "attendancescene/bvAttendanceCards.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTime>
#include <QWidget>

#include <functional>

class BvAttendanceObj;
class BvEquipmentModel;
#include "devices/DeviceIteminfo.h"
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class bvAISceneScreen;
class bvAISceneWidgetShow;
class bvAttendanceConfigTable;
class bvChannelData;
class bvSelectDeviceLabel;
class bvTreeModel;

class bvAISceneAttendance : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFacePage = 50;
    static constexpr int kSnapPage = 50;
    static constexpr int kPendingFetchMs = 5000;
    static constexpr int kRequestIndex = 101;
    // A device's counts are read before anything is kept for them.
    static constexpr int kSnapLimit = 100000;

    // registry, tree, store: the device registry, the channel tree and the attendance rules
    // (each may be null: no devices, no channels, no duty times).
    explicit bvAISceneAttendance(QWidget *parent = nullptr, BvEquipmentModel *registry = nullptr,
                                 bvTreeModel *tree = nullptr, bvAttendanceConfigTable *store = nullptr);
    ~bvAISceneAttendance() override;

    Q_INVOKABLE void setDisplaybar(bool show);
    void setcurGroupChannel(quint64 deviceId);
    void setCurCommuteTime();
    void setcurGroupdata();
    void saveDeviceInfo();
    // Forgets what the device's answers brought (persons, captures, counts, pages, groups) and
    // shows the page as before the first answer; the chosen device, channels and groups stay.
    void forgetAnswers();
    static bool caseInsensitiveLessThan(AttendancePicInfo *a, AttendancePicInfo *b);
    // Runs a chooser in its frame and gives its result (0: OK); replaceable (tests), the default
    // is the modal frame.
    static std::function<int(QWidget *content, const QString &title)> &chooserSeam();
    // The channel and group choosers of the scene (the buttons beside the screen and the bar).
    void chooseChannels();
    void chooseGroups();
    const QList<bvChannelData *> &channels() const { return m_listChannel; }

    // What the page holds (tests and the shell's page glue).
    DeviceIteminfo *currentDevice() const { return m_pCurDevice; }
    const QList<AttendancePicInfo *> &persons() const { return m_listPerson; }
    const QList<AttendanceStruct *> &groups() const { return m_listGroup; }
    const QList<int> &groupIds() const { return m_listGroupId; }
    const QList<qint64> &pendingFaceIds() const { return m_listPendingFaceId; }
    bool isFaceTimerActive() const;
    int pageSize() const { return m_nPageSize; }
    int pageCount() const { return m_nPageCount; }
    bvAISceneWidgetShow *groupGrid() const { return m_pWidGroup; }
    bvAISceneWidgetShow *personGrid() const { return m_pWidFaceShow; }
    bvAIsceneAttendancedata *allGroupsBar() const { return m_pWidAllGroupdata; }
    bvSelectDeviceLabel *deviceLabel() const { return m_pLabCustomName; }
    QLabel *statusLabel() const { return m_pLabStatus; }
    QLineEdit *pageEdit() const { return m_pEditPage_2; }
    QLabel *pageLabel() const { return m_pLabPage_2; }
    QTimer *faceTimer() const { return m_pFaceTimer; }

signals:
    void toSetupWidget(DeviceIteminfo *dev);
    void toSearchWidget(DeviceIteminfo *dev);

public slots:
    void windowBaseMoveRes();
    void curDeviceattendanceChange(QJsonObject obj);
    void curDeviceChange(DeviceIteminfo *dev);
    void OnAttendanceGroupPicAdd();
    void switchScreenLayout1();
    void switchScreenLayout4();
    void Attendance_rspSlot(QJsonObject obj);
    void onPrveClicked();
    void onNextClicked();
    void onDataPrveClicked();
    void onDataNextClicked();
    void onSearchClicked();
    void onSetupClicked();
    void onRefreshClicked();
    void setCurDeviceStatus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void init();
    void CreateConnect();
    void tick();
    void onFaceTimer();
    bool send(const QString &type, const QString &path, QJsonObject data);
    void parseAttendanceObj_GetAddedFacesId(const QJsonObject &data);
    void parseAttendanceObj_SearchSnapedFaces(const QJsonObject &data);
    void parseAttendanceObj_GetSnapedFaces(const QJsonObject &data);
    void parseAttendanceObj_GetAddedFacesById(const QJsonObject &data);
    void parseAttendanceObj_NewGetAddedFacesById(const QJsonObject &data);
    void OnAttendanceSearchReq();
    void GetAttendanceSnapsByPage();
    void GetFaceInfoByPage();
    void GetFaceInfoById(const QList<qint64> &ids);
    void setPicInfo(const QJsonArray &snaps);
    void OnSearchOk();
    void showPersons(int first);
    void showGroups();
    void clearPersons();
    void clearAttendance();
    void offlineView();
    bool loggedIn() const;
    // The shown device, logged in; else says which is missing.
    bool deviceUsable() const;
    QList<bvChannelData *> deviceChannels() const;
    QList<qint64> offeredGroupIds() const;
    void setLayoutIcons();

    bool m_bFourScreen = true;
    int m_nPageCount = 0;
    int m_nGroupPage = 0;
    int m_nPageSize = 6;
    int m_nGroupPageSize = 4;
    int m_nFacePage = 0;
    int m_nFacePageCount = 0;
    QTime m_OnDutyTime;
    QTime m_OffDutyTime;
    int m_nSnapCount = 0;
    int m_nSnapFetched = 0;
    QList<qint64> m_listPendingFaceId;
    qint64 m_nCurGroupId = 0;
    QMap<qint64, QJsonArray> m_mapGroupFaceIds;
    QList<int> m_listGroupId;
    QList<bvChannelData *> m_listChannel;
    QJsonArray m_arrFaceIds;
    QList<QJsonObject> m_listFaceInfo;
    QJsonArray m_arrMatchedFaceIds;
    QMap<qint64, BvAttendanceObj *> m_mapAttendance;
    QMap<qint64, AttendanceStruct *> m_mapGroup;
    QList<AttendanceStruct *> m_listGroup;
    QList<AttendancePicInfo *> m_listPerson;
    QPointer<DeviceIteminfo> m_pCurDevice;
    bool m_bDeviceShown = false;

    BvEquipmentModel *m_registry = nullptr;
    bvTreeModel *m_tree = nullptr;
    bvAttendanceConfigTable *m_store = nullptr;

    QTimer *m_pClockTimer = nullptr;
    QTimer *m_pFaceTimer = nullptr;
    QWidget *widget = nullptr;
    QWidget *widget_2 = nullptr;
    QWidget *widget_3 = nullptr;
    bvSelectDeviceLabel *m_pLabCustomName = nullptr;
    QLabel *m_pLabStatus = nullptr;
    QPushButton *m_pBtnRefresh = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    QPushButton *m_pBtnSetup = nullptr;
    QLabel *m_pLabTime = nullptr;
    QLabel *m_pLabDate = nullptr;
    QLabel *m_pLabWeek = nullptr;
    bvAIsceneAttendancedata *m_pWidAllGroupdata = nullptr;
    bvAISceneScreen *m_pWidPreview = nullptr;
    QPushButton *m_pBtnRayout1 = nullptr;
    QPushButton *m_pBtnRayout4 = nullptr;
    QPushButton *m_pBtnSelectChn = nullptr;
    bvAISceneWidgetShow *m_pWidGroup = nullptr;
    QToolButton *m_pBtnPrve_3 = nullptr;
    QToolButton *m_pBtnNext_3 = nullptr;
    QPushButton *m_pBtnSelectGro = nullptr;
    bvAISceneWidgetShow *m_pWidFaceShow = nullptr;
    QToolButton *m_pBtnPrve_2 = nullptr;
    QLineEdit *m_pEditPage_2 = nullptr;
    QLabel *m_pLabPage_2 = nullptr;
    QToolButton *m_pBtnNext_2 = nullptr;
};
