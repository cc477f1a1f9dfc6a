#include "topology/bvShowPath.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "switches/BvSwitchTopology.h"
#include "switches/TopologyRecords.h"
#include "tree/BvEquipmentModel.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

bvShowPath::bvShowPath(const BvSwitchTopology &topology, BvEquipmentModel *registry, QWidget *parent)
    : Widget_DialogBase(parent), m_topology(topology), m_registry(registry)
{
    setObjectName(QStringLiteral("bvShowPath"));
    resize(381, 145);
    m_pLabIPCDevice = new QLabel(this);
    m_pLabIPCDevice->setObjectName(QStringLiteral("m_pLabIPCDevice"));
    m_pLabIPCDevice->setMinimumHeight(25);
    m_pComIPCDevice = new BvXPComboBox(this);
    m_pComIPCDevice->setObjectName(QStringLiteral("m_pComIPCDevice"));
    m_pComIPCDevice->setMinimumSize(250, 35);
    m_pLabNVRDevice = new QLabel(this);
    m_pLabNVRDevice->setObjectName(QStringLiteral("m_pLabNVRDevice"));
    m_pLabNVRDevice->setMinimumHeight(25);
    m_pComNVRDevice = new BvXPComboBox(this);
    m_pComNVRDevice->setObjectName(QStringLiteral("m_pComNVRDevice"));
    m_pComNVRDevice->setMinimumSize(250, 35);
    m_pBtnOk = new QPushButton(this);
    m_pBtnOk->setMinimumSize(80, 25);
    m_pBtnCancel = new QPushButton(this);
    m_pBtnCancel->setMinimumSize(80, 25);
    auto *column = new QVBoxLayout(this);
    auto *ipcRow = new QHBoxLayout;
    ipcRow->addWidget(m_pLabIPCDevice);
    ipcRow->addWidget(m_pComIPCDevice);
    auto *nvrRow = new QHBoxLayout;
    nvrRow->addWidget(m_pLabNVRDevice);
    nvrRow->addWidget(m_pComNVRDevice);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pBtnOk);
    buttons->addWidget(m_pBtnCancel);
    column->addLayout(ipcRow);
    column->addLayout(nvrRow);
    column->addLayout(buttons);
    Init();
    m_bShowAnimation = true;
}

void bvShowPath::Init()
{
    m_pLabIPCDevice->setText(LoadStringFromID(1988));
    m_pLabNVRDevice->setText(LoadStringFromID(1989));
    m_pBtnOk->setText(LoadStringFromID(754));
    m_pBtnCancel->setText(LoadStringFromID(755));
    m_pBtnOk->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnCancel->setObjectName(QStringLiteral("tablebtn"));
    connect(m_pBtnOk, &QPushButton::clicked, this, &bvShowPath::onOkclicked);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &bvShowPath::onCancelclicked);
}

void bvShowPath::setSelectDevice(const QVector<int> &nodes)
{
    // Each entry names the address and the name, and carries its node: devices of one address
    // (two recorders behind one router) are still told apart.
    for (int n : nodes) {
        if (n < 0 || n >= m_topology.nodeCount())
            continue;
        const BvTopologyNode &node = m_topology.node(n);
        const QString text = QStringLiteral("%1  %2").arg(node.address, node.name);
        if (node.type == kTopoSwitch || node.type == kTopoNvr || node.type == kTopoDvr)
            m_pComNVRDevice->addItem(text, n);
        else if (node.type == kTopoIpc)
            m_pComIPCDevice->addItem(text, n);
    }
    m_pComIPCDevice->setCurrentIndex(-1);
    m_pComNVRDevice->setCurrentIndex(-1);
}

void bvShowPath::onOkclicked()
{
    if (m_pComIPCDevice->currentIndex() < 0 || m_pComNVRDevice->currentIndex() < 0)
        return;
    m_ipc = m_pComIPCDevice->currentData().toInt();
    m_nvr = m_pComNVRDevice->currentData().toInt();
    const BvTopologyNode &rec = m_topology.node(m_nvr);
    if (rec.type != kTopoNvr && rec.type != kTopoDvr) {
        emit doneRequest(1, nullptr);
        return;
    }
    DeviceIteminfo *dev = m_registry ? m_registry->getDevItemByMac(rec.mac) : nullptr;
    if (dev && dev->isOnlineDev() && dev->http()) {
        getDevChInfo(dev);
        return;
    }
    // A recorder that cannot be asked (unknown, offline, no web client): the path still shows,
    // without animation.
    m_bShowAnimation = false;
    if (dev)
        Msg() << LoadStringFromID(1990).arg(dev->Address);
    Msg() << LoadStringFromID(1991).arg(rec.address);
    emit doneRequest(1, nullptr);
}

void bvShowPath::onCancelclicked()
{
    if (m_asked)
        disconnect(m_asked, nullptr, this, nullptr);
    emit doneRequest(-1, nullptr);
}

void bvShowPath::getDevChInfo(DeviceIteminfo *device)
{
    if (!device || !device->http())
        return;
    if (m_asked)
        disconnect(m_asked, nullptr, this, nullptr);
    m_asked = device;
    connect(device, &DeviceIteminfo::getDevChannelInfo, this, &bvShowPath::getDevChannInfo);
    device->http()->postAPI(QStringLiteral("/API/ChannelConfig/IPChannel/Get"), QJsonObject(), kChannelsIndex, kTimeoutSec, -1);
}

void bvShowPath::getDevChannInfo(int index, QJsonObject obj, int)
{
    // A failed or timed-out query leaves the choice to the operator (Cancel or another OK).
    if (!obj.value(QLatin1String("result")).toString().contains(QLatin1String("success")))
        return;
    if (index != kChannelsIndex) {
        emit doneRequest(1, nullptr);
        return;
    }
    if (m_asked)
        disconnect(m_asked, nullptr, this, nullptr);
    if (m_ipc < 0 || !BvTopologyRead::channelsHoldMac(obj, m_topology.node(m_ipc).mac)) {
        m_bShowAnimation = false;
        Msg() << LoadStringFromID(1992);
    }
    emit doneRequest(1, nullptr);
}
