#pragma once
// The one receive loop of every live stream of the library. Waking a thread per stream
// for each frame costs far more than the frame's bytes (tens of thousands of wake-ups a
// second with many cameras), so the stream sockets are watched together with epoll on
// one pool task, which reads what came and hands whole frames out. The loop runs while
// at least one stream is registered.
#include <condition_variable>
#include <mutex>
#include <unordered_map>

namespace bvnet {

class ILiveStream
{
public:
    virtual ~ILiveStream() = default;
    // On the receive loop, when the stream's socket is readable: reads and hands out what
    // came. False ends the stream's registration (the stream has told its own loop).
    virtual bool OnReadable() = 0;
};

class LiveReceiver
{
public:
    static LiveReceiver& Instance();
    // Watches `fd` for `s`. False when the loop cannot start.
    bool Add(ILiveStream* s, int fd);
    // Forgets `s`; returns once the loop no longer touches it (called on the loop itself
    // it does not wait).
    void Remove(ILiveStream* s);

private:
    LiveReceiver() = default;
    static long LoopFun(void* self);
    void Loop();
    void Wake();
    // Under m_mutex: takes the stream out of the set and the epoll set.
    void Forget(ILiveStream* s);

    std::mutex m_mutex;  // unranked, taken alone
    std::condition_variable m_idle;
    std::unordered_map<ILiveStream*, int> m_streams;  // stream and its socket
    ILiveStream* m_busy = nullptr;  // the stream the loop is handing frames out for
    bool m_running = false;
    int m_epoll = -1;
    int m_wakeFd = -1;
};

}  // namespace bvnet
