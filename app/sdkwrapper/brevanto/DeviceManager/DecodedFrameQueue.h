#pragma once
// The decoded-frame queue of a play session: heap buffers handed out oldest first by
// get_decoded_frame and freed when the session stops. Nothing in this system fills it yet.
#include <cstdlib>
#include <list>
#include <mutex>

class DecodedFrameQueue
{
public:
    ~DecodedFrameQueue() { clear(); }
    // The oldest buffer (the caller frees it), or null.
    void* pop()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_frames.empty())
            return nullptr;
        void* f = m_frames.front();
        m_frames.pop_front();
        return f;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (void* f : m_frames)
            std::free(f);
        m_frames.clear();
    }

private:
    std::mutex m_mutex;
    std::list<void*> m_frames;
};
