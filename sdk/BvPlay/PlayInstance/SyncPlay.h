#pragma once
// Synchronised playback (kind 4): several stream instances on one time line, so that the
// recordings of several channels show the same moment side by side. The members keep their
// windows, queues and decoders; a time-line loop on the task pool chooses which member draws
// its next picture when. Members are held by handle and looked up on every use: one destroyed
// by its owner is dropped from the group, never touched.
#include "PlayInstance.h"

#include "Common/SdkEvent.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CNetStreamPlay;

class CSyncPlay : public CPlayInstance
{
public:
    CSyncPlay();
    ~CSyncPlay() override;

    int AddSyncPlayInstance(unsigned long handle) override;
    int DelSyncPlayInstance(unsigned long handle) override;
    int StartPlay() override;
    int StopPlay() override;
    int SetPlayMode(int mode, int option) override;
    int GetPlayMode() override { return m_mode; }
    unsigned long long GetCurPlayedTime() override { return m_timeBase; }
    int SetCallbackMessage(void* window, unsigned message, void* user) override;
    int SetCallbackMessageEx(BvPlayMessageCallback cb, void* user) override;

private:
    struct Member
    {
        unsigned long handle = 0;
        std::shared_ptr<CNetStreamPlay> play;
        bool lastKey = false;
        int64_t lastDrawUs = 0;  // group clock when it was last told to draw
        uint64_t next = ~0ull;
        bool nextKey = false;
    };
    static std::shared_ptr<CNetStreamPlay> resolve(unsigned long handle);
    static int64_t nowUs();
    static long loopTask(void* self);
    void Loop();
    // Loop helpers; the table is the loop's own.
    void takePending(std::vector<Member>& table);
    void dropGone(std::vector<Member>& table);
    // False when the pass is to start again (stop, a pending change, a member gone).
    bool waitForMembers(const std::vector<Member>& table);
    bool pendingChanges();
    void sleepUs(int64_t us);
    void sendGroupMessage(unsigned message);
    // The loop took a single step (or found no member with a picture for it).
    void stepTaken(bool none);
    void redrawIdle(std::vector<Member>& table, size_t chosen, uint64_t chosenTime, int64_t clock);

    std::mutex m_apiMutex;  // start and stop, one at a time
    std::mutex m_mutex;     // the member handles and the pending lists; innermost
    std::vector<unsigned long> m_members;
    std::vector<unsigned long> m_pendingAdd;
    std::vector<unsigned long> m_pendingDel;

    std::atomic<bool> m_running {false};
    bool m_loopActive = false;  // the loop task was added and has not ended (m_apiMutex)
    std::mutex m_modeMutex;  // writes of the mode and the step count
    std::atomic<int> m_mode {1};
    int m_steps = 0;  // single steps asked for and not yet taken (m_modeMutex)
    std::atomic<unsigned long long> m_timeBase {0};
    int m_lastMessage = -1;  // loop thread
    CSdkEvent m_loopEnded;
    CSdkEvent m_sleep;  // timed sleeps of the loop; set by stop

    PlayMessageTarget m_messages;
};
