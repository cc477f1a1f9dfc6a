#pragma once
// The objects of one kind that are alive. A handle that comes back in from a caller is looked
// up here before it is trusted: a freed or made-up pointer is never used.
#include <mutex>
#include <set>

class LiveHandles
{
public:
    void add(const void* handle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handles.insert(handle);
    }

    void remove(const void* handle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handles.erase(handle);
    }

    bool contains(const void* handle) const
    {
        if (!handle)
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_handles.count(handle) != 0;
    }

private:
    mutable std::mutex m_mutex;
    std::set<const void*> m_handles;
};
