// Construction, settings, holders' forwarding and statistics of the stream instance.
#include "NetStreamPlay.h"

#include "Common/CpuStepGate.h"

#include "BvPlay/PlayLibState.h"
#include "SysMMTimerMngr.h"

#include <libyuv.h>

#include <cstring>
#include <chrono>
#include <algorithm>
#include <thread>

// Starts, stops and configures stream playback and reports its statistics, while holders it owns
// do the decoding, drawing, sound and recording. StartPlay schedules steps that run on other
// threads with a pointer to the instance; StopPlay clears m_started, waits until no step is
// scheduled, then has Tidy put the queue, pictures and flags back to their defaults. The main
// mutex guards the queue, mode and flags; m_timeMutex guards the played time and the statistics
// and is taken inside the main one where both are needed. Mode changes that need an empty pipeline
// go through a full stop and start.
CNetStreamPlay::CNetStreamPlay()
{
    // Derived kinds overwrite this in their own constructors, which run after this one:
    // CNetFilePlay sets 1.
    m_kind = 2;
    m_render.SetMessageCallback(nullptr, nullptr);
    m_pictureEvent.Init(true, false);
    // The lambdas keep a bare this pointer, so the recorder must not call them once the instance
    // is gone.
    m_recording.recorder().SetMessageCallback([this](unsigned message) { SendMessage(message); });
    m_recording.recorder().SetCrossDayCallback([this] {
        bvcommon::CallbackScope scope(bvcommon::Sdk::Play, static_cast<CPlayInstance*>(this));
        if (m_crossDay)
            m_crossDay(0, m_crossDayUser);
    });
    Tidy();
}

// A virtual call made in a destructor runs this class's StopPlay and not an override, so a derived
// class that has more to stop must do it in its own destructor.
CNetStreamPlay::~CNetStreamPlay()
{
    // Steps on the task pool hold this pointer: they must be finished first.
    StopPlay();
    // StopPlay returns at once when play is not started, so whatever was queued without a start is
    // let go by this call.
    Tidy();
    m_renderStep.freeAll();
}

void CNetStreamPlay::freePicturesLocked()
{
    m_renderStep.freeWaitingLocked();
    // The count refers to pictures at the front of the waiting ones. Left standing after they are
    // freed, it would claim pictures that arrive later.
    m_syncClaimed = 0;
}

// Takes the main mutex itself, so callers come without it, and the steps must be idle by then
// because their scheduled flags are simply cleared. m_currentTime and the input statistics are
// left alone; ClearTime resets the time.
void CNetStreamPlay::Tidy()
{
    std::lock_guard<InstanceMutex> lock(m_mutex);
    m_input.clear();
    m_recording.clearPlayedLocked();
    freePicturesLocked();
    {
        std::lock_guard<std::mutex> t(m_timeMutex);
        m_renderStats = Stats {};
    }
    m_maxPictures = 2;
    m_decode.resetLocked();
    m_renderScheduled = m_renderDeferred = false;
    m_over200 = m_endReached = m_cleared = m_step = false;
    m_renderStep.resetPacingLocked();
    // Each stop falls back to mode 1 and, further down, to forward play. SetPlayMode therefore
    // sets or restores what must survive a restart after StopPlay has returned.
    m_playMode = 1;
    m_keyFramesOnly = m_keyOnlySeen = false;
    m_lastFrameNo = 0;
    m_haveLastFrameNo = false;
    m_pictureEvent.Reset();
    m_syncReady = m_syncEnded = m_syncRedraw = false;
    m_syncClaimed = 0;
    m_syncNext = SyncNext {};
    m_channel = -1;
    m_reverse = false;
    m_skipBehind = false;
}

void CNetStreamPlay::SendMessage(unsigned message)
{
    // With a legacy window set, nothing is sent from here, not even to a callback given to
    // SetCallbackMessageEx.
    if (m_messages.legacyWindow)
        return;
    bvcommon::CallbackScope scope(bvcommon::Sdk::Play, static_cast<CPlayInstance*>(this));
    m_messages.send(message);
}

void CNetStreamPlay::reportShortage()
{
    if (bvplay::takeShortageReport())
        SendMessage(21);
}

int CNetStreamPlay::SetNetPlayBufNum(int n)
{
    std::lock_guard<InstanceMutex> lock(m_mutex);
    // Values up to 250 are accepted but leave the limit as it was, and the call still returns 0.
    // With 300 the limit becomes 300, which lowers the 10000 a CNetFilePlay starts with.
    if (n > 250)
        m_input.setLimit(static_cast<uint64_t>(n));
    return 0;
}

// Returns how many entries are queued now, not the limit given to SetNetPlayBufNum.
int CNetStreamPlay::GetNetPlayBufNum()
{
    std::lock_guard<InstanceMutex> lock(m_mutex);
    return static_cast<int>(m_input.size());
}

int CNetStreamPlay::SetPlayWnd(void* view)
{
    return m_render.SetPlayWnd(view);
}

int CNetStreamPlay::SetPlayWndEx(void* view, const PlayWndExParam* param)
{
    if (param)
        m_decode.decoder().SetHardwareAllowed(param->disableHardwareDecode == 0);
    return m_render.SetPlayWnd(view);
}

int CNetStreamPlay::SetCushionRange(signed char on, int depthMs)
{
    if (on) {
        std::lock_guard<InstanceMutex> lock(m_mutex);
        m_bRealTime = false;
        // The depth is held between 100 and 5000 ms: 50 becomes 100 and 8000 becomes 5000.
        m_cushionMs = depthMs > 5000 ? 5000 : (depthMs < 100 ? 100 : depthMs);
        return 0;
    }
    if (m_bRealTime)
        return 0;
    std::lock_guard<InstanceMutex> lock(m_mutex);
    m_bRealTime = true;
    return 0;
}

int CNetStreamPlay::SetCallbackMessage(void* window, unsigned message, void* user)
{
    m_messages.setLegacy(window, message, user);
    return 0;
}

int CNetStreamPlay::SetCallbackMessageEx(BvPlayMessageCallback cb, void* user)
{
    m_messages.callback = cb;
    m_messages.user = user;
    // The renderer holder sends messages of its own, so it needs the same callback and user
    // pointer.
    m_render.SetMessageCallback(cb, user);
    return 0;
}

int CNetStreamPlay::SetCrossDayCallbackMessageEx(BvPlayMessageCallback cb, void* user)
{
    m_crossDay = cb;
    m_crossDayUser = user;
    return 0;
}

int CNetStreamPlay::StartPlay()
{
    // The exchange counts this player once however often it is started, matching the single
    // decrement in StopPlay.
    if (!m_started.exchange(true))
        ++bvplay::s_total_player;
    std::lock_guard<InstanceMutex> lock(m_mutex);
    m_syncRefuse = false;
    // In mode 49 only the render step is scheduled and no decoding. The scheduled flag keeps a
    // second start from adding another render task.
    if (m_playMode == 49) {
        if (!m_renderScheduled) {
            m_renderScheduled = true;
            addRenderTaskLocked();
        }
        return 0;
    }
    // The placeholder is drawn at once, before anything is decoded. A member of a synchronised
    // group leaves this out, since the group decides when it draws.
    if (m_renderStep.showPlaceholder() && !m_syncMember)
        TriggerRenderWithoutLock();
    scheduleDecodeLocked();
    return 0;
}

// Must not be called from a thread that is running one of this instance's steps: it waits for the
// steps to end and would wait for itself.
int CNetStreamPlay::StopPlay()
{
    if (!m_started)
        return 0;
    {
        std::lock_guard<InstanceMutex> lock(m_mutex);
        m_started = false;
        // A render step still waiting for its time is withdrawn, not run: running it would
        // make every stop wait for a pool thread to wake, which adds up when a page closes
        // many views at once. One that the timer thread has handed over already is waited for.
        if (m_renderScheduled && CSysMMTimerMngr::Instance()->CancelTimers(this) > 0) {
            // A cancelled timer means the step will not run and cannot clear its own flags.
            // Without this the wait below would not end.
            m_renderScheduled = false;
            m_renderDeferred = false;
            m_renderStep.setRefreshPending(false);
        }
    }
    // Steps of this play waiting for a CPU place give up instead of making the stop wait.
    bvcommon::CpuStepGate::shared().wakeWaiters();
    {
        // Woken by each step as it ends. A render step lost on the timer thread is marked
        // without the instance mutex, so its wake-up can be missed: the wait also looks again
        // after a while.
        std::unique_lock<InstanceMutex> lock(m_mutex);
        // A lost render step leaves m_renderScheduled set, so m_renderLost ends the wait in its
        // place. The decode step has no such way out.
        while (m_decode.scheduledLocked() || (m_renderScheduled && !m_renderLost))
            m_stepsIdle.wait_for(lock, std::chrono::milliseconds(50));
    }
    m_renderLost = false;
    CloseSound();
    Tidy();
    m_decode.decoder().Reset();
    // The shared shortage state is cleared only when the last started player stops: with two
    // playing, the first stop goes from 2 to 1 and leaves it alone.
    if (--bvplay::s_total_player == 0) {
        bvplay::s_lack_resource = 0;
        std::lock_guard<std::mutex> lock(bvplay::s_mutex_has_send_to_app);
        bvplay::s_has_send_to_app = false;
    }
    return 0;
}

// Mode 49 and the requests 2 and 50 restart a running play, because they need the queue and
// pictures emptied; other modes are changed in place. Takes the main mutex in short stretches,
// since StopPlay and StartPlay lock it themselves.
int CNetStreamPlay::SetPlayMode(int mode, int option)
{
    const bool started = m_started;
    // The render step turns a finished single step (48) into pause on its own thread: the mode
    // is read under the mutex, and compared there again where a step may just have ended.
    const int current = GetPlayMode();
    if (mode == 49 && current != 49) {
        if (started) {
            // The mode is set between stop and start: Tidy would undo it earlier, and StartPlay
            // must already see 49 to take its render-only branch.
            StopPlay();
            { std::lock_guard<InstanceMutex> lock(m_mutex); m_playMode = 49; }
            StartPlay();
        } else {
            std::lock_guard<InstanceMutex> lock(m_mutex);
            m_playMode = 49;
        }
        return 0;
    }
    if (started) {
        // 2 and 50 choose the direction and are not kept as the mode. In mode 17, a request for 50
        // restarts with m_reverse set and then puts 17 back.
        if ((mode == 2 || mode == 50) && mode != current) {
            // Read before the stop, because StopPlay closes the sound and Tidy clears both
            // key-frame flags.
            const bool sound = m_sound.soundOpen(), keyOnly = m_keyFramesOnly, keySeen = m_keyOnlySeen;
            const int oldMode = current, volume = m_sound.GetPlayVolume();
            const bool mute = m_sound.GetMute() != 0;
            StopPlay();
            // Set after StopPlay, whose Tidy clears it, and before StartPlay, so that the first
            // decode step already sees the direction. For 2 the cleared flag is what is wanted.
            if (mode == 50) {
                std::lock_guard<InstanceMutex> lock(m_mutex);
                m_reverse = true;
            }
            StartPlay();
            {
                std::lock_guard<InstanceMutex> lock(m_mutex);
                m_playMode = oldMode;
                m_keyFramesOnly = keyOnly;
                m_keyOnlySeen = keySeen;
            }
            if (sound) {
                OpenSound();
                SetPlayVolume(volume);
                SetMute(mute);
            }
        } else if (mode == 3 && mode != current && m_keyOnlySeen) {
            // Pausing after key-frames-only play: a file player first seeks to the picture
            // shown, so the pause holds it and not a key frame further on.
            if (m_kind == 0)
                SetCurPlayedTime(GetCurPlayedTime());
            std::lock_guard<InstanceMutex> lock(m_mutex);
            m_playMode = 3;
        } else {
            std::lock_guard<InstanceMutex> lock(m_mutex);
            if (mode != m_playMode) {
                m_playMode = mode;
                // Only a change to 48 arms a step. Asking for 48 again while the step is
                // unfinished does nothing; once the render step has turned 48 into pause, the next
                // request steps again.
                if (mode == 48)
                    m_step = true;
            }
        }
    }
    std::lock_guard<InstanceMutex> lock(m_mutex);
    // Tests the mode in force, not the argument, so after a request for 2 or 50 the restored mode
    // counts. Option 0 with mode 18 gives key frames only; option 1, or mode 16, gives all frames.
    if (option == 0 && m_playMode >= 17 && m_playMode <= 20) {
        m_keyFramesOnly = true;
        // Stays set when key-frames-only play is switched off, until Tidy clears it, so a later
        // pause still knows to seek first.
        m_keyOnlySeen = true;
    } else {
        m_keyFramesOnly = false;
    }
    return 0;
}

int CNetStreamPlay::GetPlayMode()
{
    std::lock_guard<InstanceMutex> lock(m_mutex);
    return m_playMode;
}

int CNetStreamPlay::GetPlayPicSize(int* w, int* h)
{
    return m_render.GetPlayPicSize(w, h);
}

unsigned long long CNetStreamPlay::GetCurPlayedTime()
{
    std::lock_guard<std::mutex> lock(m_timeMutex);
    return m_currentTime;
}

// Sound: the holder plays the audio frames the decode step takes off the queue.
int CNetStreamPlay::OpenSound() { return m_sound.OpenSound(); }
int CNetStreamPlay::CloseSound() { return m_sound.CloseSound(); }
int CNetStreamPlay::SetPlayVolume(int v) { return m_sound.SetPlayVolume(v); }
int CNetStreamPlay::GetPlayVolume() { return m_sound.GetPlayVolume(); }
int CNetStreamPlay::SetMute(bool mute) { return m_sound.SetMute(mute); }
signed char CNetStreamPlay::GetMute() { return m_sound.GetMute(); }

void CNetStreamPlay::playAudioFrames(std::vector<FramePtr>& frames)
{
    for (FramePtr& f : frames) {
        const auto* head = reinterpret_cast<const __BV_FRAME_S__*>(f.get());
        // The length in the head covers the payload alone, so the head's size is added to pass the
        // whole frame.
        m_sound.Update(head, BV_FRAME_HEAD_SIZE + size_t(head->length));
    }
    frames.clear();
}

int CNetStreamPlay::SetOsdString(int index, const __osd_info_t& info) { return m_render.SetOsdString(index, info); }
int CNetStreamPlay::RemoveOsdstring(int index) { return m_render.RemoveOsdstring(index); }
int CNetStreamPlay::GetAllOsdstring(__osd_info_t* e, bool* u) { return m_render.GetAllOsdstring(e, u); }
int CNetStreamPlay::RegisterDrawFun(BvPlayDrawFun fn, void* user, void* window) { return m_render.RegisterDrawFun(fn, user, window); }
int CNetStreamPlay::AdjustViewArea(int l, int r, int t, int b) { return m_render.AdjustViewArea(l, r, t, b); }
int CNetStreamPlay::RenderActualProportion(int mode) { return m_render.RenderActualProportion(mode); }
int CNetStreamPlay::RegisterBeforeRenderCallback(BvPlayBeforeRenderCallback cb, void* user) { return m_render.RegisterBeforeRenderCallback(cb, user); }
int CNetStreamPlay::RegisterSdkwrapperDrawCallback(BvPlayWrapperDrawCallback cb, void* user) { return m_render.RegisterSdkwrapperDrawCallback(cb, user); }
int CNetStreamPlay::SetZoomCallback(const BvPlayZoomCallbackParam* p) { return m_render.SetZoomCallback(p); }

// Direct drawing calls give -1 while there is no renderer. The macro's local is named r, which is
// why the rectangle parameters are r_: an argument named r would mean the renderer.
#define BV_DIRECT(call) do { CBaseRender* r = m_render.renderer(); return r ? r->call : -1; } while (0)
int CNetStreamPlay::UploadPictureFromMemory(const char* png, int length) { BV_DIRECT(UploadPictureFromMemory(png, length)); }
int CNetStreamPlay::DeletePicture(int id) { BV_DIRECT(DeletePicture(id)); }
int CNetStreamPlay::SetColor(const bv_color* c) { BV_DIRECT(SetColor(c)); }
int CNetStreamPlay::DrawLine(const bv_rect* r_, int n) { BV_DIRECT(DrawLine(r_, n)); }
int CNetStreamPlay::DrawRect(const bv_rect* r_, int n) { BV_DIRECT(DrawRect(r_, n)); }
int CNetStreamPlay::DrawSolidRect(const bv_rect* r_, int n, float a) { BV_DIRECT(DrawSolidRect(r_, n, a)); }
int CNetStreamPlay::DrawHollowCircle(const bv_rect* r_, int n) { BV_DIRECT(DrawHollowCircle(r_, n)); }
int CNetStreamPlay::DrawText(const char* text, const bv_rect* r_) { BV_DIRECT(DrawText(text, r_)); }
int CNetStreamPlay::DrawPicture(int id, const bv_rect* r_, float a) { BV_DIRECT(DrawPicture(id, r_, a)); }
#undef BV_DIRECT

int CNetStreamPlay::RegisterManyCallbacks(const ManyCallbacksParam* p)
{
    if (!p)
        return 0;
    m_decode.decoder().SetCallbacks(*p);
    m_sound.SetCallbacks(*p);
    m_render.SetCallbacks(*p);
    return 0;
}

int CNetStreamPlay::RegisterPictureCallback(const PictureCallbackParam* p)
{
    // Null only takes the placeholder away; a picture callback registered before stays.
    if (!p) {
        m_renderStep.dropPlaceholder();
        return 0;
    }
    m_render.SetPictureCallback(p->callback, p->user);
    // The old placeholder goes before the bitmap is checked, so an unusable bitmap leaves none.
    // The callback is registered all the same and the result is still 0.
    m_renderStep.dropPlaceholder();
    const uint8_t* bmp = p->placeholderBmp;
    const int32_t size = p->placeholderSize;
    if (!bmp || size < 54 || bmp[0] != 'B' || bmp[1] != 'M')
        return 0;
    // Copied byte by byte because fields in the buffer need not be aligned. The values come out
    // right on a little-endian host, the order BMP uses.
    auto rd32 = [&](int at) { uint32_t v; std::memcpy(&v, bmp + at, 4); return v; };
    auto rd16 = [&](int at) { uint16_t v; std::memcpy(&v, bmp + at, 2); return v; };
    const int32_t width = static_cast<int32_t>(rd32(18));
    int32_t height = static_cast<int32_t>(rd32(22));
    const uint32_t offset = rd32(10);
    // Only uncompressed 24-bit bitmaps pass. The bounds on both signs of the height make the
    // negation below fit, and keep both sizes within the 16-bit head fields.
    if (width <= 0 || height == 0 || rd16(26) == 0 || rd16(28) != 24 || rd32(30) != 0 || width > 16384 ||
        height > 16384 || height < -16384)
        return 0;
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    // BMP rows are padded to four bytes: a width of 5 needs 15 bytes and takes 16.
    const size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    // An offset that points into the 54 bytes of headers is raised to 54, so headers are not read
    // as pixels.
    const size_t start = offset >= 54 ? offset : 54;
    if (start + row * static_cast<size_t>(height) > static_cast<size_t>(size))
        return 0;  // the rows would run past the given bytes
    __BV_PICTURE_S__* pic = bv_picture_alloc(width, height);
    if (!pic)
        return 0;
    // libyuv's RGB24 is B, G, R in memory, as BMP stores it; a negative height flips.
    const int rc = libyuv::RGB24ToI420(bmp + start, static_cast<int>(row), pic->dec.yPlane, pic->dec.yStride,
                                       pic->dec.uPlane, pic->dec.uvStride, pic->dec.vPlane, pic->dec.uvStride,
                                       width, topDown ? height : -height);
    if (rc != 0) {
        m_renderStep.releasePicture(pic);
        return 0;
    }
    pic->head.magic = BV_FRAME_MAGIC;
    pic->head.type = BV_FRAME_TYPE_I;
    pic->head.codec = 1;
    pic->head.video.width = static_cast<uint16_t>(width);
    pic->head.video.height = static_cast<uint16_t>(height);
    pic->head.frameRate = 25;
    pic->dec.flags = 1;
    // The picture now belongs to the render step and is not released here; the next StartPlay can
    // show it.
    m_renderStep.setPlaceholder(pic);
    return 0;
}

int CNetStreamPlay::ClearFrameBuffer()
{
    // Unlike Tidy this runs while play goes on, so the mode, direction and scheduled flags stay as
    // they are.
    std::lock_guard<InstanceMutex> lock(m_mutex);
    m_input.clear();
    m_recording.clearPlayedLocked();
    freePicturesLocked();
    syncRestartLocked();
    // A seek while paused shows the first picture of the new time, as a single step does.
    if (m_playMode == 3 && !m_syncMember)
        m_step = true;
    m_cleared = true;
    return 0;
}

int CNetStreamPlay::ClearTime()
{
    std::lock_guard<std::mutex> lock(m_timeMutex);
    m_currentTime = 0;
    // Only the drawing side is reset: GetFrameRate and GetBitRate start over, while the input
    // rates from GetNetFrameInfo go on.
    m_renderStats = Stats {};
    return 0;
}

int CNetStreamPlay::GetFrameRate()
{
    std::lock_guard<std::mutex> lock(m_timeMutex);
    return m_renderStats.result.frameRate;
}

int CNetStreamPlay::GetBitRate()
{
    std::lock_guard<std::mutex> lock(m_timeMutex);
    return m_renderStats.result.bitRate;
}

int CNetStreamPlay::GetFrameInfo(BvPlayFrameInfo* info)
{
    if (!info)
        return -1;
    std::lock_guard<std::mutex> lock(m_timeMutex);
    *info = m_renderStats.result;
    return 0;
}

int CNetStreamPlay::GetNetFrameInfo(BvPlayFrameInfo* info)
{
    if (!info)
        return -1;
    std::lock_guard<std::mutex> lock(m_timeMutex);
    *info = BvPlayFrameInfo {};
    // Only these two rates are known at input; the other fields keep their defaults.
    info->frameRate = m_inputStats.result.frameRate;
    info->bitRate = m_inputStats.result.bitRate;
    return 0;
}

bool CNetStreamPlay::Stats::closePeriod(unsigned long long nowMs)
{
    // Zero means no period is running. The first call only sets the start, and what was counted
    // before it belongs to this first period.
    if (periodStartMs == 0) {
        periodStartMs = nowMs;
        return false;
    }
    const unsigned long long elapsed = nowMs - periodStartMs;
    if (elapsed <= 1000)
        return false;
    // The frame rate is the plain count of the period, while the bit rate is scaled to a second.
    // With 25 frames and 500000 bytes in 1250 ms, the results are 25 and 4000000 * 1000 / 1250 =
    // 3200000. A period of exactly 1000 ms stays open.
    result.frameRate = frames;
    result.bitRate = static_cast<int32_t>(static_cast<int64_t>(static_cast<int32_t>(bytes * 8)) * 1000 /
                                          static_cast<int64_t>(elapsed));
    frames = 0;
    bytes = 0;
    periodStartMs = nowMs;
    return true;
}

void CNetStreamPlay::updateInputStats(const __BV_FRAME_S__* frame)
{
    std::lock_guard<std::mutex> lock(m_timeMutex);
    Stats& s = m_inputStats;
    s.bytes += frame->length + BV_FRAME_HEAD_SIZE;
    ++s.frames;
    s.closePeriod(CSysMMTimerMngr::NowMs());
}

// Takes no lock, unlike updateInputStats, so the caller must hold m_timeMutex.
void CNetStreamPlay::updateRenderStats(const __BV_PICTURE_S__* pic)
{
    Stats& s = m_renderStats;
    // Drawing the same picture again is not counted. The start value 0xFFFFFFFF lets a first frame
    // numbered 0 count.
    if (pic->head.frameNo != s.lastFrameNo) {
        s.lastFrameNo = pic->head.frameNo;
        s.bytes += pic->head.length + BV_FRAME_HEAD_SIZE;
        ++s.frames;
    }
    if (pic->head.type == BV_FRAME_TYPE_I || pic->head.type == BV_FRAME_TYPE_V) {
        s.prevKeyType = s.lastKeyType;
        s.lastKeyType = pic->head.type;
    }
    if (s.closePeriod(CSysMMTimerMngr::NowMs())) {
        s.result.width = pic->head.video.width;
        s.result.height = pic->head.video.height;
        s.result.codec = pic->head.codec;
        s.result.vFrame = (s.lastKeyType == 'V' || s.prevKeyType == 'V') ? 1 : 0;
    }
}

int CNetStreamPlay::SaveCurrentPicture(_CAPTURE_CALLBACK_PARAM_& param)
{
    // Nothing to capture before the first picture of this start.
    {
        std::lock_guard<InstanceMutex> lock(m_mutex);
        if (!m_started || !m_decode.decodedSinceStart())
            return -1;
    }
    // The current picture's planes are copied under the picture lock; converting and encoding
    // happen outside it so rendering is not held up.
    PictureCapture::Snapshot copy;
    if (!m_renderStep.copyCurrent(copy))
        return -1;
    return PictureCapture::Save(copy, param);
}

int CNetStreamPlay::CapturePicture(const char* path)
{
    if (!path || !*path)
        return -1;
    _CAPTURE_CALLBACK_PARAM_ param {};
    param.mode = 3;
    // The target field is untyped and holds a path here but a function pointer in
    // CapturePictureBuf; the mode, 3 or 1, tells them apart.
    param.target = const_cast<char*>(path);
    param.format = -1;
    return SaveCurrentPicture(param);
}

int CNetStreamPlay::CapturePictureBuf(BvCaptureBufCallback cb, void* user, int format)
{
    if (!cb)
        return -1;
    _CAPTURE_CALLBACK_PARAM_ param {};
    param.mode = 1;
    param.target = reinterpret_cast<void*>(cb);
    param.user = user;
    param.format = format;
    return SaveCurrentPicture(param);
}

int CNetStreamPlay::CapturePictureEx(const _CapturePictureParamEx_* p)
{
    // Paths of 256 characters or more are refused; 255 is the longest taken.
    if (!p || !p->path || !*p->path || std::strlen(p->path) >= 256)
        return -1;
    bool ok = false;
    // Blocks for up to three seconds until the render step serves the request, so the caller must
    // not be the drawing thread or hold the main mutex. True means the request was served, and ok
    // says whether the picture was saved.
    if (m_capture.WaitForNextPicture(p->path, std::chrono::milliseconds(3000), ok))
        return ok ? 0 : -1;
    // Not drawn in time: the picture on screen is saved instead.
    return CapturePicture(p->path);
}

int CNetStreamPlay::SetCapturePictureCallback(BvCaptureTimeCallback cb, void* user, int format)
{
    std::lock_guard<InstanceMutex> lock(m_mutex);
    m_capture.SetTimeCallback({cb, user, format});
    return 0;
}

int CNetStreamPlay::SetPictureCallbackLimit(int minIntervalMs, int width, int height)
{
    return m_render.SetPictureLimit(minIntervalMs, width, height);
}

std::vector<CNetStreamPlay::QueueEntry> CNetStreamPlay::QueueSnapshot()
{
    std::lock_guard<InstanceMutex> lock(m_mutex);
    std::vector<QueueEntry> out;
    for (const auto& q : m_input) {
        // An entry without data is the end-of-stream marker. It has no head to read, so it is
        // tested first.
        if (!q.data)
            out.push_back({0, 0, 0, true});
        else
            out.push_back({q.head()->type, q.head()->frameNo, q.head()->flags, false});
    }
    return out;
}

int32_t CNetStreamPlay::QueuedBytes()
{
    std::lock_guard<InstanceMutex> lock(m_mutex);
    return m_input.bytes();
}
