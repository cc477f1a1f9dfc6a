#pragma once
// One PoE switch at a glance: type and address, the PoE budget in use, the painted front panel
// and the device on each port. As a popup it asks the switch every 5 s on its own; embedded in
// the status page it sends nothing and is fed the page's port-status replies. GUI thread.
#include "switches/TopologyRecords.h"
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QJsonObject>
#include <QMap>
#include <QPointer>

#include <functional>

#include "devices/DeviceIteminfo.h"
class QGroupBox;
class QLabel;
class QProgressBar;
class QTableWidget;
class QTimer;
class bvSwitchDevSimulation;

class bvDevicedetails : public Widget_DialogBase
{
    Q_OBJECT
public:
    bvDevicedetails(bool popup, QWidget *parent = nullptr);
    ~bvDevicedetails() override;

    void getDevice(DeviceIteminfo *device);
    static QString getDevType(unsigned long long value, bool isClass);
    void getPortAlarmStatus();
    // The PoE texts as the bars take them: every "W" removed, the rest truncated.
    static int powerValue(const QString &text);

    // The devices the open topology page knows on a switch's ports (MAC, port count); the
    // topology page puts itself here while it exists.
    using PortPeers = std::function<QMap<int, _PortdevInfo>(const QString &mac, int count)>;
    static PortPeers &portPeers();

    // For the tests.
    QGroupBox *baseGroup() const { return m_baseGroup; }
    QLabel *typeLabel() const { return m_type; }
    QLabel *ipLabel() const { return m_ip; }
    QLabel *powerLabel() const { return m_powerText; }
    QLabel *peakLabel() const { return m_peakText; }
    QProgressBar *powerBar() const { return m_power; }
    QProgressBar *peakBar() const { return m_peak; }
    QTableWidget *table() const { return m_table; }
    bvSwitchDevSimulation *panel() const { return m_panel; }
    QTimer *timer() const { return m_timer; }

public slots:
    void getDevicedetails();
    void AnalyseStatusInfo(int index, QJsonObject obj, int res);

private:
    void buildForm();

    bool m_popup;
    QPointer<DeviceIteminfo> m_device;
    QList<int> m_status;
    QTimer *m_timer = nullptr;
    QGroupBox *m_baseGroup = nullptr;
    QLabel *m_type = nullptr, *m_ip = nullptr, *m_powerText = nullptr, *m_peakText = nullptr;
    QProgressBar *m_power = nullptr, *m_peak = nullptr;
    QTableWidget *m_table = nullptr;
    bvSwitchDevSimulation *m_panel = nullptr;
};
