/*
 * Keeps one guarded pointer to the tree model and looks up a device's channel, asking the tree
 * first and the device itself when the tree gives nothing.
 */
#include "tree/bvTreeServices.h"

#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "tree/bvTreeModel.h"

#include <QPointer>

namespace {
QPointer<bvTreeModel> &slot()
{
    // QPointer becomes null when the model is destroyed, so treeModel() then returns null.
    static QPointer<bvTreeModel> model;
    return model;
}
}  // namespace

bvTreeModel *bvTreeServices::treeModel() { return slot().data(); }
void bvTreeServices::setTreeModel(bvTreeModel *model) { slot() = model; }

bvChannelData *bvTreeServices::ownChannel(DeviceIteminfo *device, int channelNo)
{
    if (!device || channelNo < 0)
        return nullptr;
    QList<bvChannelData *> channels;
    if (bvTreeModel *tree = treeModel())
        tree->getChsForDev(quint64(device->ID), channels, channelNo, bvTreeModel::OwnChannels);
    if (channels.isEmpty())
        device->getChsForDev(channels, channelNo);
    return channels.isEmpty() ? nullptr : channels.first();
}
