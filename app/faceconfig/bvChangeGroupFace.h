#pragma once
// The member editor of one face group of one device: the group's persons 30 a page as tiles,
// and a person form (picture, texts, the devices the person is saved to). Saving sends the
// person to every checked device at once, creating the group by name where a device lacks
// it; each device's row tells what happened there. Tiles delete, move and edit persons.
//
// Browsing and deleting go to the device's HTTP API (indexes 80-84, answered through its
// sendHttpObjSigChangeGroup); saving goes through each target's face client (index 107, its
// FaceConfigImage signal). Devices are held by ID.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaObject>

class BvApplyToDeviceModel;
class bvFaceConfigWidget;
class BvPersonGrid;
class bvPicSelwidget;
class BvXPComboBox;
class DeviceIteminfo;
class FaceWait;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTableView;
class QTextEdit;
class QTimer;
class QToolButton;
class QComboBox;

class bvChangeGroupFace : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kWaitMs = 90000;
    enum Index { kSearch = 80, kByIndex = 81, kById = 82, kRemove = 83, kMove = 84, kFaceMsg = 107 };

    bvChangeGroupFace(QWidget *parent, DeviceIteminfo *device);
    ~bvChangeGroupFace() override;

    void setGroupId(qint64 id);
    void initDataByObj(const QJsonObject &face);
    // Fills the person's texts and sex from a face, nothing else.
    void selPicObjSlot(QJsonObject face);
    // Shows or hides the group row and the extra faces together.
    void setVisibleAdd(bool on);
    // The "Name" of the device's group id, empty without such a group or device.
    static QString GetGroupName(DeviceIteminfo *device, qint64 id);
    // The person's picture from a local file (checked and scaled for the device).
    void setPictureFile(const QString &path);
    // The person's picture from pictures picked on the device (exactly one is taken).
    void setDevicePictures(const QList<QJsonObject> &picked);
    QJsonObject newPicture() const { return m_newPicObj; }
    bvFaceConfigWidget *pictureTile() const { return m_PicWidEditPage; }

    // What the tests and the trial look at.
    BvPersonGrid *grid() const { return picwidget; }
    BvApplyToDeviceModel *applyModel() const { return m_pApplyModel; }
    QTableView *deviceTable() const { return m_pTableDev; }
    QScrollArea *formScroll() const { return m_formScroll; }
    QLineEdit *occupationField() const { return m_pLineOccupation; }
    QPushButton *saveButton() const { return m_pBtnSave; }
    int faceCount() const { return m_nFaceCount; }
    int pageCount() const { return m_nPageCount; }
    int currentPage() const { return m_nCurPage; }
    bool editMode() const { return m_bEditFace; }
    QJsonObject currentFace() const { return m_curFaceObj; }
    bool waiting() const;
    qint64 groupId() const { return m_nGroupId; }
    QLineEdit *nameField() const { return m_pLineName; }
    QLineEdit *ageField() const { return m_pLineAge; }
    QLineEdit *phoneField() const { return m_pLinePhone; }
    BvXPComboBox *groupBox() const { return m_pComGroup; }
    QCheckBox *checkAll() const { return m_pChkAll; }
    QToolButton *pagerButton(int which) const;  // 0 first, 1 previous, 2 next, 3 last
    QLabel *pageLabel() const { return m_pLabPage; }
    QLineEdit *pageField() const { return m_pEditPage; }
    QList<QJsonObject> selectedFaces() const { return m_listSelFaces; }
    bvPicSelwidget *extraFaces() const { return m_pAddPicEditPage; }
    QList<QJsonObject> extraFaceList() const { return m_listExtraFaces; }

public slots:
    void OnBtnSaveClick();
    void OnDeleteBtnClick();
    void OnAddBtnClick();
    void OnRefreshBtnClick();
    void OnPageBtnClick(int which);
    void DeleteFaceInfoSlot(QJsonObject face);
    void MoveToFaceInfoSlot(QJsonObject face);
    void ChangeFaceInfoSlot(QJsonObject face);
    void recHttpResp(int index, QJsonObject reply, int result);
    void FaceConfigAddFaceDialogSlot(QJsonObject reply, DeviceIteminfo *device);
    void OnSearchFail(quint64 deviceId);
    void stopWaitForDialg();
    void headerCheckBoxRsp();
    void tableItemChangedRsp(int state);
    // The picture tile's menu: a local file, or one picture picked on the device.
    void getLocalPicSLOT();
    void getRemotePicSLOT();

signals:
    void headerViewStateChange(int state);

private:
    void buildForm();
    DeviceIteminfo *device() const;
    bool post(const QString &path, const QJsonObject &data, int index);
    void getGrpAllFace();
    void getFaceDetails();
    void analyzeSearchFaces(const QJsonObject &reply, int result);
    void analyzeGetByIndex(const QJsonObject &reply, int result);
    void analyzeGetById(const QJsonObject &reply, int result);
    void analyzeRemoveFace(const QJsonObject &reply);
    void analyzeMoveToFace(const QJsonObject &reply);
    void updatePageCountRsp(int count);
    void AddPicSerach(const QList<QJsonObject> &faces, const QList<qint64> &ids);
    void chkPicObjSlot(int state, const QJsonObject &face);
    void setSelAllChkBoxStatus(int state);
    qint64 IsHaveGroup(const QMap<qint64, QJsonObject> &groups) const;
    void getSelDeviceInfoByTable(QList<DeviceIteminfo *> &devices);
    void AddGroupReq(DeviceIteminfo *device);
    void AddFaceInfoReq(DeviceIteminfo *device, qint64 groupId);
    void OnAddGroupFinish(const QJsonObject &data, DeviceIteminfo *device);
    void OnAddFaceFinish(int result, DeviceIteminfo *device);
    void fillGroupBox();
    QString targetGroupName() const;
    QJsonObject faceRecord(qint64 groupId, bool modify) const;
    void showPicture(const QByteArray &base64);
    void fillFields(const QJsonObject &face);
    // A device's save ended: it leaves the save, its rows say how, the last one closes the save.
    void finishDeviceSave(quint64 deviceId, bool ok);
    void saveFinished();
    // The extra-face strip reports an accepted add or removal: the list follows, the strip is rebuilt.
    void OnAddPicFinish();
    void OnDelPicFinish();
    void showExtraFaces();
    void requestExtraFaces();

    quint64 m_devId = 0;
    qint64 m_nGroupId = -1;
    int m_nFaceCount = 0;
    int m_nCurPage = 0;
    int m_nPageCount = 0;
    int m_nChkCount = 0;
    QList<qint64> m_listPageFaceIds;
    QList<QJsonObject> m_listGrpPagePics;
    QList<QJsonObject> m_listSelFaces;
    bool m_bEditFace = false;
    QJsonObject m_curFaceObj;
    QJsonObject m_newPicObj;
    QList<QJsonObject> m_listExtraFaces;
    // Devices whose save is under way: the device ID and whether it modifies.
    QMap<quint64, bool> m_saving;
    bool m_bSaveFailed = false;  // a device of the save under way refused it
    bool m_bSending = false;     // the save's requests are still being sent
    int m_pageRequests = 0;      // requests of the group's pages and changes still out
    bool m_bKeepPage = false;    // the next search reads the group shown again
    bool m_bRefillForm = false;  // the next page fills the form with the saved person
    // Per device: its client's failure signal, connected once however often Save is pressed.
    QMap<quint64, QMetaObject::Connection> m_saveFailures;
    QMetaObject::Connection m_replies;
    FaceWait *m_wait = nullptr;
    QTimer *m_saveGuard = nullptr;  // the save's requests out: no answer in their time fails them
    BvApplyToDeviceModel *m_pApplyModel = nullptr;

    BvPersonGrid *picwidget = nullptr;
    QPushButton *m_pBtnAdd = nullptr;
    QCheckBox *m_pChkAll = nullptr;
    QPushButton *m_pBtnRefresh = nullptr;
    QPushButton *m_pBtnDelete = nullptr;
    QToolButton *m_pBtnFirst = nullptr;
    QToolButton *m_pBtnPrev = nullptr;
    QToolButton *m_pBtnNext = nullptr;
    QToolButton *m_pBtnLast = nullptr;
    QLineEdit *m_pEditPage = nullptr;
    QLabel *m_pLabPage = nullptr;
    QLabel *m_labInformation = nullptr;
    QLabel *m_pLabGroup = nullptr;
    BvXPComboBox *m_pComGroup = nullptr;
    QLineEdit *m_pLineName = nullptr;
    QComboBox *m_pComboSexEditPage = nullptr;
    QLineEdit *m_pLineAge = nullptr;
    QLineEdit *m_pLineCountry = nullptr;
    QLineEdit *m_pLineNation = nullptr;
    QLineEdit *m_pLineNative = nullptr;
    QLineEdit *m_pLineIDcode = nullptr;
    QLineEdit *m_pLineOccupation = nullptr;
    QLineEdit *m_pLinePhone = nullptr;
    QLineEdit *m_pLineEmail = nullptr;
    QLineEdit *m_pLineResidence = nullptr;
    QTextEdit *m_pTextRemark = nullptr;
    bvFaceConfigWidget *m_PicWidEditPage = nullptr;
    QLabel *m_pLabAddFace = nullptr;
    bvPicSelwidget *m_pAddPicEditPage = nullptr;
    QTableView *m_pTableDev = nullptr;
    QCheckBox *m_pHeaderChkBox = nullptr;
    QPushButton *m_pBtnSave = nullptr;
    QScrollArea *m_formScroll = nullptr;  // the person form, Save below it
};
