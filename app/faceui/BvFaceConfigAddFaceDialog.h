#pragma once
// Adds a person to a face group of one or several devices, or edits a person stored on the
// dialog's own device and copies it to others. Each checked device is looked for the group of
// the chosen name, gets it created when it lacks it, then gets the person; its row tells how far
// it got. With the table hidden the dialog serves its own device alone and ends its frame with
// the device's answer (1 saved, 0 refused).
//
// Devices are held and aimed by ID. Requests go through each device's face client (index 106);
// answers come back on its FaceConfigAddFaceDialog signal. The waiting state never blocks the
// GUI thread: it closes at the first person answer, on a failure or after 60 s.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QJsonObject>
#include <QList>
#include <QMap>

#include <functional>

class BvApplyToDeviceModel;
class BvFacePicWidget;
class BvXPComboBox;
class DeviceIteminfo;
class FaceWait;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class bvPicSelwidget;

class BvFaceConfigAddFaceDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kRequestIndex = 106;
    static constexpr int kWaitMs = 60000;

    // What the dialog asks of its surroundings; tests replace them.
    struct Seams
    {
        std::function<void(int textId)> toast;
        // A failure's toast made of several texts (a save's outcome on several devices).
        std::function<void(const QString &text)> toastText;
        // The device registry (any order: the dialog sorts by ID).
        std::function<QList<DeviceIteminfo *>()> devices;
        // Where the head picture comes from: 0 a local file, 1 a device capture, else nothing.
        std::function<int()> pictureSource;
        // The chosen local files (exactly one is taken).
        std::function<QStringList()> pickFiles;
        // The snapshots picked on the device; false when the picker was cancelled.
        std::function<bool(DeviceIteminfo *, QList<QJsonObject> &)> pickCaptures;
    };
    static Seams &seams();

    BvFaceConfigAddFaceDialog(QWidget *parent, DeviceIteminfo *device);
    ~BvFaceConfigAddFaceDialog() override;

    // 0 adds; any other value edits the person given to initDataByObj.
    int mode = -1;

    void initDataByObj(const QJsonObject &person);
    void setTablehide();
    QJsonObject getFaceObject() const { return m_lastPerson; }
    static QString GetGroupName(DeviceIteminfo *device, qint64 groupId);
    // The first group (ascending id) named as the group box shows; -1 when none is.
    qint64 IsHaveGroup(const QMap<qint64, QJsonObject> &groups) const;

    // The head picture from one local file / from device snapshots (exactly one is taken).
    void selPicByLocal(QList<QJsonObject> &list);
    bool selPicByDevCapture(QList<QJsonObject> &list);
    // Takes the picked pictures as the head picture when exactly one came.
    void takeHeadPicture(const QList<QJsonObject> &picked);

    // What the tests and the trial look at.
    BvApplyToDeviceModel *applyModel() const { return m_model; }
    QTableView *deviceTable() const { return m_pTableDev; }
    BvXPComboBox *groupBox() const { return m_pComboxGroup; }
    QLineEdit *nameField() const { return m_pLineNameEditPage; }
    QLineEdit *ageField() const { return m_pLineAgeEditPage; }
    QLineEdit *phoneField() const { return m_pLinePhoneNumEditPage; }
    QLineEdit *idCodeField() const { return m_pLineIdCodeEditPage; }
    QComboBox *sexBox() const { return m_pComboSexEditPage; }
    QCheckBox *headerCheckBox() const { return m_pHeaderChk; }
    BvFacePicWidget *headPicture() const { return m_PicWidEditPage; }
    QPushButton *saveButton() const { return m_pBtnSaveEditPage; }
    bvPicSelwidget *extraPicker() const { return m_pAddPicEditPage; }
    QList<QJsonObject> extraFaces() const { return m_extraFaces; }
    QJsonObject newPicture() const { return m_newPicture; }
    bool waiting() const;

public slots:
    void OnBtnChangeHeadClick();
    void OnBtnSaveClick();
    void stopWaitForDialg();
    void OnSearchFail();
    void FaceConfigAddFaceDialogSlot(QJsonObject reply, DeviceIteminfo *device);
    void tableItemChangedRsp(int state);
    void headerCheckBoxRsp();
    void OngetExtraFinish(const QJsonObject &data);
    void OnAddPinFinish();
    void OnDelPicFinish();

signals:
    void headerViewStateChange(int state);

private:
    void init();
    void CreateConnect();
    void listenTo(DeviceIteminfo *device);
    DeviceIteminfo *currentDevice() const;
    static DeviceIteminfo *deviceById(quint64 id);
    static void toast(int textId);
    static void toastText(const QString &text);
    void AddGroupReq(DeviceIteminfo *device);
    void AddFaceInfoReq(DeviceIteminfo *device, qint64 groupId);
    void OnAddGroupFinish(const QJsonObject &data, DeviceIteminfo *device);
    void OnFaceConfigFaceReq(const QJsonObject &data, DeviceIteminfo *device);
    void OnAddFaceFinish(int result, DeviceIteminfo *device);
    // Every device answered (or could not be asked): the wait ends and the outcome is said.
    void saveFinished();
    void showHead(const QString &base64);
    void showExtraFaces();

    bool m_tableHidden = false;
    bool m_bSaveFailed = false; // any device of the current save refused
    bool m_bSending = false;    // the save's requests are still being sent
    quint64 m_devId = 0;
    QJsonObject m_lastPerson;
    QJsonObject m_editedPerson;
    QJsonObject m_newPicture;
    QList<QJsonObject> m_extraFaces;
    // Devices whose person or group request is out: device ID to whether it modifies.
    QMap<quint64, bool> m_saving;
    FaceWait *m_wait = nullptr;
    QTimer *m_saveGuard = nullptr;  // the save's requests out: no answer in their time fails them
    BvApplyToDeviceModel *m_model = nullptr;

    QLabel *m_pLabAddGroup = nullptr;
    BvXPComboBox *m_pComboxGroup = nullptr;
    QLineEdit *m_pLineNameEditPage = nullptr;
    QComboBox *m_pComboSexEditPage = nullptr;
    QLineEdit *m_pLineAgeEditPage = nullptr;
    QLineEdit *m_pLineCountryEditPage = nullptr;
    QLineEdit *m_pLineNationalityEditPage = nullptr;
    QLineEdit *m_pLineNativePlaceEditPage = nullptr;
    QLineEdit *m_pLineIdCodeEditPage = nullptr;
    QLineEdit *m_pLineOccupationEditPage = nullptr;
    QLineEdit *m_pLinePhoneNumEditPage = nullptr;
    QLineEdit *m_pLineEmailEditPage = nullptr;
    QLineEdit *m_pLineResidenceEditPage = nullptr;
    QLineEdit *m_pLineRemarkEditPage = nullptr;
    BvFacePicWidget *m_PicWidEditPage = nullptr;
    QPushButton *m_pBtnChangeHead = nullptr;
    QLabel *m_pLabAdditionalEditPage = nullptr;
    bvPicSelwidget *m_pAddPicEditPage = nullptr;
    QLabel *m_pLabApply = nullptr;
    QTableView *m_pTableDev = nullptr;
    QCheckBox *m_pHeaderChk = nullptr;
    QPushButton *m_pBtnSaveEditPage = nullptr;
};
