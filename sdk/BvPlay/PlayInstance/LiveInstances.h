#pragma once
// The instances of one kind of player that exist now. A handle that comes back in through
// the library's functions is looked up here before it is used, never trusted.
#include "BvPlay/PlayInstance/PlayInstance.h"

#include <mutex>
#include <set>

template <typename T>
class LiveInstances
{
public:
    void add(CPlayInstance* instance)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_live.insert(instance);
    }
    void remove(CPlayInstance* instance)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_live.erase(instance);
    }
    // The live instance behind a handle, or null.
    T* find(void* handle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!handle || !m_live.count(handle))
            return nullptr;
        return dynamic_cast<T*>(static_cast<CPlayInstance*>(handle));
    }

private:
    std::mutex m_mutex;
    std::set<void*> m_live;
};
