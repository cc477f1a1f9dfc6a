#pragma once
// The device list tab: the registry's device table with its check-box header and painted row
// buttons, and what the user asks for from the tool bar and the rows: add, edit, delete one or
// the checked devices, reconnect, upgrade, show the P2P ID as a QR code, filter by address.
//
// Additions are collected as a batch (device, its own group, its channels), written to "base"
// in one job that takes row snapshots, and enter the registry and the tree only when the job
// answers. Every call of addDevices is a batch of its own, so an addition made while an earlier
// one is still being stored never mixes with it.
#include "model/bvDeviceInfos.h"

#include <QPointer>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QModelIndex>
#include <QPoint>
#include <QVector>
#include <QWidget>

class BvEquipment;
class BvEquipmentDelegate;
class BvEquipmentHeadView;
class BvEquipmentModel;
class DeviceFirstLoginFlow;
class DeviceIteminfo;
class DevicePwdRecoveryFlow;
class QAction;
class QLineEdit;
class QTableView;
class QTimer;
class QToolButton;
struct bvDeviceRecordRow;

class widget_device_table : public QWidget
{
    Q_OBJECT
public:
    explicit widget_device_table(QWidget *parent = nullptr);
    ~widget_device_table() override;

    // Enters one new device (owned from now on) into the pending batch.
    void addDeviceItem(DeviceIteminfo *device);
    // Writes the pending batch; its devices enter the registry when the job answers.
    void storePending();
    void addOnlineDevice(QList<BvEquipment *> found, QPoint centre);
    // Closes the open configuration window, if any.
    void closeRemoteWin();
    QWidget *remoteWindow() const { return m_remoteWin; }
    QPoint getCenterPos() const;

    BvEquipmentModel *registry() const { return m_model; }
    QTableView *tableView() const { return m_table; }
    QLineEdit *filterEdit() const { return m_FilterEdit; }
    QToolButton *exportButton() const { return m_pbtnExportDevice; }
    QToolButton *importButton() const { return m_pbtnImportDevice; }
    QToolButton *addButton() const { return m_pbtnAddDevice; }
    QToolButton *deleteButton() const { return m_pdeleteDevice; }
    // Pending devices not yet handed to a job, and batches still being stored.
    int pendingCount() const { return m_pending.size(); }
    int batchesInFlight() const { return m_batches.size(); }
    static quint32 nextSequence() { return s_devSeq; }

signals:
    void StartWaitForDialgRequest(int x, int y);
    void StopWaitForDialgRequest();
    void UpdataChannelTable(const QModelIndex &index);

public slots:
    void addDevice();
    void deleteSelectedInfo();
    void ModifyInfo(int row);
    void deleteInfo(int row);
    void getP2PID(int row);
    // Opens the row's device configuration window (one for every device at a time).
    void RemoteSetting(int row);
    void upgradeDevSlot(int row);
    void reconnectSlot(int row);
    void sortByColumnRes(int column);
    void SearchFilter();
    void exportDevice();
    void importDevice();
    void getFirstLoginInfo(int row);
    void recvRecoverPwdSlot(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void customEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Batch
    {
        QMap<unsigned int, bvDeviceInfos> entries;
        bool linked = false;  // its alarm linkage job was posted
    };
    void Initwindows();
    void Creatconnect();
    void devicesStored(const QVector<bvDeviceRecordRow> &records);
    void linkageDone();
    void retryDeletion();
    static void discard(bvDeviceInfos &entry);
    int confirm(int titleId, const QString &message, const QString &title = QString());

    BvEquipmentModel *m_model = nullptr;
    BvEquipmentDelegate *m_delegate = nullptr;
    BvEquipmentHeadView *m_header = nullptr;
    QLineEdit *m_FilterEdit = nullptr;
    QAction *m_searchAction = nullptr;
    QToolButton *m_pbtnExportDevice = nullptr;
    QToolButton *m_pbtnImportDevice = nullptr;
    QToolButton *m_pbtnAddDevice = nullptr;
    QToolButton *m_pdeleteDevice = nullptr;
    QTableView *m_table = nullptr;
    QTimer *m_checkTimer = nullptr;
    DeviceFirstLoginFlow *m_firstLogin = nullptr;
    DevicePwdRecoveryFlow *m_recovery = nullptr;

    QMap<unsigned int, bvDeviceInfos> m_pending;
    QList<Batch> m_batches;  // in the order they were handed to the database
    static quint32 s_devSeq;
    // The one configuration window open at a time, whatever the device.
    QPointer<QWidget> m_remoteWin;
    // The settings window of a logged-in ONVIF camera, else null.
    QWidget *openOnvifSettings(DeviceIteminfo *device);
};
