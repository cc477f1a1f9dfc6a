#pragma once
// The one table of play-instance handles. A BVPLAY_HANDLE carries the table's integer
// handle; every call looks it up and holds the instance for the length of the call.
#include "BvPlay/PlayInstance/PlayInstance.h"
#include "Common/HandleTable.h"

#include <memory>

namespace bvplay {

using PlayHandleTable = bvcommon::HandleTable<CPlayInstance>;
PlayHandleTable& playHandles();

// The live instance behind a handle, or null.
inline std::shared_ptr<CPlayInstance> lookupInstance(const void* handle)
{
    return handle ? playHandles().get(PlayHandleTable::fromPointer(handle)) : nullptr;
}

}  // namespace bvplay
