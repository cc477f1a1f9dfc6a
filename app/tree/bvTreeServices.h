#pragma once
// Where the tree's shared objects are found: the locator registers the one tree model at
// start-up (pages and proxies read it here rather than from the shell).
class bvTreeModel;
class bvChannelData;
class DeviceIteminfo;

namespace bvTreeServices {
bvTreeModel *treeModel();
void setTreeModel(bvTreeModel *model);
// The device's own channel with this number: in tree mode the tree holds the channel objects,
// in single-device mode the device does. Null when neither has it.
bvChannelData *ownChannel(DeviceIteminfo *device, int channelNo);
}  // namespace bvTreeServices
