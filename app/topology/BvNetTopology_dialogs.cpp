// The topology page's menus and small dialogs: a node's menu, rename, the unknown devices of
// a node, a switch's alarm events, the path choice, the display level and the export.
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "switches/SwitchPages.h"
#include "switches/bvEventHandlingModel.h"
#include "switches/config/bvEventHandling.h"
#include "topology/BvNetTopology.h"
#include "topology/bvExportImage.h"
#include "topology/bvModifyName.h"
#include "topology/bvRectItem.h"
#include "topology/bvShowPath.h"
#include "topology/bvUnknownDevList.h"
#include "tree/BvEquipmentModel.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "users/BvCurUserRight.h"
#include "users/BvSession.h"
#include "videowindow/BvPreviewVideoForEmap.h"
#include "widgets/menus/BvWidgetAction.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QMenu>

#include <functional>

bool BvNetTopology::isPathCopy(const bvRectItem *node) const { return node && m_pathScene && node->scene() == m_pathScene; }

QMenu *BvNetTopology::nodeMenu(bvRectItem *node)
{
    if (!m_menu)
        m_menu = new QMenu(this);
    m_menu->clear();
    if (!node)
        return m_menu;
    const int type = node->nodeType();
    const auto add = [this](const QString &text, std::function<void()> run) {
        auto *a = new BvWidgetAction(m_menu);
        a->setText(text);
        a->setActionSize(QSize(250, 40));
        m_menu->addAction(a);
        // An entry chosen on its row's button leaves the menu too.
        connect(a, &QAction::triggered, m_menu, &QMenu::close);
        connect(a, &QAction::triggered, this, std::move(run));
    };
    if (type == kTopoUnknown) {
        add(QStringLiteral("Display device list"), [this, node] { openUnknownList(node); });
    } else if (type == kTopoIpc) {
        add(QStringLiteral("PreView"), [this, node] { openPreview(node); });
    } else if (type == kTopoSwitch && node->status() != 2) {
        // A copy in the path display stands for no device: its device pages open nothing and a
        // rename changes the copy alone. The switch's pages take its ID: the node may be gone
        // when the page opens.
        const bool copy = isPathCopy(node);
        const quint64 id = copy ? 0 : m_model.node(node->node()).deviceId;
        add(QStringLiteral("Device Status"), [this, id] {
            if (id != 0)
                openSwitchDeviceStatus(id, this);
        });
        add(QStringLiteral("Event handling"), [this, node, copy] {
            if (!copy)
                openEvents(node);
        });
        add(QStringLiteral("Remote Config"), [this, id] {
            if (id != 0)
                openSwitchRemoteConfig(id, this);
        });
        add(QStringLiteral("Modify Name"), [this, node] { rename(node); });
        add(QStringLiteral("Set as root node"), [this, node] { setRoot(node->node()); });
        add(QStringLiteral("Upgrade Device"), [this, id] {
            if (id != 0)
                openSwitchUpgrade(id, this);
        });
    }
    return m_menu;
}

void BvNetTopology::onNodeMenu(bvRectItem *node, const QPoint &globalPos)
{
    QMenu *menu = nodeMenu(node);
    if (!menu->isEmpty())
        menu->popup(globalPos);
}

void BvNetTopology::openPreview(bvRectItem *node)
{
    const QString mac = m_model.node(node->node()).mac;
    if (mac.isEmpty())
        return;
    DeviceIteminfo *dev = m_registry ? m_registry->getDevItemByMac(mac) : nullptr;
    bvTreeModel *tree = bvTreeServices::treeModel();
    bvChannelData *channel = dev && dev->isOnlineDev() && tree ? tree->getChByDevIDChn(quint64(dev->ID), 0, false) : nullptr;
    if (!channel) {
        Msg().setMsg(QStringLiteral("Please log in to the current IPC first!"), 0, false);
        return;
    }
    const BvCurUserRight *right = BvSession::curUserRight();
    if (!right || !right->isPermissionChannelLiveview(channel)) {
        Msg().setMsg(LoadStringFromID(183), 0, false);
        return;
    }
    auto *video = new BvPreviewVideoForEmap(channel, nullptr, true, false);
    Dialog_Base frame(video, node->name(), nullptr, true, 0);
    frame.setWindowModality(Qt::ApplicationModal);
    frame.activateWindow();
    frame.raise();
    frame.exec();
}

void BvNetTopology::openDetails(int node)
{
    if (node <= 0 || node >= m_model.nodeCount())
        return;
    const quint64 id = m_model.node(node).deviceId;
    if (id != 0)
        openSwitchDetails(id, this);
}

void BvNetTopology::rename(bvRectItem *node)
{
    auto *content = new bvModifyName;
    content->setName(node->name());
    Dialog_Base frame(content, LoadStringFromID(144), nullptr, true, 0);
    frame.setWindowModality(Qt::ApplicationModal);
    if (frame.exec() != 1)
        return;
    const QString name = content->getName();
    node->setName(name);
    if (isPathCopy(node))
        return;
    const int n = node->node();
    m_model.rename(n, name);
    // The device object's name changes in memory only, as the switch pages show it.
    if (m_registry)
        if (DeviceIteminfo *d = m_registry->getDevItemByID(m_model.node(n).deviceId))
            d->Name = name;
}

void BvNetTopology::openUnknownList(bvRectItem *node)
{
    // A path copy keeps none of the devices seen behind the node it copies: its list is empty.
    QList<_otherdevInfo> seen;
    if (!isPathCopy(node))
        seen = m_model.node(node->node()).otherDevList;
    auto *content = new bvUnknownDevList(seen);
    Dialog_Base frame(content, QStringLiteral("Display device list"), nullptr, true, 0);
    frame.setWindowModality(Qt::ApplicationModal);
    frame.exec();
}

void BvNetTopology::openEvents(bvRectItem *node)
{
    const quint64 id = m_model.node(node->node()).deviceId;
    auto *content = new bvEventHandling(id, node->name());
    Dialog_Base frame(content, LoadStringFromID(10208), nullptr, true, 0);
    frame.setWindowModality(Qt::ApplicationModal);
    frame.show();
    frame.activateWindow();
    frame.raise();
    frame.exec();
    // The rows are saved with the client's close; the page's close keeps them too.
    bvEventHandlingModel::instance()->saveDataBase();
}

void BvNetTopology::openPathDialog()
{
    auto *content = new bvShowPath(m_model, m_registry);
    content->setSelectDevice(m_model.nodeList());
    content->setSelectDevice(m_model.ipcList());
    Dialog_Base frame(content, LoadStringFromID(10206), nullptr, true, 0);
    frame.setWindowModality(Qt::ApplicationModal);
    const int result = frame.exec();
    const int ipc = content->selectedIpc();
    const int nvr = content->selectedNvr();
    if (result == 1 && ipc > 0 && nvr > 0)
        showPath(nvr, ipc, content->getshowAnimationStatus());
}

void BvNetTopology::openExportDialog()
{
    auto *content = new bvExportImage;
    content->setScene(m_view->scene());
    Dialog_Base frame(content, LoadStringFromID(10205), nullptr, true, 0);
    frame.setWindowModality(Qt::ApplicationModal);
    frame.exec();
}
