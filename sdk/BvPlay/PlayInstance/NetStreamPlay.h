#pragma once
// The stream play instance (kind 2, and the base of the other stream kinds): the input queue
// of compressed frames (StreamInputQueue), a decode step (StreamDecodeStep) and a render step
// (StreamRenderStep) on the task pool, pacing by the frames' stamps (bvPace), and its other
// collaborators: the renderer holder, the sound holder, the local recording (StreamRecording)
// and the capture step (PictureCapture). The instance takes its main mutex and the steps'
// collaborators never do: their *Locked calls expect it held.
#include "AudioRenderWrapper.h"
#include "PictureCapture.h"
#include "PlayInstance.h"
#include "StreamDecodeStep.h"
#include "StreamInputQueue.h"
#include "StreamRecording.h"
#include "StreamRenderStep.h"
#include "VideoRenderWrapper.h"

#include "Common/DebugLocks.h"
#include "Common/SdkEvent.h"

#include "BvPlay/PlayLockRanks.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CNetStreamPlay : public CPlayInstance
{
public:
    CNetStreamPlay();
    ~CNetStreamPlay() override;

    int SetNetPlayBufNum(int n) override;
    int GetNetPlayBufNum() override;
    int SetPlayWnd(void* view) override;
    int SetPlayWndEx(void* view, const PlayWndExParam* param) override;
    int StartPlay() override;
    int StopPlay() override;
    int InputNetFrame(const __BV_FRAME_S__* frame, int size) override;
    int SetCushionRange(signed char on, int depthMs) override;
    int SetCallbackMessage(void* window, unsigned message, void* user) override;
    int SetCallbackMessageEx(BvPlayMessageCallback cb, void* user) override;
    int SetCrossDayCallbackMessageEx(BvPlayMessageCallback cb, void* user) override;
    int SetPlayMode(int mode, int option) override;
    int GetPlayMode() override;
    int GetPlayPicSize(int* w, int* h) override;
    int CapturePicture(const char* path) override;
    int CapturePictureBuf(BvCaptureBufCallback cb, void* user, int format) override;
    int CapturePictureEx(const _CapturePictureParamEx_* param) override;
    int SetCapturePictureCallback(BvCaptureTimeCallback cb, void* user, int format) override;
    int FishSetMode(int mode) override { m_render.FishSetMode(mode); return 0; }
    int FishControl(void* request) override { m_render.FishControl(request); return 0; }
    int SetPictureCallbackLimit(int minIntervalMs, int width, int height) override;
    unsigned long long GetCurPlayedTime() override;
    int OpenSound() override;
    int CloseSound() override;
    int SetPlayVolume(int v) override;
    int GetPlayVolume() override;
    int SetMute(bool mute) override;
    signed char GetMute() override;
    int GetPlayFileTimeRange(unsigned long long& first, unsigned long long& last) override;
    int SetOsdString(int index, const __osd_info_t& info) override;
    int RemoveOsdstring(int index) override;
    int GetAllOsdstring(__osd_info_t* entries, bool* used) override;
    int RegisterDrawFun(BvPlayDrawFun fn, void* user, void* window) override;
    int AdjustViewArea(int l, int r, int t, int b) override;
    int RenderActualProportion(int mode) override;
    int StartlocalrecordFile(BVFILE_INFO* info) override;
    int StartlocalrecordFileEx(BVFILE_INFO_EX* info) override;
    int StopLocalRecord(unsigned long long& first, unsigned long long& last) override;
    int SwitchRecordFile(const char* path, int argument) override;
    int GetFrameRate() override;
    int GetBitRate() override;
    int ClearFrameBuffer() override;
    int ClearTime() override;
    int ClearFlag(int) override { return 0; }
    int RegisterBeforeRenderCallback(BvPlayBeforeRenderCallback cb, void* user) override;
    int RegisterSdkwrapperDrawCallback(BvPlayWrapperDrawCallback cb, void* user) override;
    int UploadPictureFromMemory(const char* png, int length) override;
    int DeletePicture(int id) override;
    int SetColor(const bv_color* c) override;
    int DrawLine(const bv_rect* r, int n) override;
    int DrawRect(const bv_rect* r, int n) override;
    int DrawSolidRect(const bv_rect* r, int n, float alpha) override;
    int DrawHollowCircle(const bv_rect* r, int n) override;
    int DrawText(const char* text, const bv_rect* r) override;
    int DrawPicture(int id, const bv_rect* r, float alpha) override;
    int RegisterPictureCallback(const PictureCallbackParam* p) override;
    int SetZoomCallback(const BvPlayZoomCallbackParam* p) override;
    int GetFrameInfo(BvPlayFrameInfo* info) override;
    int GetNetFrameInfo(BvPlayFrameInfo* info) override;
    int RegisterManyCallbacks(const ManyCallbacksParam* p) override;

    // Next frame to decode (owned by the caller, free with std::free); true when
    // the queue-low condition fired.
    virtual bool GetFrame(__BV_FRAME_S__*& out);

    // What the input queue holds, for diagnostics and tests.
    struct QueueEntry { char type; uint32_t frameNo; uint8_t flags; bool endMarker; };
    std::vector<QueueEntry> QueueSnapshot();
    int32_t QueuedBytes();
    int64_t droppedMalformed() const { return m_input.malformed(); }
    // Frames a live instance skipped to catch up with the stream (queued frames and decoded
    // pictures dropped to reach the newest key frame).
    int64_t droppedToCatchUp() const { return m_input.catchUpDropped(); }
    // The sound holder, for tests and tools.
    AudioRenderWrapper& sound() { return m_sound; }

    // Membership of a synchronised group (kind 4): the group's time line decides when each
    // picture is drawn, so a member does not pace itself; it tells the group its next picture
    // through its picture event instead. NetStreamPlay_sync.cpp.
    static constexpr uint64_t kSyncNone = ~0ull;
    struct SyncNext
    {
        uint64_t time = kSyncNone;  // time of the first waiting picture
        bool key = false;
    };
    void SyncJoin(bool member);
    bool SyncMember() const { return m_syncMember; }
    // Set while a picture waits or the stream ended; the group resets it when it chooses this
    // member (SyncTaken).
    CSdkEvent& SyncEvent() { return m_pictureEvent; }
    SyncNext SyncPeek();
    void SyncTaken();
    // Runs a render step on the caller's (the group's) thread once none is scheduled (wait:
    // polls for the running one to end while the group runs); redrawOnly draws the current
    // picture again. False when none ran.
    bool SyncRender(bool redrawOnly, bool wait, const std::atomic<bool>& groupRunning);
    // Returns once the render step the group gave it last has drawn (or the member stopped).
    void SyncWaitIdle();
    // Through the member's own message callback, from the group's thread.
    void SyncMessage(unsigned message);
    // The black picture, for a member taken out of a stopped group.
    void SyncShowBlack();
    // Stopped by its group: media frames are refused until the member starts again.
    void SyncStopped();

protected:
    using FramePtr = StreamInputQueue::FramePtr;
    // Copies the picture on screen and saves it as the request says; -1 when there is none.
    int SaveCurrentPicture(_CAPTURE_CALLBACK_PARAM_& param);
    // Decode step: audio frames taken off the queue are played outside the main mutex.
    void playAudioFrames(std::vector<FramePtr>& frames);
    using QueuedFrame = StreamInputQueue::Frame;
    struct Stats
    {
        uint32_t lastFrameNo = 0xFFFFFFFFu;
        int32_t frames = 0;
        int64_t bytes = 0;
        unsigned long long periodStartMs = 0;
        char lastKeyType = 0, prevKeyType = 0;
        BvPlayFrameInfo result {};

        // Once the period running since periodStartMs is over a second long: its frame and bit
        // rates go into `result` and a new period starts; true then.
        bool closePeriod(unsigned long long nowMs);
    };

    static long decodeTask(void* self);
    // Steady clock in milliseconds, the time base of frame arrivals.
    static int64_t steadyMs();
    static long renderTask(void* self);
    static int timerFired(void* self);

    void Tidy();
    void SendMessage(unsigned message);
    void reportShortage();
    void DecodeStep();
    // False when the step ends; drawHere: the picture it made is to be drawn on this thread now.
    bool DecodeOne(bool& drawHere);
    void RenderStep();
    // One draw of the render step; true when the next one is left to this thread (draw here).
    bool RenderOne();
    // With the main mutex held.
    int TriggerRenderWithoutLock();
    void scheduleDecodeLocked();
    void addRenderTaskLocked();
    void dropOlderHalfLocked();
    // Paced live play whose decoding fell behind: skips to the newest queued key frame.
    void catchUpLocked();
    // Takes the oldest queued frame off the input and its bytes off the queued bytes (not
    // clamped); when recording from decode the file gets it, shown or dropped. False for the
    // end-of-stream marker, which marks the end as reached.
    bool takeInputLocked(QueuedFrame& q);
    void dropLatePicturesLocked();
    void freePicturesLocked();
    void updateRenderStats(const __BV_PICTURE_S__* pic);
    void updateInputStats(const __BV_FRAME_S__* frame);
    uint64_t referenceTime();
    int startRecording(const char* path, const char* picture, int splitMiB, const void* privateData,
                       int32_t fromDecode);

    // Settings and state; the main mutex guards the queues and the flags.
    uint64_t m_maxPictures = 2;
    bool m_bRealTime = true;
    std::atomic<bool> m_started {false};
    int m_playMode = 1;
    bool m_keyFramesOnly = false;
    bool m_keyOnlySeen = false;
    // The decoder, the scheduled flag and the pool worker of the decode step (main mutex).
    StreamDecodeStep m_decode;

    using InstanceMutex = bvcommon::RankedMutex;
    InstanceMutex m_mutex {bvplay::kRankInstance, "play instance"};
    // Signalled when a step's scheduled flag is cleared; a stop waits on it.
    std::condition_variable_any m_stepsIdle;
    StreamInputQueue m_input;
    // Frames an overflow dropped while no view and no recording took them (a recording stopped
    // and not yet resumed): told, and cleared, when the next recording starts.
    int64_t m_droppedUnrecorded = 0;
    // The render step's pictures (waiting, on screen, placeholder, black, the pool) and its
    // pacing and draw-here state.
    StreamRenderStep m_renderStep;
    using WaitingPicture = StreamRenderStep::WaitingPicture;
    // When the picture must be on screen at the latest (steady clock), 0 for no bound.
    int64_t showDeadlineLocked(const WaitingPicture& w) const;
    bool m_renderScheduled = false, m_renderDeferred = false;
    bool m_over200 = false, m_endReached = false, m_cleared = false, m_step = false;
    int64_t m_lastFrameNo = 0;
    bool m_haveLastFrameNo = false;

    std::mutex m_timeMutex;
    unsigned long long m_currentTime = 0;
    Stats m_renderStats;
    Stats m_inputStats;

    int m_cushionMs = 100;

    VideoRenderWrapper m_render;
    AudioRenderWrapper m_sound;
    // Snapshots asked for ahead of the next drawn picture, served by the render step, and the
    // capture callback the decode step hands its pictures to (main mutex).
    PictureCapture m_capture;

    PlayMessageTarget m_messages;
    BvPlayMessageCallback m_crossDay = nullptr;
    void* m_crossDayUser = nullptr;

    CSdkEvent m_pictureEvent;
    int m_channel = -1;
    bool m_reverse = false;
    bool m_skipBehind = false;
    std::atomic<bool> m_renderLost {false};

    // Synchronised group state (main mutex, except the flag).
    void syncUpdateLocked();
    // The stream starts again (a seek): the group waits for its new pictures, also when the
    // stream before had ended.
    void syncRestartLocked();
    std::atomic<bool> m_syncMember {false};
    bool m_syncRefuse = false;  // stopped by the group
    bool m_syncReady = false;   // the picture event was set for the waiting picture
    bool m_syncEnded = false;   // the end-of-stream marker was taken
    bool m_syncRedraw = false;  // the scheduled render step only redraws
    size_t m_syncClaimed = 0;   // front pictures the group chose that are not drawn yet
    SyncNext m_syncNext;

    // Local recording; the main mutex orders the frames written at input, in the decode step
    // and at start.
    StreamRecording m_recording;
};
