#pragma once
// The online tab of the device management page: finds LAN devices by the device library's search
// and by multicast at once, asks each device of the family for its login range, lists them one
// row per MAC in the shared online-device model, and from there adds, activates and re-addresses
// them. Everything runs on the GUI thread; records of a search live until the next one.
#include "bvAdapter/DevinceInfo.h"

#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class BvEquipment;
class BvEquipmentHeadView;
class BvOnlineDevicesDelegate;
class BvOnlineDevicesModel;
class DeviceIteminfo;
class FoundDevicePwdRecovery;
class Httparam;
class Widget_DialogBase;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class bvMulticastDriver;
class searchBase;
class widget_Device_Initialize;
class widget_device_modify_new;

class Widget_Device_Online : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSearchTimeoutMs = 10000;
    static constexpr int kOnvifSearchTimeoutMs = 30000;
    static constexpr int kRangeKind = 164;
    // "The address range is too large (at most 65,536 addresses)."
    static constexpr int kRangeTooLargeText = 2038;
    // An accepted network change of a found device: "Modified successfully." (its dialog is
    // "Modify Device" and its button "Modify").
    static constexpr int kNetworkChangedText = 514;

    explicit Widget_Device_Online(QWidget *parent = nullptr);
    ~Widget_Device_Online() override;

    // The login-range address of a device: https for web port 443, plain http otherwise.
    static QString rangeUrl(const QString &ip, quint16 webPort);
    // The kind of device a type word names (bits 40-43; 7 is a PoE switch).
    static int deviceKind(quint64 typeWord) { return int((typeWord >> 40) & 0xF); }
    // The type word of a multicast answer, from its category and channel counts (0: none).
    static quint64 multicastTypeWord(const DevinceInfo &device);

    // Shorter waits for tests (search time-out, multicast window, answer timer).
    void setTimeouts(int searchMs, int windowMs, int answerMs);
    // Runs once the activation / address form is up (tests fill it from there).
    static void setInitializeFormHook(std::function<void(widget_Device_Initialize *)> hook);

    // ---- what the management page uses
    QPoint getCenterPos() const;
    QList<BvEquipment *> getAddDeviceLs() const { return m_addList; }
    void updateDeviceLsStatus();
    bool canBeCloseOrNot() const { return !m_animation.isActive(); }
    bool m_bRefreshOnShow = true;

    // ---- state a test or the page reads
    int foundCount() const { return int(m_devInfoList.size()); }
    const DevinceInfo *found(int i) const { return m_devInfoList.at(size_t(i)); }
    bool searching() const { return m_animation.isActive(); }
    bvMulticastDriver *driver() const { return m_driver; }
    QTableView *view() const { return m_view; }
    QComboBox *protocolSelector() const { return m_pComDevType; }
    QPushButton *refreshButton() const { return m_pBtnRefresh; }
    QPushButton *addButton() const { return m_pBtnAddDevice; }
    QLabel *totalLabel() const { return m_pTotalNumLab; }

signals:
    void AddOnlineDeviceRequest();
    void StopWaitForDialgRequest();
    void StartWaitForDialgRequest(int x, int y);
    // The search ended (complete, time-out or the library's end marker with nothing waiting).
    void searchCompleted();
    // A change of a found device ended: ok or not (tests and the page's status).
    void changeFinished(bool ok);

public slots:
    void refresh();
    void GetP2PIDInfoRespone(int row);
    void AddDeviceRespone(int row);
    void EidtedDevInfoRespone(int row);
    void SearchTimeout();
    void dispatchHttpResp(QString url, int res, void *user, int kind, QJsonObject json);
    void OnBtnAddDeviceClicked();
    void OnBtnFilterSearchClicked();
    void sortByColumnRes(int column);
    // The row's recover-password button: recovery of the found device's lost password.
    void onRecoverPwdClicked(int row);

protected:
    void customEvent(QEvent *event) override;

private:
    void clearDevInfoList();
    void startSdkSearch(const QJsonObject &request);
    void stopSdkSearch();
    bool createDevInfoList(DevinceInfo *record);
    void getRangeInfo(DevinceInfo *record);
    void rangeReply(DevinceInfo *record, int res, const QJsonObject &json);
    void checkComplete();
    void finishSearch();
    void searchComplete();
    void animationStep();
    bool ownsRecord(const void *record) const;
    int protocolValue() const;

    void onMulticastFound(const DevinceInfo &device);
    void onMulticastWindowClosed();
    void onActivation(const DevinceInfo &device, int code);
    void onNetworkChange(const DevinceInfo &device, int code);
    void onAnswerTimeout();
    // Runs a dialog that answers a pair of texts (the frame takes the form); false when none came.
    bool runPairDialog(Widget_DialogBase *form, int title, QString &first, QString &second);
    // Sends the network dialog's change through the running library search.
    void ModifyOnlineDevRespone(widget_device_modify_new *form, DEV_INFO_S *info);
    // The configured devices with this MAC; each gets the password, and (storeAddress) the
    // address; each logs in again and is stored in the device table.
    void updateConfigured(const BvEquipment &found, const QString &foundAt, const QString &address, bool storeAddress);
    static bool configuredAs(const DeviceIteminfo &d, const BvEquipment &found, const QString &foundAt);
    bool registryHolds(const BvEquipment *row) const;
    BvEquipment *editRow() const;

    QStringList m_oemTypeList;
    int m_oemTypeIndex = 0;

    // Every record of the current search; the found list and the multicast list point into it.
    std::vector<std::unique_ptr<DevinceInfo>> m_records;
    std::vector<DevinceInfo *> m_devInfoList;
    std::vector<DevinceInfo *> m_multicastDevList;
    QList<BvEquipment *> m_addList;
    int m_dotCount = 0;
    int m_searchCount = 0;
    bool m_bSearchFinish = false;
    int m_multicastCount = 0;
    int m_multicastReplyCount = 0;
    bool m_bMulticastDone = true;
    bool m_bRangeSearch = false;
    bool m_bSearchActive = false;  // a search (by the button or by range) has not ended yet
    int m_searchMs = 0;  // 0: the search time-out by protocol
    static int s_nNullDeviceID;

    searchBase *m_search = nullptr;
    QByteArray m_searchJson;  // kept while the library's search may read it
    Httparam *m_http = nullptr;
    FoundDevicePwdRecovery *m_recovery = nullptr;
    bvMulticastDriver *m_driver = nullptr;

    // Change state: the edited row by MAC (rows are remade by every search), its record, the
    // credentials entered and whether the address follows an activation.
    QString m_editMac;
    DevinceInfo m_modifyInfo;
    QString m_user;
    QString m_password;
    bool m_bChangeNet = true;

    QTimer m_searchTimer;
    QTimer m_animation;
    QTimer m_httpClear;

    BvOnlineDevicesModel *m_model = nullptr;
    QTableView *m_view = nullptr;
    BvEquipmentHeadView *m_header = nullptr;
    BvOnlineDevicesDelegate *m_delegate = nullptr;
    QComboBox *m_pComDevType = nullptr;
    QPushButton *m_pBtnRefresh = nullptr;
    QPushButton *m_pBtnFlilterSearch = nullptr;
    QPushButton *m_pBtnAddDevice = nullptr;
    QLabel *m_pTotalNumLab = nullptr;
    QLabel *m_pSelectNumLab = nullptr;
    QLabel *m_searchingLabel = nullptr;
};
