#pragma once
// The objects of one kind that are alive, behind integer handles of the device libraries'
// handle table (Common/HandleTable.h). The handle given to callers is the integer carried in
// the pointer-typed argument, never the object's address: a handle that comes back in is
// looked up here, and a freed one stays dead even when a later object reuses the address.
//
// The objects are owned elsewhere (the adapter deletes its devices and sessions); the table
// only maps handles to them, so an entry is removed before its object is deleted.
#include "Common/HandleTable.h"

#include <memory>
#include <mutex>
#include <unordered_map>

class CBvDevice;
class base_instance;

template <typename T>
class LiveHandles
{
    struct Entry
    {
        T* object;
    };
    using Table = bvcommon::HandleTable<Entry>;

public:
    // Registers a live object and gives its handle (null for a null object or a full table).
    void* add(T* object)
    {
        if (!object)
            return nullptr;
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_byObject.find(object);
        if (it != m_byObject.end())
            return Table::toPointer(it->second);
        const typename Table::Handle h = m_table.add(std::make_shared<Entry>(Entry {object}));
        if (!h)
            return nullptr;
        m_byObject.emplace(object, h);
        return Table::toPointer(h);
    }

    // Takes the object's handle out; the handle is dead from here on.
    void remove(const T* object)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_byObject.find(object);
        if (it == m_byObject.end())
            return;
        m_table.remove(it->second);
        m_byObject.erase(it);
    }

    // The live object behind a handle, or null for null, unknown, freed or stale handles.
    T* find(const void* handle) const
    {
        if (!handle)
            return nullptr;
        auto e = m_table.get(Table::fromPointer(handle));
        return e ? e->object : nullptr;
    }

    // The handle of a live object, or null when it is not (or no longer) registered.
    void* handleOf(const T* object) const
    {
        if (!object)
            return nullptr;
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_byObject.find(object);
        return it == m_byObject.end() ? nullptr : Table::toPointer(it->second);
    }

private:
    mutable std::mutex m_mutex;  // taken before the table's own
    Table m_table;
    std::unordered_map<const T*, typename Table::Handle> m_byObject;
};

// The adapter's two tables: devices (unknown handle: BV_ERR_NO_DEVICE) and sessions
// (unknown handle: BV_ERR_NO_SESSION).
LiveHandles<CBvDevice>& liveDevices();
LiveHandles<base_instance>& liveSessions();
