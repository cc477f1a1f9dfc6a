// Channel states of a device in the tree: called by the device object after a login, a logout,
// a lost connection or a report of its channel states.
#include "devices/DeviceIteminfo.h"
#include "model/NodeDeviceStates.h"
#include "model/bvChannelData.h"
#include "model/bvTreeKinds.h"
#include "model/bvNodeEnv.h"
#include "tree/bvTreeModel.h"

#include <QDebug>

namespace {
int chStateOf(DeviceIteminfo *dev, int chNo)
{
    return NodeDeviceStates::get().chState(dev, chNo);
}

int recordStateOf(DeviceIteminfo *dev, int chNo)
{
    return NodeDeviceStates::get().recordState(dev, chNo);
}

int connectStateOf(DeviceIteminfo *dev)
{
    return NodeDeviceStates::get().connectState(dev);
}
}  // namespace

void bvTreeModel::updateChStates(DeviceIteminfo *dev, int chNo, bool forCh, int type)
{
    if (!dev)
        return;
    QList<bvChannelData *> channels;
    getChsForDev(quint64(dev->ID), channels, chNo, AllChannels);
    for (bvChannelData *c : qAsConst(channels)) {
        const int ch = int(c->m_chNo);
        const int r = recordStateOf(dev, ch);
        if (forCh) {
            const int code = chStateOf(dev, ch);
            if (code == 2 || code == 3) {
                if (type == 0)
                    c->syncStatusWithDevice(0);
                c->synChnAndRecordStatus(0, r);
            } else if (code == 6) {
                if (type == 0)
                    c->syncStatusWithDevice(3);
                c->synChnAndRecordStatus(0, r);
            } else {
                if (type == 0)
                    c->syncStatusWithDevice(2);
                c->synChnAndRecordStatus(2, r);
            }
        } else {
            const int s = connectStateOf(dev);
            if (type == 0)
                c->syncStatusWithDevice(s);
            c->synChnAndRecordStatus(s, r);
        }
        if (type == 0)
            updateItemIcon(c);
    }
    qDebug() << "updateChStates" << dev->P2PID << dev->Address << dev->Name << chNo << forCh << type;
}

void bvTreeModel::getChsForRealDev(quint64 deviceId, QList<bvChannelData *> &out, int chNo)
{
    for (bvChannelData *c : qAsConst(m_devChannels))
        if (c->m_deviceID == deviceId && (chNo == -1 || c->m_chNo == quint64(chNo)))
            out.append(c);
}

void bvTreeModel::updateChStatesForRealDev(DeviceIteminfo *dev, int chNo, bool forCh)
{
    if (!dev)
        return;
    QList<bvChannelData *> channels;
    getChsForRealDev(quint64(dev->ID), channels, chNo);
    for (bvChannelData *c : qAsConst(channels)) {
        const int ch = int(c->m_chNo);
        const int r = recordStateOf(dev, ch);
        if (forCh) {
            const int code = chStateOf(dev, ch);
            c->synChnAndRecordStatus(code == 2 || code == 3 ? 0 : 2, r);
        } else {
            c->synChnAndRecordStatus(connectStateOf(dev), r);
        }
        updateItemIcon(c);
    }
}

void bvTreeModel::updateGrpIconStatusForDev(DeviceIteminfo *dev)
{
    if (!dev)
        return;
    bvGroupData *g = m_groupMap.value(dev->GroupID, nullptr);
    if (!g)
        return;
    NodeDeviceStates &e = NodeDeviceStates::get();
    const bool online = e.isOnline(dev);
    g->m_offline = online ? 0 : 1;
    g->m_bSupportFace = dev->SupportFaceOP;
    g->m_bSupportVehicle = e.supportsVehicle(dev);
    qDebug() << (g->m_bSupportVehicle ? "support vehicle" : "no support vehicle");
    updateItemIcon(g);
}

void bvTreeModel::openPreviewForChLogin(DeviceIteminfo *dev)
{
    if (!dev || !m_hooks.openPreview)
        return;
    QList<bvChannelData *> channels;
    getChsForDev(quint64(dev->ID), channels, -1, AllChannels);
    for (bvChannelData *c : qAsConst(channels))
        m_hooks.openPreview(c);
}

void bvTreeModel::setGroupDeviceFlags(DeviceIteminfo *dev, bool httpDev, bool ipc)
{
    bvGroupData *g = dev ? getGroupByGrpID(dev->GroupID) : nullptr;
    if (!g)
        return;
    // Login sets the flags one at a time; logout clears both.
    if (httpDev || !ipc)
        g->m_bIsHttpDev = httpDev;
    if (ipc || !httpDev)
        g->m_bIsIPC = ipc;
}

// A device going away: its own channels' month and day searches end with the session they run
// on, and the channels leave the remote playback selection. An open remote playback page drops
// their days from its calendar, as for a channel the user unticked; a new month search would be
// sent on the session the logout is about to destroy, and would only wait for its time-out.
void bvTreeModel::stopRecordSearches(DeviceIteminfo *dev)
{
    if (!dev)
        return;
    QList<bvChannelData *> channels;
    getChsForDev(quint64(dev->ID), channels, -1, OwnChannels);
    for (bvChannelData *c : qAsConst(channels)) {
        c->stopRemoteRecordSearch(dev, 2);
        const bool ticked = c->checkState(PlaybackCheckQuietRole) != Qt::Unchecked;
        const QModelIndex index = getModelIndex(c);
        if (index.isValid())
            setData(index, Qt::Unchecked, PlaybackCheckQuietRole);
        if (ticked)
            emit SendCkBoxChangeToPB(c);
    }
}

void bvTreeModel::addChannelsToTree(const QList<bvChannelData *> &channels) { addChannel(channels); }
