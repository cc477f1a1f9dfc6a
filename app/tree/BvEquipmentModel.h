#pragma once
// The device registry: holds every configured device object, finds them by ID, group, MAC and
// name, adds, modifies and deletes them with their side effects in a fixed order, logs them in
// at start-up (at once, or five per 500 ms tick beyond 30 devices) and out. The same object is
// the table model of the device list and runs the ONVIF online check.
//
// The methods are split into files by concern:
//   BvEquipmentModel.cpp        construction, start-up load, login, lookups, names, duplicates
//   BvEquipmentModel_edit.cpp   add, modify, delete (one and the checked), postponed deletions
//   BvEquipmentModel_table.cpp  the table face: columns, roles, header state, sort, filter
//   BvEquipmentModel_onvif.cpp  the ONVIF online check
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QRegExp>
#include <QStringList>

#include <functional>
#include <memory>

class BvEquipmentRegistryPort;
class DeviceIteminfo;
class QTcpSocket;
class QTimer;
class bvDeviceRecord;
class bvTreeModel;
class searchBase;

class BvEquipmentModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Custom roles of the device list (the first user role is 256).
    enum Role {
        LoginRole = 257,         // bool: logged in
        HasP2PRole = 258,        // bool: the device has a P2P ID
        LoginStateJsonRole = 259,  // {"m_nConnStatus", "loginlimitcount", "times"}
        UpgradeRole = 260,       // int: 0 for an IPC, else the upgrade state
        FactoryRole = 261,       // int: the vendor value
        FirstLoginRole = 262,    // bool: waits for its first password
        ConnStatusRole = 263,    // int: the login state code
        RecoverPwdRole = 264,    // bool: password recovery supported and in use
    };
    // Operation log kinds of a device change.
    enum LogManner { LogAdd = 0, LogDelete = 1, LogModify = 2 };

    explicit BvEquipmentModel(QObject *parent = nullptr);
    ~BvEquipmentModel() override;

    // What the registry asks of services that live elsewhere (operation log, alarm centre,
    // switch events, toasts, the parameter worker, the device management page); an empty hook
    // does nothing (isExecutingTask: the parameter worker is asked).
    struct Hooks
    {
        std::function<void(int manner, DeviceIteminfo *)> operationLog;
        std::function<void(DeviceIteminfo *, bool modified)> stopAlarmActions;
        std::function<void(DeviceIteminfo *)> clearSwitchEvents;
        std::function<void(DeviceIteminfo *)> removeAlarmDev;
        std::function<void(int textId)> toast;
        std::function<bool(void *sdkHandle)> isExecutingTask;
        // The online-device tab runs a search or a change of its own.
        std::function<bool()> onlineTabBusy;
        // The "oem type" entry an edition asks for (6 to 8), or -1. Which editions ask belongs
        // to the edition configuration; none of this build's editions does, so the product
        // leaves it empty and every search asks for "default".
        std::function<int()> editionOemIndex;
    };
    Hooks &hooks() { return m_hooks; }

    // ---- start-up
    // Queues the load of the stored devices; answers 1030 to the receiver.
    void InitData(QObject *receiver);
    // On the load's answer: the loaded devices enter the registry (no login).
    void InitListParam();
    // Sorts the table by the current column and order.
    void InitModel();
    void LoginAllDevice();
    // Logs out every device that holds a connection (the client closes).
    void LogoutAllDevice();
    bool isLoginTimerActive() const;
    void startLoginTimer();
    int loginTimerStarts() const { return m_loginTimerStarts; }
    Q_INVOKABLE void resetP2PNet();
    void sendDevConnectStatus(quint64 id);

    // ---- lookups
    int deviceCount() const { return m_allDevList.size(); }
    // Every device, ascending ID.
    QList<DeviceIteminfo *> devices() const { return m_devMap.values(); }
    // Every device in load and add order.
    QList<DeviceIteminfo *> allDevices() const { return m_allDevList; }
    DeviceIteminfo *getDevItemByID(quint64 id) const { return m_devMap.value(id, nullptr); }
    // The last device in list order with that group.
    DeviceIteminfo *getDevItemByGrpID(quint64 groupId) const { return m_byGroup.value(groupId, nullptr); }
    DeviceIteminfo *getDevItemByMac(const QString &mac) const;
    DeviceIteminfo *getDeviceByRow(int row) const { return m_devList.value(row, nullptr); }
    QList<DeviceIteminfo *> getSupportFaceOPDev() const;
    QList<DeviceIteminfo *> getSupportRemoteLogOPDev() const;
    bool hasDevPlaying();
    QList<DeviceIteminfo *> playingDevices() const { return m_playingDevs; }
    bool hasDevOpenFaceIDOP() const;
    bool isNoExistExecuTaskDev() const { return m_ExecuTaskDev.isEmpty(); }
    int getCurrentSortColumn() const { return m_nSortColumn; }
    int getCurrentSortOrder() const { return m_nSortOrder; }

    // ---- changes of the device list
    // Takes a device whose row exists (owned from now on); loginNow: it logs in at once.
    void addDeviceInfo(DeviceIteminfo *device, bool loginNow);
    void ModifyDeviceInfo(int row, DeviceIteminfo *device);
    int modifyDeviceSubFun(DeviceIteminfo *device);
    void deleteDeviceInfo(int row, QObject *target, DeviceIteminfo *device = nullptr);
    void deletepartInfo(QObject *target);
    // What the device table does on CompleteQueryDevInfo: a postponed single deletion, else the
    // postponed checked ones, then the table is refreshed.
    void retryPostponedDeletion(QObject *target);
    DeviceIteminfo *pendingDeletion() const { return m_pDelPendingDev; }
    QList<quint64> postponedDeletions() const { return m_ExecuTaskDev; }

    // ---- duplicates and names
    int checkDevice(const qint64 &id, const QString &name) const;
    int checkDevice(const qint64 &id, const QString &address, int port, QString &existingName) const;
    int checkP2PID(const qint64 &id, const QString &p2pId, QString &existingName) const;
    bool getDeviceAddStatus(const QString &p2pId, const QString &address, int port, int otherPort,
                            const QString &mac) const;
    QString getNewDevName(const QString &name, const QString &base);
    void InitVerifyStringList() { m_verifyNames.clear(); }
    QString VerifyDeviceNameEx(const QString &name);
    QString VerifyDeviceName(const QString &) { return QString(); }
    // The device holding a name, 1 for a name handed out, 0 for a free one.
    quint64 nameOwner(const QString &name) const { return m_nameMap.value(name, 0); }

    // ---- table face
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void SetDeviceInfo(int = 0);
    void analyseDataChange();
    void filterInputDevByIp(const QRegExp &pattern);
    bool m_bSortEnabled = true;

    // ---- ONVIF online check
    void OpenOnvifSearchTime();
    void searchOnlineDev();
    void stopOnvifSearch();
    void startOnvifSearch();
    bool isOnvifCheckOn() const { return m_bOnvifCheckOn; }
    bool isOnvifSearching() const { return !m_bSearchEnd; }
    bool isOnvifTimerActive() const;
    bool isProbing() const { return m_bProbing; }
    QList<DeviceIteminfo *> probedDevices() const { return m_probeSockets.keys(); }
    // The 30-s wait between the steps (tests shorten it).
    void setOnvifInterval(int ms);
    QString currentOemType() const;
    // One found device as the check keeps it.
    struct FoundDevice
    {
        QString ip, p2pId, mac, dns1, dns2, version, name, netmask, gateway, netMode;
        quint16 mediaPort = 0;
        quint16 webPort = 0;
        qint32 channels = 0;
        qint32 analogChannels = 0;
        quint64 devType = 0;
        int vendor = 3;
    };
    // Reads one search result; false for the end of the search (an empty or unreadable object).
    static bool readFoundDevice(const QByteArray &json, FoundDevice &out);
    // Cleans a found record and tells whether it is new (true) or a duplicate.
    bool createDevInfolist(FoundDevice &record);
    // One search answer: a new device joins the results (isNew); false for the end of the search.
    bool takeSearchResult(const QByteArray &json, bool *isNew = nullptr);
    QList<FoundDevice> searchResults() const { return m_searchDevs; }
    static quint32 s_nNullDeviceID;

signals:
    void checkStateToHeaderView(int state);
    void delDevForVMSOpReq(quint64 id);
    void devConnectStatusChange(quint64 id);
    void sendTimeout();
    void CompleteQueryDevInfo();
    void addDev(DeviceIteminfo *device);

public slots:
    void onCheckStateChange(int state);
    void UpdateNumAndDevTypeRes(DeviceIteminfo *resdev, bool update);
    // One step of the batched login: the next five devices in ID order.
    void loginDevice();
    void OnlineOnvifDev();

protected:
    void customEvent(QEvent *event) override;

private:
    // Enters a device in the lists and maps (no sort, no signal).
    void enter(DeviceIteminfo *device);
    // Takes a device out of every list and map and hands it to deleteLater.
    void forget(DeviceIteminfo *device);
    void rebuildGroupEntry(quint64 groupId);
    void sortList();
    void toast(int textId);
    void opLog(int manner, DeviceIteminfo *device);
    bool isBusyWithTask(DeviceIteminfo *device) const;
    int headerState() const;
    void finishOnvifSearchDev();
    void clearProbes();

    Hooks m_hooks;
    int m_nSortColumn = 2;
    QStringList m_headers;
    QStringList m_verifyNames;
    QList<DeviceIteminfo *> m_devList;
    int m_nSortOrder = Qt::AscendingOrder;
    QList<quint64> m_deldev;
    QList<quint64> m_ExecuTaskDev;
    DeviceIteminfo *m_pDelPendingDev = nullptr;  // cleared when the device leaves
    QList<quint64> m_delGroupIds;
    QMap<QString, quint64> m_nameMap;
    int m_nNameIndex = 0;
    QList<DeviceIteminfo *> m_playingDevs;
    searchBase *m_pSearch = nullptr;
    QMap<quint64, DeviceIteminfo *> m_devMap;
    QList<DeviceIteminfo *> m_allDevList;
    QList<bvDeviceRecord *> m_loaded;  // filled by the load, taken by InitListParam
    QTimer *m_pLoginTimer = nullptr;
    QTimer *m_pOnvifTimer = nullptr;
    int m_DevCount = 0;
    QList<quint64> m_delChIds;
    QHash<quint64, DeviceIteminfo *> m_byGroup;
    int m_loginTimerStarts = 0;

    // ONVIF online check.
    QStringList m_oemTypes;
    int m_nOemIndex = 0;
    QList<FoundDevice> m_searchDevs;
    bool m_bSearchEnd = true;
    QTcpSocket *m_pProbeSocket = nullptr;
    QMap<DeviceIteminfo *, QTcpSocket *> m_probeSockets;
    bool m_bProbing = false;
    bool m_bOnvifCheckOn = false;
    QByteArray m_searchRequest;  // the running search reads it until it stops
    // What the device objects ask of the registry, installed while the registry lives.
    std::unique_ptr<BvEquipmentRegistryPort> m_registryPort;
};
