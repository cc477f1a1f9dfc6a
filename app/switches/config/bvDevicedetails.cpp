/*
 * Fills the details view of one switch from its port-status reply. getDevice ties in the switch,
 * and getDevicedetails does nothing before that. In a popup the timer posts the request and the
 * device's signal brings the reply to AnalyseStatusInfo; when embedded, the owner calls that slot
 * itself. The slot rewrites labels, bars and table and rebuilds m_status, the list of port states.
 * getPortAlarmStatus then lays the alarms over that list and hands it to the painted panel.
 */
#include "switches/config/bvDevicedetails.h"

#include "base/ResFun.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "switches/SwitchJson.h"
#include "switches/config/SwitchPageParts.h"
#include "switches/bvEventHandlingModel.h"
#include "switches/config/SwitchStatusModels.h"
#include "switches/config/bvSwitchDevSimulation.h"

#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Goes out with the status request and is compared with the index of each reply, so that answers
// to other requests are ignored.
constexpr int kStatusIndex = 159;

QLabel *icon(const char *name, const char *picture, QWidget *parent)
{
    auto *l = switchLabel(name, QString(), parent);
    l->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QLatin1String(picture), true, "png"))
                     .scaled(20, 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return l;
}

QProgressBar *bar(const char *name, QWidget *parent)
{
    auto *b = new QProgressBar(parent);
    b->setObjectName(QLatin1String(name));
    b->setMaximumHeight(10);
    b->setTextVisible(false);
    // A QProgressBar with minimum and maximum both 0 shows a busy animation, so the bar starts
    // with the range 0 to 1 until a reply sets the real one.
    b->setRange(0, 1);
    return b;
}

}  // namespace

// One function object shared by all instances, created on first use. It is returned by reference
// so that it can be replaced or emptied from outside; test it before calling, because calling an
// empty std::function throws.
bvDevicedetails::PortPeers &bvDevicedetails::portPeers()
{
    static PortPeers peers;
    return peers;
}

bvDevicedetails::bvDevicedetails(bool popup, QWidget *parent) : Widget_DialogBase(parent), m_popup(popup)
{
    // Has to run before the rest, as m_baseGroup is hidden below and the reply slot writes to the
    // widgets made here.
    buildForm();
    m_timer = new QTimer(this);
    m_timer->setInterval(5000);
    connect(m_timer, &QTimer::timeout, this, &bvDevicedetails::getDevicedetails);
    // The timer may start before getDevice has been called, since a tick without a device sends
    // nothing. The first tick comes after a full interval; for data at once, call getDevicedetails
    // directly. The base group is hidden in the embedded form, though its labels are still filled.
    if (m_popup)
        m_timer->start();
    else
        m_baseGroup->hide();
}

bvDevicedetails::~bvDevicedetails() { m_timer->stop(); }

// Creates the widgets that the member pointers refer to. Each has a Qt parent within this dialog,
// so none of them is deleted by hand.
void bvDevicedetails::buildForm()
{
    resize(800, 677);
    setMinimumSize(800, 600);
    auto *column = new QVBoxLayout(this);

    m_baseGroup = new QGroupBox(QStringLiteral("Base Information"), this);
    m_baseGroup->setObjectName(QStringLiteral("m_pGroBoxBaseInfo"));
    auto *base = new QGridLayout(m_baseGroup);
    base->addWidget(switchLabel("m_pLabDeviceTypeN", QStringLiteral("Device Type"), m_baseGroup, QSize(100, 25)), 0, 0);
    m_type = switchLabel("m_pLabDeviceType", QString(), m_baseGroup, QSize(200, 25));
    base->addWidget(m_type, 0, 1);
    QLabel *modelName = switchLabel("m_pLabDeviceModeN", QStringLiteral("Device Model"), m_baseGroup);
    QLabel *model = switchLabel("m_pLabDeviceMode", QString(), m_baseGroup);
    modelName->hide();
    model->hide();
    base->addWidget(modelName, 1, 0);
    base->addWidget(model, 1, 1);
    base->addWidget(switchLabel("m_pLabDeviceIPN", QStringLiteral("Device IP"), m_baseGroup), 2, 0);
    m_ip = switchLabel("m_pLabDeviceIP", QString(), m_baseGroup);
    base->addWidget(m_ip, 2, 1);
    base->setColumnStretch(2, 1);
    column->addWidget(m_baseGroup);

    auto *use = new QGroupBox(QStringLiteral("Device User Information"), this);
    use->setObjectName(QStringLiteral("m_pGroBoxDeviceUseInfo"));
    use->setMinimumHeight(100);
    auto *useGrid = new QGridLayout(use);
    useGrid->addWidget(switchLabel("m_pLabPOEPower", QStringLiteral("POE Power"), use, QSize(100, 25)), 0, 0);
    m_power = bar("m_pProgressBarPOE", use);
    useGrid->addWidget(m_power, 0, 1);
    m_powerText = switchLabel("m_pLabPOEPercentage", QString(), use, QSize(125, 25));
    useGrid->addWidget(m_powerText, 0, 2);
    useGrid->addWidget(switchLabel("m_pLabPOEPowerPeak", QStringLiteral("POE Power Peak"), use), 1, 0);
    m_peak = bar("m_pProgressBarPOEPeak", use);
    useGrid->addWidget(m_peak, 1, 1);
    m_peakText = switchLabel("m_pLabPOEPeakPercentage", QString(), use, QSize(125, 25));
    useGrid->addWidget(m_peakText, 1, 2);
    column->addWidget(use);

    auto *panelGroup = new QGroupBox(QStringLiteral("Device Panel Status"), this);
    panelGroup->setObjectName(QStringLiteral("m_pGroBoxDevicePanelstu"));
    auto *panelColumn = new QVBoxLayout(panelGroup);
    auto *legend = new QHBoxLayout;
    legend->addWidget(icon("m_pLabElectricPortIcon", "Switch/switchGray", panelGroup));
    legend->addWidget(switchLabel("m_pLabElectricPort", QStringLiteral("Electric Port"), panelGroup, QSize(100, 25)));
    legend->addStretch(1);
    legend->addWidget(icon("m_pLabAlarmIcon", "Switch/switch_red", panelGroup));
    legend->addWidget(switchLabel("m_pLabAlarm", QStringLiteral("Alarm"), panelGroup, QSize(100, 25)));
    legend->addWidget(icon("m_pLabNormalIcon", "Switch/switch_green", panelGroup));
    legend->addWidget(switchLabel("m_pLabNormal", QStringLiteral("Normal"), panelGroup, QSize(100, 25)));
    legend->addWidget(icon("m_pLabNotConnectIcon", "Switch/switch_gray", panelGroup));
    legend->addWidget(switchLabel("m_pLabNotConnect", QStringLiteral("Not Connect"), panelGroup, QSize(100, 25)));
    panelColumn->addLayout(legend);
    m_panel = new bvSwitchDevSimulation(panelGroup);
    m_panel->setObjectName(QStringLiteral("widget"));
    m_panel->setMinimumSize(650, 100);
    panelColumn->addWidget(m_panel);
    column->addWidget(panelGroup);

    auto *portGroup = new QGroupBox(QStringLiteral("Port Information"), this);
    portGroup->setObjectName(QStringLiteral("m_pGroBoxPortInfo"));
    auto *portColumn = new QVBoxLayout(portGroup);
    m_table = new QTableWidget(portGroup);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setColumnCount(4);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Port name"), QStringLiteral("Device Type"), QStringLiteral("Device IP"), QStringLiteral("Device Alias")});
    m_table->setColumnWidth(0, 100);
    m_table->setColumnWidth(1, 100);
    m_table->setColumnWidth(2, 220);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setShowGrid(true);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    portColumn->addWidget(m_table);
    column->addWidget(portGroup);
    column->addStretch(1);
}

void bvDevicedetails::getDevice(DeviceIteminfo *device)
{
    if (!device)
        return;
    m_device = device;
    m_panel->setCurDev(device);
    qDebug() << "getDevice" << Qt::hex << device->m_nDevTypeBits;
    // The panel's switch number also decides the port names in AnalyseStatusInfo: 0 means 4
    // electric ports, 1 means 8 and 2 means 16. Any other model leaves the panel's current number
    // unchanged.
    if (device->m_nDevTypeBits == SwitchStatus::kEightPortModel)
        m_panel->setCurSwitch(1);
    else if (device->m_nDevTypeBits == SwitchStatus::kFourPortModel)
        m_panel->setCurSwitch(0);
    // Only a popup listens to the device. In the embedded form the owner passes the replies on,
    // and a connection here would handle them twice.
    if (m_popup)
        connect(device, &DeviceIteminfo::sendSwitchStatusInfo, this, &bvDevicedetails::AnalyseStatusInfo);
}

void bvDevicedetails::getDevicedetails()
{
    // m_device is a QPointer and turns null when the device is destroyed, so a late tick does no
    // harm. The result does not come back here but through AnalyseStatusInfo.
    if (m_device && m_device->http())
        m_device->http()->postAPI(QStringLiteral("/API/switch/portConfig/status/Get"), QJsonObject(), kStatusIndex, 20, -1);
}

// Two numberings meet here and must not be mixed. With isClass the value is a small class number,
// as in the topology records; otherwise it is a full model code. The number 3 is a DVR as a class,
// but as the type bits of a model code it is an NVR.
QString bvDevicedetails::getDevType(unsigned long long value, bool isClass)
{
    if (isClass) {
        switch (value) {
        case 1: return QStringLiteral("SWITCH");
        case 2: return QStringLiteral("NVR");
        case 3: return QStringLiteral("DVR");
        case 4: return QStringLiteral("IPC");
        case 5: return QStringLiteral("Unknown Switch");
        default: return QString();
        }
    }
    return SwitchStatus::peerTypeText(value);
}

int bvDevicedetails::powerValue(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char('W'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && v > -2147483648.0 && v < 2147483648.0 ? int(v) : 0;
}

void bvDevicedetails::AnalyseStatusInfo(int index, QJsonObject obj, int res)
{
    // A reply without a status counts as 0 and is dropped by the test below, leaving the previous
    // contents on display.
    const int status = SwitchJson::present(obj, "htt_status") ? obj.value(QLatin1String("htt_status")).toInt() : 0;
    qDebug() << "switch details reply" << index << res << status;
    if (status != 200 || index != kStatusIndex)
        return;
    m_table->setColumnWidth(0, 100);
    m_table->setColumnWidth(1, 100);
    m_table->setColumnWidth(2, 100);
    if (m_device) {
        m_type->setText(m_device->getDeviceType());
        // The HTTP address is preferred, with the general address as the fallback when it is
        // empty.
        m_ip->setText(m_device->m_strHttpIp.isEmpty() ? m_device->Address : m_device->m_strHttpIp);
    }
    const QJsonObject d = obj.value(QLatin1String("data")).toObject();
    const QString max = SwitchJson::text(d, "poe_max"), peak = SwitchJson::text(d, "poe_peak");
    const QString min = SwitchJson::text(d, "poe_min"), power = SwitchJson::text(d, "poe_power");
    m_powerText->setText(power + QLatin1Char('/') + max);
    m_peakText->setText(peak + QLatin1Char('/') + max);
    // The range is set before the value because setValue ignores a number outside the current
    // range. Both bars share the same minimum and maximum, so power and peak can be compared by
    // eye.
    m_power->setMinimum(powerValue(min));
    m_power->setMaximum(powerValue(max));
    m_power->setValue(powerValue(power));
    m_peak->setMinimum(powerValue(min));
    m_peak->setMaximum(powerValue(max));
    m_peak->setValue(powerValue(peak));

    const QJsonArray ports = d.value(QLatin1String("port_info")).toArray();
    m_table->setRowCount(ports.size());
    // Entry 0 is a filler that shifts the list by one: row 0 writes entry 1. Alarms are stored by
    // port number, so this relies on the reply listing its ports in order from 1. With no ports
    // the list stays empty.
    m_status.clear();
    if (!ports.isEmpty())
        m_status.append(0);
    // Without the topology page the peers it found are unknown.
    const QMap<int, _PortdevInfo> peers =
        portPeers() && m_device ? portPeers()(m_device->m_strMac, int(m_device->ChannelNum)) : QMap<int, _PortdevInfo>();
    const int kind = m_panel->curSwitch();
    // Port numbers run on from the electric ports to the G ports. On an 8-port panel, index 8 is
    // named Eth8 and index 9 becomes G1.
    const int electric = kind == 2 ? 16 : kind == 1 ? 8 : 4;
    for (int row = 0; row < ports.size(); ++row) {
        const QJsonObject e = ports.at(row).toObject();
        const int p = e.value(QLatin1String("index")).toInt();
        const QString name = p <= electric ? QStringLiteral("Eth%1").arg(p) : QStringLiteral("G%1").arg(p - electric);
        QString type, ip, alias;
        // With 2 the peer comes from the topology page's records, and with 1 from this reply. Any
        // other value, or a 2 without a known peer, leaves the three cells blank.
        const int multi = e.value(QLatin1String("multi_channel")).toInt();
        if (multi == 2 && peers.contains(p)) {
            const _PortdevInfo &peer = peers[p];
            type = getDevType(unsigned(peer.dev_type), true);
            ip = peer.dev_ip;
            alias = peer.dev_name;
        } else if (multi == 1) {
            type = getDevType(SwitchStatus::readCounter(e.value(QLatin1String("device_type"))), false);
            ip = SwitchJson::text(e, "ip");
            alias = SwitchJson::text(e, "alias");
        }
        const QString cells[] = {name, type, ip, alias};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignCenter);
            // The table owns the item and deletes the one it replaces, so refreshing does not pile
            // up items.
            m_table->setItem(row, c, item);
        }
        // State 2 marks a port with no peer address and 0 one that has it. State 1, alarm, is
        // added by getPortAlarmStatus.
        m_status.append(ip.isEmpty() ? 2 : 0);
    }
    m_table->setColumnWidth(2, 220);
    // Must follow the loop, because the list has just been rebuilt without any alarm marks.
    getPortAlarmStatus();
    // Starting a running timer restarts its interval, so the next request goes out 5 s after this
    // reply rather than 5 s after the last request.
    if (m_popup)
        m_timer->start();
}

// Only adds alarm marks to the current list; an ended alarm disappears when the next reply
// rebuilds it. The size test skips ports the reply did not list: with 8 ports the list has 9
// entries, so port 9 is passed over. The panel is updated even without a device.
void bvDevicedetails::getPortAlarmStatus()
{
    if (m_device)
        for (const EventHandling &row : bvEventHandlingModel::instance()->getDeviceAlarm(quint64(m_device->ID)))
            if (row.port >= 0 && row.port <= 16 && row.port < m_status.size())
                m_status[row.port] = 1;
    m_panel->setCurStatus(m_status);
}
