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

}  // namespace bvnet
