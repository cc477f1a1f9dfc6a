#pragma once
// The table of connection handles, for the exported functions outside BvNetExports.cpp.
#include "BvNet.h"

#include <memory>

namespace bvnet {

class DevConnection;

// The connection of a handle, held for the caller's call; null for an unknown handle.
std::shared_ptr<DevConnection> FindConnection(BvNetHandle handle);
// A push (mode 1) or save-password (mode 2) connection as a new handle.
BvNetHandle StartPushConnection(const BvNetPushParam* param, int mode);

// The release's stops of the sessions a caller left running: each takes every handle of its
// kind out and stops the session, so none of their pool tasks outlives the release.
void StopAllRecordPlays();
void StopAllDownloads();
void StopAllDualtalks();

}  // namespace bvnet
