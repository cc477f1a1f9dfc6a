#pragma once
// The face recognition tab of the face configuration window: a device list beside three pages,
// the recognition model of each channel (one model at a time, or the device's own choice), the
// device's face groups (add, rename, policy, enable, remove, open the member editor) and the
// face database page. Requests go to the current device's HTTP API; its answers come back by
// request index through the device's sendHttpObjSigCognition.
#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QWidget>

#include <functional>

class BvAlarmConfigBtn;
class BvFaceConfigDataBaseDelegate;
class BvFaceConfigDateBaseModel;
class BvFaceGroupsConfigModel;
class BvFaceGroupsDelegate;
class BvFaceModelConfiguration;
class DeviceIteminfo;
class FaceWait;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;
class bvChangeGroupFace;
class bvFaceConfigurationDelegate;

class bvRecognition : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWaitMs = 90000;
    enum Index { kModelGet = 78, kModelSet = 79, kGroupGet = 85, kGroupAdd = 86, kGroupModify = 87, kGroupRemove = 88 };

    explicit bvRecognition(QWidget *parent = nullptr);
    ~bvRecognition() override;

    DeviceIteminfo *currentDevice() const;
    QListWidget *deviceList() const { return m_pListGroup; }
    QStackedWidget *pages() const { return stackedWidget; }
    QTableView *modelView() const { return m_pModelView; }
    QTableView *groupView() const { return m_pFaceView; }
    QTableView *databaseView() const { return m_pDataBaseView; }
    BvFaceConfigDateBaseModel *databaseModel() const { return m_dbModel; }
    BvFaceConfigDataBaseDelegate *databaseDelegate() const { return m_dbDelegate; }
    // Backs up (mode 1) or imports into (mode 2) the database of the device of a row.
    void openDatabaseDialog(int row, int mode);
    BvFaceModelConfiguration *modelTable() const { return m_modelTable; }
    BvFaceGroupsConfigModel *groupTable() const { return m_groupModel; }
    bvFaceConfigurationDelegate *modelDelegate() const { return m_modelDelegate; }
    BvFaceGroupsDelegate *groupDelegate() const { return m_groupDelegate; }
    BvAlarmConfigBtn *autoSelect() const { return m_pBtnAutoSelect; }
    QToolButton *pageButton(int page) const;
    QPushButton *addButton() const { return m_pBtnAdd; }
    QPushButton *saveGroupsButton() const { return m_pBtnSaveGroupInfo; }
    QPushButton *saveModelsButton() const { return m_pBtnModelSave; }
    QPushButton *refreshGroupsButton() const { return m_pBtnRefresh; }
    bool waiting() const;

    // Opens the member editor of a group: the default hosts it modally; tests take it over.
    static std::function<void(bvChangeGroupFace *editor, const QString &name)> &editorHost();

public slots:
    void updataDevLogin();
    void OnSingleClicked(QListWidgetItem *item);
    void StartAddInfo();
    void OnBtnSaveClick();
    void recHttpResp(int index, QJsonObject reply, int result);
    void stopWaitForDialg();
    void GetFaceGroupsInfo();
    void AddFaceGroupforDev();
    void SaveFaceGroupInfo();
    void DeleteFaceGroupInfo(int groupId);
    void showPage(int page);
    // The face ids a backup asks for first: none, and there is nothing to back up.
    void QueryFacePicslot(QJsonObject reply);

private:
    void buildForm();
    void post(const QString &path, const QJsonObject &body, int index);
    void clearModels();
    void onModels(const QJsonObject &reply);
    void onGroups(const QJsonObject &data);
    // Loads the groups; `confirm` when the user asked for it (Refresh, or an add or removal that
    // the device took), so that only then the list says "succeeded".
    void loadGroups(bool confirm);
    void openEditor(int groupId, const QString &name);
    static void setbuttonUpdata(QWidget *button, bool selected);

    quint64 m_curDevId = 0;
    QMetaObject::Connection m_replies;
    // The device of the last backup start and its face-id answers.
    quint64 m_downloadDevId = 0;
    QMetaObject::Connection m_faceIds;
    QMetaObject::Connection m_faceIdsFailed;  // while the face-id query is out
    FaceWait *m_wait = nullptr;
    QToolButton *m_pBtnModelPage = nullptr;
    QToolButton *m_pBtnGroupPage = nullptr;
    QToolButton *m_pBtnUploadPage = nullptr;
    QListWidget *m_pListGroup = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QPushButton *m_pBtnModelSave = nullptr;
    QPushButton *m_pBtnModelRefresh = nullptr;
    QLabel *m_plabAutoSelect = nullptr;
    BvAlarmConfigBtn *m_pBtnAutoSelect = nullptr;
    QTableView *m_pModelView = nullptr;
    QPushButton *m_pBtnAdd = nullptr;
    QPushButton *m_pBtnSaveGroupInfo = nullptr;
    QPushButton *m_pBtnRefresh = nullptr;
    QTableView *m_pFaceView = nullptr;
    QTableView *m_pDataBaseView = nullptr;
    BvFaceConfigDateBaseModel *m_dbModel = nullptr;
    BvFaceConfigDataBaseDelegate *m_dbDelegate = nullptr;
    BvFaceModelConfiguration *m_modelTable = nullptr;
    BvFaceGroupsConfigModel *m_groupModel = nullptr;
    bvFaceConfigurationDelegate *m_modelDelegate = nullptr;
    BvFaceGroupsDelegate *m_groupDelegate = nullptr;
    QList<QJsonObject> m_groupRows;
    bool m_confirmGroups = false;  // the group list on its way answers the user's own action
};
