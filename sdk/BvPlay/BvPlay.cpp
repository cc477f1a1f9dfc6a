/*
 * Exposes the play library as plain exported functions over CPlayInstance objects.
 * BvPlayCreatePlayInstance makes an object by kind and puts it in the table behind playHandles;
 * forwarding calls turn the handle back into a shared reference with lookup, run one method and
 * return its answer, or a fixed value when the handle is dead. The reference keeps the object
 * alive while a call runs, even if another thread destroys the handle meanwhile. BvPlayInitPlayLib
 * and BvPlayDeinitPlayLib set up and release what the instances share, such as the task pool and
 * the decoder library, and the release depends on its order of steps.
 */
#include "BvPlay.h"
#include "BvPlayFile.h"

#include "Audio/AudioThread.h"
#include "PlayInstance/DecodePlay.h"
#include "PlayInstance/DualTalk.h"
#include "PlayInstance/NetFilePlay.h"
#include "PlayInstance/NetStreamPlay.h"
#include "PlayInstance/SyncPlay.h"
#include "PlayInstance/SysMMTimerMngr.h"
#include "PlayHandles.h"
#include "PlayLibState.h"
#include "Video/RenderTarget.h"
#include "Video/bv_png.h"

#include "Common/DebugLocks.h"
#include "Common/Decoder/FFmpegDecoderBase.h"
#include "Common/TaskPool.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>


// Major, minor, revision and build of the play library.
#define BVPLAY_VERSION_MAJOR 1
#define BVPLAY_VERSION_MINOR 0
#define BVPLAY_VERSION_REVISION 2
#define BVPLAY_VERSION_BUILD 48
// Two steps, because # does not expand its argument: used directly, it would give the name
// BVPLAY_VERSION_MINOR instead of 0.
#define BVPLAY_STR_(x) #x
#define BVPLAY_STR(x) BVPLAY_STR_(x)
#define BVPLAY_VERSION_TEXT                                                                      \
    BVPLAY_STR(BVPLAY_VERSION_MAJOR) "." BVPLAY_STR(BVPLAY_VERSION_MINOR) "." BVPLAY_STR(    \
        BVPLAY_VERSION_REVISION) "." BVPLAY_STR(BVPLAY_VERSION_BUILD)

namespace {

std::mutex g_factoryMutex;
std::map<int, CPlayInstance* (*)()>& factories()
{
    // A local static is built on first use, so a registration made during another unit's static
    // initialisation already finds the map.
    static std::map<int, CPlayInstance* (*)()> f;
    return f;
}

// Kinds whose owner has not registered a factory: every operation answers its default.
class CPlainInstance : public CPlayInstance
{
public:
    explicit CPlainInstance(int kind) { m_kind = kind; }
};

// The play log: opened once by BvPlayInitLog, closed by BvPlayDeinitPlayLib.
std::mutex g_logMutex;
FILE* g_logFile = nullptr;
char g_logDirectory[261] = {0};

// Whether this library counts as a user of the task pool (between init and deinit).
std::atomic<bool> g_poolUser {false};

// A live instance for a handle, or null. The reference keeps it alive for the call.
std::shared_ptr<CPlayInstance> lookup(BVPLAY_HANDLE h) { return bvplay::lookupInstance(h); }

// An operation that reports a time range: both outputs are written after the call (0 where the
// instance left them), whatever it answered.
int timeRangeCall(BVPLAY_HANDLE h, unsigned long long* first, unsigned long long* last,
                  int (CPlayInstance::*op)(unsigned long long&, unsigned long long&))
{
    // With a dead handle the outputs are left untouched; they are written only once the operation
    // has run.
    auto inst = lookup(h);
    if (!inst)
        return -1;
    // Locals, because the operation takes references while the caller may pass null for either
    // output.
    unsigned long long f = 0, l = 0;
    const int rc = ((*inst).*op)(f, l);
    if (first)
        *first = f;
    if (last)
        *last = l;
    return rc;
}

}  // namespace

bvplay::PlayHandleTable& bvplay::playHandles()
{
    static PlayHandleTable table;
    return table;
}

// The macro returns from the enclosing function, so argument checks go before it and nothing after
// it runs. inst is a local that outlives the forwarded call, which keeps the instance alive until
// its answer is ready. A check that needs the instance, or a function without a result, does its
// own lookup.
#define BV_CALL(h, fail, expr)            \
    do {                                  \
        auto inst = lookup(h);            \
        if (!inst)                        \
            return fail;                  \
        return inst->expr;                \
    } while (0)

int BvPlayInitPlayLib(int appType, int drawType, const char*)
{
    // One pool user per initialised library, however often init is called.
    if (!g_poolUser.exchange(true))
        bvcommon::taskPoolAcquire();
    bvplay::g_appType = appType;
    bvplay::g_drawType = drawType;
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        // Init empties the log directory, so BvPlayInitLog has to come after it for a directory to
        // last; an open log file is not touched.
        g_logDirectory[0] = 0;
    }
    CFFmpegDecoderBase::LoadDll(nullptr);
    bv_png::load_dll(nullptr);
    // The local-file kinds live in their own unit; registering here keeps them linked in.
    BvPlayFileRegisterKinds();
    return 0;
}

int BvPlayDeinitPlayLib()
{
    // Stopping waits for the instances' steps; from inside a callback, which is part of such a
    // step, the release would wait for itself.
    BV_ASSERT_NOT_IN_CALLBACK(bvcommon::Sdk::Play, nullptr, "BvPlayDeinitPlayLib");
    // Instances the caller left open are stopped first (as a destroy would): their steps
    // run on the pool, which is joined below.
    for (auto& inst : bvplay::playHandles().removeAll()) {
        inst->StopPlay();
        // This reference is dropped before the next instance is stopped, and all of them before
        // the timers and the audio thread go.
        inst.reset();
    }
    CSysMMTimerMngr::DestroyInstance();
    // Every sound object has closed its device with its instance.
    bvplay::stopAudioThread();
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        if (g_logFile) {
            std::fclose(g_logFile);
            // Null again, so a later BvPlayInitLog can open a file.
            g_logFile = nullptr;
        }
    }
    CFFmpegDecoderBase::UnLoadDll();
    // The last library to leave the pool joins its workers: none runs past the release.
    if (g_poolUser.exchange(false))
        bvcommon::taskPoolRelease();
    return 0;
}

void BvPlaySetMaxHardwareDecodeNumber(int n)
{
    CFFmpegDecoderBase::SetMaxHardwareDecodeNumber(n);
}

void BvPlayClearFlag(int flags)
{
    // Bit 0 governs only s_lack_resource; the flag below is cleared whatever flags holds. So 1
    // clears both, and 0 or 2 only the second.
    if (flags & 1)
        bvplay::s_lack_resource = 0;
    std::lock_guard<std::mutex> lock(bvplay::s_mutex_has_send_to_app);
    bvplay::s_has_send_to_app = false;
}

int BvPlayGetSDKVesion(char* out)
{
    if (!out)
        return -1;
    // The library's version text was once built from a minor-number macro that the build never
    // defined, so its name went out in place of a number. Each part is a number here, and the
    // text stays within the 24 bytes callers have always been given.
    static const char kVersion[] = BVPLAY_VERSION_TEXT;
    static_assert(sizeof kVersion <= 24, "callers hold 24 bytes");
    std::memcpy(out, kVersion, sizeof kVersion);
    return 0;
}

void BvPlayRegisterInstanceFactory(int kind, CPlayInstance* (*make)())
{
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    // A later registration for the same kind replaces the earlier one, and affects only instances
    // created afterwards.
    factories()[kind] = make;
}

BVPLAY_HANDLE BvPlayCreatePlayInstance(int kind)
{
    std::shared_ptr<CPlayInstance> inst;
    CPlayInstance* (*make)() = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_factoryMutex);
        auto it = factories().find(kind);
        if (it != factories().end())
            make = it->second;
    }
    // A registered factory takes precedence over the built-in class of the same kind. It runs
    // after the mutex is released, so it may itself register a kind without locking up.
    if (make) {
        inst.reset(make());
    } else {
        switch (kind) {
        case 1: inst = std::make_shared<CNetFilePlay>(); break;
        case 2: inst = std::make_shared<CNetStreamPlay>(); break;
        case 6: inst = std::make_shared<CDecodePlay>(); break;
        case 3: inst = std::make_shared<CDualTalk>(); break;
        case 4: inst = std::make_shared<CSyncPlay>(); break;
        case 0: case 7: inst = std::make_shared<CPlainInstance>(kind); break;
        // Kind 5, for instance, has no class here and yields null unless a factory was registered.
        default: return nullptr;
        }
    }
    if (!inst)
        return nullptr;
    // The reference is moved, so the table becomes the instance's holder. The caller gets what add
    // returned, in pointer form, and gives it back to BvPlayDestroyPlayInstance.
    return bvplay::PlayHandleTable::toPointer(bvplay::playHandles().add(std::move(inst)));
}

BVPLAY_HANDLE BvPlayCreatePlayInstanceEx(int kind)
{
    return BvPlayCreatePlayInstance(kind);
}

int BvPlayDestroyPlayInstance(BVPLAY_HANDLE h)
{
    // A null handle needs no work and answers 0; a handle the table no longer knows answers -1.
    if (!h)
        return 0;
    // Looked up before the removal, since the check needs the instance; current ends with the if
    // and does not prolong the object's life.
    if (auto current = lookup(h))
        BV_ASSERT_NOT_IN_CALLBACK(bvcommon::Sdk::Play, current.get(), "BvPlayDestroyPlayInstance");
    // Removal comes before the stop: from here new calls find nothing, and of two threads
    // destroying the same handle only one gets the instance.
    std::shared_ptr<CPlayInstance> inst = bvplay::playHandles().remove(bvplay::PlayHandleTable::fromPointer(h));
    if (!inst)
        return -1;
    // Stopped here, on the destroying thread: a call in progress on a render
    // thread (an overlay drawn from the draw callback) may hold the last
    // reference, and its thread must not be the one that waits for its own step.
    inst->StopPlay();
    inst.reset();
    return 0;
}

int BvPlaySetPlayWnd(BVPLAY_HANDLE h, void* view) { BV_CALL(h, -1, SetPlayWnd(view)); }
int BvPlaySetPlayWndEx(BVPLAY_HANDLE h, void* view, const PlayWndExParam* p) { BV_CALL(h, -1, SetPlayWndEx(view, p)); }
int BvPlaySetNetPlayBufNum(BVPLAY_HANDLE h, int frames) { BV_CALL(h, -1, SetNetPlayBufNum(frames)); }
int BvPlayGetNetPlayBufNum(BVPLAY_HANDLE h) { BV_CALL(h, -1, GetNetPlayBufNum()); }
int BvPlayStartPlay(BVPLAY_HANDLE h) { BV_CALL(h, -1, StartPlay()); }
int BvPlayStopPlay(BVPLAY_HANDLE h)
{
    auto inst = lookup(h);
    if (!inst)
        return -1;
    // A stop waits for the instance's steps, one of which may be this thread.
    BV_ASSERT_NOT_IN_CALLBACK(bvcommon::Sdk::Play, inst.get(), "BvPlayStopPlay");
    return inst->StopPlay();
}
int BvPlayInputNetFrame(BVPLAY_HANDLE h, const __BV_FRAME_S__* f, int size) { BV_CALL(h, -1, InputNetFrame(f, size)); }
int BvPlaySetCushionRange(BVPLAY_HANDLE h, signed char on, int depth) { BV_CALL(h, -1, SetCushionRange(on, depth)); }
int BvPlaySetCallbackMessage(BVPLAY_HANDLE h, void* w, unsigned m, void* u) { BV_CALL(h, -1, SetCallbackMessage(w, m, u)); }
int BvPlaySetCallbackMessageEx(BVPLAY_HANDLE h, BvPlayMessageCallback cb, void* u) { BV_CALL(h, -1, SetCallbackMessageEx(cb, u)); }
int BvPlaySetCrossDayCallbackMessageEx(BVPLAY_HANDLE h, BvPlayMessageCallback cb, void* u) { BV_CALL(h, -1, SetCrossDayCallbackMessageEx(cb, u)); }
int BvPlaySetPlayModeEx(BVPLAY_HANDLE h, int mode, int option)
{
    auto inst = lookup(h);
    if (!inst)
        return -1;
    // Some modes restart the instance, which waits for its steps.
    BV_ASSERT_NOT_IN_CALLBACK(bvcommon::Sdk::Play, inst.get(), "BvPlaySetPlayMode");
    return inst->SetPlayMode(mode, option);
}
// Through the Ex form, so the callback check applies here too.
int BvPlaySetPlayMode(BVPLAY_HANDLE h, int mode) { return BvPlaySetPlayModeEx(h, mode, 0); }
int BvPlayGetPlayMode(BVPLAY_HANDLE h) { BV_CALL(h, -1, GetPlayMode()); }
int BvPlayGetPlayPicSize(BVPLAY_HANDLE h, int* w, int* hh) { BV_CALL(h, -1, GetPlayPicSize(w, hh)); }
int BvPlayCapturePicture(BVPLAY_HANDLE h, const char* path) { BV_CALL(h, -1, CapturePicture(path)); }
int BvPlayCapturePictureToBuf(BVPLAY_HANDLE h, BvCaptureBufCallback cb, void* u, int f) { BV_CALL(h, -1, CapturePictureBuf(cb, u, f)); }
// 0 on failure, as -1 in an unsigned result would read as an enormous time.
unsigned long long BvPlayGetCurPlayedTime(BVPLAY_HANDLE h) { BV_CALL(h, 0, GetCurPlayedTime()); }
int BvPlayOpenSound(BVPLAY_HANDLE h) { BV_CALL(h, -1, OpenSound()); }
int BvPlayCloseSound(BVPLAY_HANDLE h) { BV_CALL(h, -1, CloseSound()); }
int BvPlaySetPlayVolume_s(BVPLAY_HANDLE h, int v) { BV_CALL(h, -1, SetPlayVolume(v)); }
int BvPlayGetPlayVolume_s(BVPLAY_HANDLE h) { BV_CALL(h, -1, GetPlayVolume()); }
// A nonzero byte counts as mute, so 2 works like 1.
int BvPlaySetMute_s(BVPLAY_HANDLE h, unsigned char m) { BV_CALL(h, -1, SetMute(m != 0)); }
// A dead handle reads as 0, not muted, while the volume query above answers -1.
int BvPlayGetMute_s(BVPLAY_HANDLE h) { BV_CALL(h, 0, GetMute()); }
int BvPlayOpenPlayFile(BVPLAY_HANDLE h, const char* path) { BV_CALL(h, -1, OpenPlayFile(path, nullptr)); }
int BvPlayClosePlayFile(BVPLAY_HANDLE h) { BV_CALL(h, -1, ClosePlayFile()); }

int BvPlaySetOsdString(BVPLAY_HANDLE h, int index, const __osd_info_t* info)
{
    // Tested here because the pointer is dereferenced in the call below.
    if (!info)
        return -1;
    BV_CALL(h, -1, SetOsdString(index, *info));
}

int BvPlayRemoveOsdstring(BVPLAY_HANDLE h, int index) { BV_CALL(h, -1, RemoveOsdstring(index)); }
int BvPlayGetAllOsdstring(BVPLAY_HANDLE h, __osd_info_t* e, bool* u) { BV_CALL(h, -1, GetAllOsdstring(e, u)); }
int BvPlayRegisterDrawFun(BVPLAY_HANDLE h, BvPlayDrawFun fn, void* u) { BV_CALL(h, -1, RegisterDrawFun(fn, u, nullptr)); }
int BvPlayRegisterDrawFun_s(BVPLAY_HANDLE h, BvPlayDrawFun fn, void* u, void* w) { BV_CALL(h, -1, RegisterDrawFun(fn, u, w)); }
int BvPlayAdjustViewArea(BVPLAY_HANDLE h, int l, int r, int t, int b) { BV_CALL(h, -1, AdjustViewArea(l, r, t, b)); }

void BvPlayRenderActualProportion(BVPLAY_HANDLE h, int mode)
{
    // There is no result to return, so BV_CALL does not fit; a dead handle is passed over in
    // silence.
    if (auto inst = lookup(h))
        inst->RenderActualProportion(mode);
}

int BvPlayWindowInZoomStatus(BVPLAY_HANDLE h) { BV_CALL(h, 0, WindowInZoomStatus()); }

void BvPlaySetZoomCallback(BVPLAY_HANDLE h, const BvPlayZoomCallbackParam* p)
{
    // A null parameter is ignored, so it does not remove a callback set before.
    if (!p)
        return;
    if (auto inst = lookup(h))
        inst->SetZoomCallback(p);
}

int BvPlayRegisterSdkwrapperDrawCallback(BVPLAY_HANDLE h, BvPlayWrapperDrawCallback cb, void* u) { BV_CALL(h, -1, RegisterSdkwrapperDrawCallback(cb, u)); }
int BvPlayRegisterBeforeRenderCallback(BVPLAY_HANDLE h, BvPlayBeforeRenderCallback cb, void* u) { BV_CALL(h, -1, RegisterBeforeRenderCallback(cb, u)); }
int BvPlayRegisterPictureCallback(BVPLAY_HANDLE h, const PictureCallbackParam* p) { BV_CALL(h, -1, RegisterPictureCallback(p)); }
int BvPlayRegisterManyCallbacks(BVPLAY_HANDLE h, const ManyCallbacksParam* p) { BV_CALL(h, -1, RegisterManyCallbacks(p)); }
int BvPlayUploadPictureFromMemory(BVPLAY_HANDLE h, const char* png, int len) { BV_CALL(h, -1, UploadPictureFromMemory(png, len)); }
int BvPlayDeletePicture(BVPLAY_HANDLE h, int id) { BV_CALL(h, -1, DeletePicture(id)); }
int BvPlaySetColor(BVPLAY_HANDLE h, const bv_color* c) { BV_CALL(h, -1, SetColor(c)); }
int BvPlayDrawLine(BVPLAY_HANDLE h, const bv_rect* r, int n) { BV_CALL(h, -1, DrawLine(r, n)); }
int BvPlayDrawRect(BVPLAY_HANDLE h, const bv_rect* r, int n) { BV_CALL(h, -1, DrawRect(r, n)); }
int BvPlayDrawSolidRect(BVPLAY_HANDLE h, const bv_rect* r, int n, float a) { BV_CALL(h, -1, DrawSolidRect(r, n, a)); }
int BvPlayDrawHollowCircle(BVPLAY_HANDLE h, const bv_rect* r, int n) { BV_CALL(h, -1, DrawHollowCircle(r, n)); }
int BvPlayDrawText(BVPLAY_HANDLE h, const char* t, const bv_rect* r) { BV_CALL(h, -1, DrawText(t, r)); }
int BvPlayDrawPicture(BVPLAY_HANDLE h, int id, const bv_rect* r, float a) { BV_CALL(h, -1, DrawPicture(id, r, a)); }
int BvPlayClearFrameBuffer(BVPLAY_HANDLE h) { BV_CALL(h, -1, ClearFrameBuffer()); }
int BvPlayClearTime(BVPLAY_HANDLE h) { BV_CALL(h, -1, ClearTime()); }

void BvPlayClearFlagEx(BVPLAY_HANDLE h, int flag)
{
    if (auto inst = lookup(h))
        inst->ClearFlag(flag);
}

int BvPlayGetFrameRate(BVPLAY_HANDLE h, unsigned char) { BV_CALL(h, -1, GetFrameRate()); }
int BvPlayGetBitRate(BVPLAY_HANDLE h, unsigned char) { BV_CALL(h, -1, GetBitRate()); }

int BvPlayGetFrameInfo(BVPLAY_HANDLE h, BvPlayFrameInfo* info)
{
    if (!info)
        return -1;
    BV_CALL(h, -1, GetFrameInfo(info));
}

int BvPlayGetNetFrameInfo(BVPLAY_HANDLE h, BvPlayFrameInfo* info)
{
    if (!info)
        return -1;
    BV_CALL(h, -1, GetNetFrameInfo(info));
}

int BvPlayGetKeyFrameCount(BVPLAY_HANDLE h) { BV_CALL(h, 0, GetKeyFrameCount()); }
int BvPlayGetPosImage(BVPLAY_HANDLE, int, int) { return -1; }

int BvPlayStartlocalrecord(BVPLAY_HANDLE h, const char* path, int, int recordFromDecode)
{
    // Builds the record that StartlocalrecordFile takes; the other fields keep their initial
    // values and the third argument is unused. info lives on this stack, so the instance must not
    // keep its address after the call.
    BVFILE_INFO info {};
    info.recordPath = path;
    info.recordFromDecode = recordFromDecode;
    BV_CALL(h, -1, StartlocalrecordFile(&info));
}

int BvPlayStartlocalrecordFile(BVPLAY_HANDLE h, BVFILE_INFO* info)
{
    if (!info)
        return -1;
    BV_CALL(h, -1, StartlocalrecordFile(info));
}

int BvPlayStartlocalrecordFileEx(BVPLAY_HANDLE h, BVFILE_INFO_EX* info)
{
    if (!info)
        return -1;
    BV_CALL(h, -1, StartlocalrecordFileEx(info));
}

int BvPlayStoplocalrecord(BVPLAY_HANDLE h, unsigned long long* first, unsigned long long* last)
{
    // The operation reports a range, so its member pointer goes to timeRangeCall, which copes with
    // null outputs.
    return timeRangeCall(h, first, last, &CPlayInstance::StopLocalRecord);
}

int BvPlaySwitchRecordFile(BVPLAY_HANDLE h, const char* path, int argument) { BV_CALL(h, -1, SwitchRecordFile(path, argument)); }

void BvPlayInitLog(const BvPlayLogParam* param)
{
    if (!param)
        return;
    std::lock_guard<std::mutex> lock(g_logMutex);
    // The first file that opens stays until deinit; later calls change only the directory. A
    // failed fopen leaves the pointer null, so the next call tries again.
    if (!g_logFile) {
        // One byte longer than the field and zeroed, so a path that fills the field without a
        // terminator still ends.
        char path[sizeof param->path + 1] = {0};
        std::memcpy(path, param->path, sizeof param->path);
        if (path[0])
            g_logFile = std::fopen(path, "a");
    }
    if (param->directory) {
        // strncpy adds no terminator when the source has 260 characters or more, so the last byte
        // is set by hand. A 300-character directory is cut to 260.
        std::strncpy(g_logDirectory, param->directory, 260);
        g_logDirectory[260] = 0;
    }
}

const char* BvPlayLogDirectory()
{
    // The library's own buffer, not a copy: a later BvPlayInitLog can rewrite it and init empties
    // it, so a caller that needs the text for long copies it.
    return g_logDirectory;
}

int BvPlaySetCurPlayedTime(BVPLAY_HANDLE h, unsigned long long t) { BV_CALL(h, -1, SetCurPlayedTime(t)); }
int BvPlaySetCurPlayedTimeEX(BVPLAY_HANDLE h, unsigned long long t) { BV_CALL(h, -1, SetCurPlayedTimeEx(t)); }

int BvPlayGetPlayFileTimeRange(BVPLAY_HANDLE h, unsigned long long* first, unsigned long long* last)
{
    return timeRangeCall(h, first, last, &CPlayInstance::GetPlayFileTimeRange);
}

int BvPlaySeekByKeyFrameIndex(BVPLAY_HANDLE h, int index) { BV_CALL(h, -1, SeekByKeyFrameIndex(index)); }
int BvPlaySetCapturePictureCallback(BVPLAY_HANDLE h, int format, BvCaptureTimeCallback cb, void* user)
{
    // The instance takes the format last, while the exported function has it right after the
    // handle.
    BV_CALL(h, -1, SetCapturePictureCallback(cb, user, format));
}
int BvPlayCapturePictureEx(BVPLAY_HANDLE h, const _CapturePictureParamEx_* p) { BV_CALL(h, -1, CapturePictureEx(p)); }
int BvPlaySetPictureCallbackLimit(BVPLAY_HANDLE h, int minIntervalMs, int width, int height)
{
    BV_CALL(h, -1, SetPictureCallbackLimit(minIntervalMs, width, height));
}
long long BvPlayKeepPicture(const BvPlayPictureRecord* picture)
{
    // A throw is turned into 0 here, so no exception crosses the exported interface. The key
    // returned otherwise is what BvPlayReleasePicture takes.
    try {
        return VideoRenderWrapper::KeepPicture(picture);
    } catch (...) {
        return 0;
    }
}
void BvPlayReleasePicture(long long key) { VideoRenderWrapper::ReleasePicture(key); }

int BvPlayStartDualTalk(BVPLAY_HANDLE h, const void* config16)
{
    if (!config16)
        return -1;
    AudioTalkConfig_Ex cfg {};
    // The caller's block has only 16 bytes, so no more is read. Fields of cfg beyond them keep
    // their initial values; BvPlayStartDualTalk_V1 takes the whole structure instead.
    std::memcpy(&cfg, config16, 16);
    BV_CALL(h, -1, StartDualTalk(&cfg));
}
int BvPlayStartDualTalk_V1(BVPLAY_HANDLE h, AudioTalkConfig_Ex* cfg) { BV_CALL(h, -1, StartDualTalk(cfg)); }
int BvPlayStopDualTalk(BVPLAY_HANDLE h) { BV_CALL(h, -1, StopDualTalk()); }
int BvPlayRegisterSetDualCallback(BVPLAY_HANDLE h, BvDualTalkSendCallback cb, void* user)
{
    BV_CALL(h, -1, RegisterSetDualCallback(cb, user));
}
int BvPlaySendDualTalkData(BVPLAY_HANDLE h, const char* pcm, int length) { BV_CALL(h, -1, SendDualTalkData(pcm, length)); }
int BvPlayRegisterSetAudioDbCallback(BVPLAY_HANDLE h, BvAudioLevelCallback cb, void* user)
{
    // Both are required, so passing null does not switch the callback off; it is refused with -1.
    if (!cb || !user)
        return -1;
    BV_CALL(h, -1, RegisterSetAudioDbCallback(cb, user));
}

int BvPlayFishSetMode(BVPLAY_HANDLE h, int mode) { BV_CALL(h, -1, FishSetMode(mode)); }
int BvPlayFishControl(BVPLAY_HANDLE h, void* request) { BV_CALL(h, -1, FishControl(request)); }
int BvPlayAddSyncPlayInstance(BVPLAY_HANDLE h, BVPLAY_HANDLE member)
{
    // Only h is looked up here. The member travels as a number, and this layer does not test
    // whether it is live.
    BV_CALL(h, -1, AddSyncPlayInstance(reinterpret_cast<unsigned long>(member)));
}
int BvPlayDelSyncPlayInstance(BVPLAY_HANDLE h, BVPLAY_HANDLE member)
{
    BV_CALL(h, -1, DelSyncPlayInstance(reinterpret_cast<unsigned long>(member)));
}

int BvPlay264ToAviStart(BVPLAY_HANDLE h, const char* source, const char* target, void* user,
                        BvPlayConvertProgress progress)
{
    return BvPlayConvertFileStart(h, source, target, user, progress);
}
int BvPlay264ToAviStop(BVPLAY_HANDLE h) { return BvPlayConvertFileStop(h); }

// Entries that keep their place in the interface without doing anything.
int BvPlayDelPlayWnd(BVPLAY_HANDLE) { return -1; }
int BvPlayRefreshImage(BVPLAY_HANDLE) { return -1; }
int BvPlayHardwareStretch(BVPLAY_HANDLE, int) { return -1; }
// Without the _s suffix the play volume and mute calls do nothing; BvPlaySetPlayVolume_s and its
// companions reach the instance.
int BvPlaySetPlayVolume(BVPLAY_HANDLE, int) { return -1; }
int BvPlayGetPlayVolume(BVPLAY_HANDLE) { return -1; }
int BvPlaySetMute(BVPLAY_HANDLE, unsigned char) { return -1; }
int BvPlaySetPlayVolume_bysoft(BVPLAY_HANDLE, int) { return -1; }
int BvPlayRegisterDecCallback(BVPLAY_HANDLE, void*, void*) { return -1; }
int BvPlayImageCallback(BVPLAY_HANDLE, void*, void*) { return -1; }
int BvPlaySetRenderEffect(BVPLAY_HANDLE, int) { return -1; }
int BvPlayGetAudioCaptureInfo(BVPLAY_HANDLE, void*) { return -1; }
int BvPlaySetHardWareDecode(BVPLAY_HANDLE, int) { return -1; }
int BvPlayFishGetChnNums(BVPLAY_HANDLE) { return -1; }
// This and the next two answer 0 and not -1, so a caller does not take them for failures.
int BvPlayGetMute(BVPLAY_HANDLE) { return 0; }
int BvShowWaterMark(BVPLAY_HANDLE, int) { return 0; }
int BvPlayRePaint(BVPLAY_HANDLE) { return 0; }
int BvPlayNSynchroRePaint(BVPLAY_HANDLE) { return 1; }
void BvUseWaterMarkDecorder(int) {}
void BvPlaySetRenderStatus(BVPLAY_HANDLE, int) {}

// Exported names without a use: they report failure.
int BvPlaySetPlayPicSize(BVPLAY_HANDLE, int, int) { return -1; }
int BvPlayGetPlayWnd(BVPLAY_HANDLE) { return -1; }
int BvPlayOpenPlayFileList(BVPLAY_HANDLE, const char*) { return -1; }
int BvPlayGetImageiBpp(BVPLAY_HANDLE) { return -1; }
int BvPlayGetTotalFrames(BVPLAY_HANDLE) { return -1; }
int BvPlayGetListFrameNum(BVPLAY_HANDLE) { return -1; }
int BvPlaySetMicPlayVolume(BVPLAY_HANDLE, int) { return -1; }
int BvPlayGetMicPlayVolume(BVPLAY_HANDLE) { return -1; }
int BvPlaySetMicMute(BVPLAY_HANDLE, unsigned char) { return -1; }
int BvPlayGetMicMute(BVPLAY_HANDLE) { return -1; }
// The call that reaches the instance is BvPlayCapturePictureToBuf, which takes a typed callback.
int BvPlayCapturePictureBuf(BVPLAY_HANDLE, void*, void*) { return -1; }
int BvPlayCapturePictureCallUser(BVPLAY_HANDLE, void*, void*) { return -1; }
int BvPlayGetLastError(BVPLAY_HANDLE) { return -1; }
int BvPlayGetCurrentFrameNo(BVPLAY_HANDLE) { return -1; }

#undef BV_CALL
