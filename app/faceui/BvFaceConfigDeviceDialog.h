#pragma once
// Deletes a set of persons from the face libraries of several devices at once: every device with
// face operations is a row (the opener's device checked); OK sends one removal to each checked
// device that is logged in, and each row tells how far its device got: "Deleting...", then
// "Delete complete" or a failure (a refusal, a failed request or nothing sent), never complete
// for a device that refused. Devices are aimed by ID.
//
// Requests go over each device's road through its face client (index 105, MsgId
// "FaceConfigDeviceDialog_Config_VMS"); the answers come back by that client's
// FaceConfigFaceReq. The wait ends when every device asked has answered or failed, or after 60 s.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QSet>

#include <functional>

class BvApplyToDeviceModel;
class DeviceIteminfo;
class FaceWait;
class QCheckBox;
class QPushButton;
class QTableView;
class QTimer;

class BvFaceConfigDeviceDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kWaitMs = 60000;
    static constexpr int kRemoveIndex = 105;

    BvFaceConfigDeviceDialog(QWidget *parent, DeviceIteminfo *device);
    ~BvFaceConfigDeviceDialog() override;

    // The persons to delete, as the device listed them; set before the dialog shows.
    QList<QJsonObject> m_listFaces;

    // Toasts (tests replace them).
    static std::function<void(int textId)> &toastHook();
    // The face-capable devices in ascending ID (the registry's).
    static QList<DeviceIteminfo *> devices();
    // The removal request of these persons (pictures are not sent back: the device removes by Id).
    static QJsonObject removeRequest(const QList<QJsonObject> &faces);

    BvApplyToDeviceModel *model() const { return m_model; }
    QTableView *table() const { return m_pViewDev; }
    QPushButton *okButton() const { return m_pBtnOk; }
    QCheckBox *headerCheckBox() const { return m_pHeaderChkBox; }
    bool waiting() const;
    // What each row shows.
    QStringList results() const;

public slots:
    void OnBtnOkClick();
    void OnFaceConfigFaceReq(QJsonObject reply, QObject *device);
    void stopWaitForDialg();
    void tableItemChangedRsp(int state);
    void headerCheckBoxRsp();

signals:
    void headerViewStateChange(int state);

private:
    void finish(quint64 deviceId, bool ok);
    static void toast(int textId);

    QTableView *m_pViewDev = nullptr;
    QPushButton *m_pBtnOk = nullptr;
    QCheckBox *m_pHeaderChkBox = nullptr;
    BvApplyToDeviceModel *m_model = nullptr;
    FaceWait *m_wait = nullptr;
    QTimer *m_timer = nullptr;  // the wait's end: rows still out fail
    quint64 m_devId = 0;
    // Devices asked and not yet answered.
    QSet<quint64> m_pending;
    // Devices that already deleted the persons: a further OK does not ask them again, as a second
    // removal would only answer "not found".
    QSet<quint64> m_deleted;
    bool m_roundFailed = false;
    // Per device: its client's failure signal, connected once however often OK is pressed.
    QMap<quint64, QMetaObject::Connection> m_failures;
};
