#pragma once
// The instances of one kind of player behind the library's handles. There is one registry
// of play handles (BvPlay/PlayHandles.h); this only narrows a lookup there to one kind.
// The reference returned keeps the instance alive for the caller's call.
#include "BvPlay/PlayHandles.h"

#include <memory>

template <typename T>
class LiveInstances
{
public:
    // Instances enter and leave the table with their handle (create and destroy); kept so
    // that a kind's constructor and destructor read the same as before.
    void add(CPlayInstance*) {}
    void remove(CPlayInstance*) {}

    // The live instance of this kind behind a handle, or null.
    std::shared_ptr<T> find(void* handle) { return std::dynamic_pointer_cast<T>(bvplay::lookupInstance(handle)); }
};
