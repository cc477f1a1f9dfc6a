/*
 * Lets code that holds a CPlayInstance pointer call an operation without knowing the concrete
 * kind: what a derived class does not override ends in a default that touches no argument and
 * returns a fixed value, mostly -1. The base has no lock and no state but m_kind, so locking and
 * call order are up to the overriding class. PlayMessageTarget stands apart from the hierarchy and
 * holds a message destination, with send choosing between the callback and silence.
 */
#pragma once
// Base of every play instance: each per-handle BvPlay function is one virtual
// operation; a kind answers only what it implements, the rest keep these defaults.
#include "BvPlay/BvPlayTypes.h"

// Where an instance's messages go: its callback, unless a legacy message window was given
// (kept for its owner; nothing is posted to windows here).
struct PlayMessageTarget
{
    // Non-null silences the callback, even one that is set.
    void* legacyWindow = nullptr;
    unsigned legacyMessage = 0;
    void* legacyUser = nullptr;
    BvPlayMessageCallback callback = nullptr;
    void* user = nullptr;

    // Leaves callback and user alone, so passing a null window later lets messages reach the
    // callback again.
    void setLegacy(void* window, unsigned message, void* owner)
    {
        legacyWindow = window;
        legacyMessage = message;
        legacyUser = owner;
    }
    // Runs the callback on the calling thread and takes no lock, so the caller must keep the
    // fields from changing meanwhile. A message without a receiver is dropped, not queued. After
    // setLegacy(w, 5, o) with a non-null w, send(7) does nothing.
    void send(unsigned message) const
    {
        if (!legacyWindow && callback)
            callback(message, user);
    }
};

// A derived method whose parameters differ from the ones here hides the default instead of
// overriding it, and calls through the base still get the default's answer. Marking it `override`
// makes the compiler report that.
class CPlayInstance
{
public:
    CPlayInstance() = default;
    // Virtual, so deleting through a base pointer also runs the derived destructor.
    virtual ~CPlayInstance() = default;
    // Copying through the base would slice off the derived part, so an instance is passed by
    // pointer or reference.
    CPlayInstance(const CPlayInstance&) = delete;
    CPlayInstance& operator=(const CPlayInstance&) = delete;

    // Not virtual: it reads the value the derived class stored, and gives -1 if none was.
    int kind() const { return m_kind; }

    virtual int SetNetPlayBufNum(int) { return -1; }
    virtual int SetPlayWnd(void*) { return -1; }
    virtual int StartPlay() { return -1; }
    virtual int StopPlay() { return -1; }
    virtual int InputNetFrame(const __BV_FRAME_S__*, int) { return -1; }
    virtual int SetCushionRange(signed char, int) { return -1; }
    virtual int SetCallbackMessage(void*, unsigned, void*) { return -1; }
    virtual int SetCallbackMessageEx(BvPlayMessageCallback, void*) { return -1; }
    virtual int SetCrossDayCallbackMessageEx(BvPlayMessageCallback, void*) { return -1; }
    virtual int SetPlayMode(int, int) { return -1; }
    virtual int GetPlayMode() { return -1; }
    virtual int GetPlayPicSize(int*, int*) { return -1; }
    virtual int CapturePicture(const char*) { return -1; }
    virtual int CapturePictureBuf(BvCaptureBufCallback, void*, int) { return -1; }
    // The result is unsigned, so -1 would read as a huge time; 0 therefore also stands for an
    // instance that does not implement this.
    virtual unsigned long long GetCurPlayedTime() { return 0; }
    virtual int SetCurPlayedTime(unsigned long long) { return -1; }
    virtual int SetCurPlayedTimeEx(unsigned long long) { return -1; }
    virtual int OpenSound() { return -1; }
    virtual int CloseSound() { return -1; }
    virtual int SetPlayVolume(int) { return -1; }
    virtual int GetPlayVolume() { return -1; }
    virtual int SetMute(bool) { return -1; }
    // Explicitly signed: plain char is unsigned on some platforms, where -1 would come back as 255
    // and a test for a negative result would fail.
    virtual signed char GetMute() { return -1; }
    virtual int OpenPlayFile(const char*, const char*) { return -1; }
    virtual int ClosePlayFile() { return -1; }
    // The default leaves both references unwritten, so a caller must check the result before using
    // them or initialise them first. The same holds for StopLocalRecord and for the pointer
    // outputs of methods such as GetPlayPicSize.
    virtual int GetPlayFileTimeRange(unsigned long long&, unsigned long long&) { return -1; }
    virtual int SetOsdString(int, const __osd_info_t&) { return -1; }
    virtual int RemoveOsdstring(int) { return -1; }
    virtual int GetAllOsdstring(__osd_info_t*, bool*) { return -1; }
    virtual int RegisterDrawFun(BvPlayDrawFun, void*, void*) { return -1; }
    virtual int AdjustViewArea(int, int, int, int) { return -1; }
    virtual int RenderActualProportion(int) { return -1; }
    virtual int StartlocalrecordFile(BVFILE_INFO*) { return -1; }
    virtual int StartlocalrecordFileEx(BVFILE_INFO_EX*) { return -1; }
    virtual int StopLocalRecord(unsigned long long&, unsigned long long&) { return -1; }
    virtual int SwitchRecordFile(const char*, int) { return -1; }
    virtual int SetCapturePictureCallback(BvCaptureTimeCallback, void*, int) { return -1; }
    // A caller must rule out a negative result before calculating with it, for example before
    // dividing 1000 by the rate.
    virtual int GetFrameRate() { return -1; }
    virtual int GetBitRate() { return -1; }
    virtual int ClearFrameBuffer() { return -1; }
    virtual int ClearTime() { return -1; }
    virtual int ClearFlag(int) { return -1; }
    virtual int RegisterBeforeRenderCallback(BvPlayBeforeRenderCallback, void*) { return -1; }
    // Here the default is a plain "no" and not an error, so callers can use the result directly as
    // a condition.
    virtual int WindowInZoomStatus() { return 0; }
    // With 0 as the count, a loop over key frame indexes simply does not run, while a direct
    // SeekByKeyFrameIndex still reports -1.
    virtual int GetKeyFrameCount() { return 0; }
    virtual int SeekByKeyFrameIndex(int) { return -1; }
    virtual int RegisterSdkwrapperDrawCallback(BvPlayWrapperDrawCallback, void*) { return -1; }
    virtual int UploadPictureFromMemory(const char*, int) { return -1; }
    virtual int DeletePicture(int) { return -1; }
    virtual int SetColor(const bv_color*) { return -1; }
    virtual int DrawLine(const bv_rect*, int) { return -1; }
    virtual int DrawRect(const bv_rect*, int) { return -1; }
    virtual int DrawSolidRect(const bv_rect*, int, float) { return -1; }
    virtual int DrawHollowCircle(const bv_rect*, int) { return -1; }
    virtual int DrawText(const char*, const bv_rect*) { return -1; }
    virtual int DrawPicture(int, const bv_rect*, float) { return -1; }
    virtual int RegisterPictureCallback(const PictureCallbackParam*) { return -1; }
    virtual int SetZoomCallback(const BvPlayZoomCallbackParam*) { return -1; }
    virtual int GetFrameInfo(BvPlayFrameInfo*) { return -1; }
    virtual int GetNetFrameInfo(BvPlayFrameInfo*) { return -1; }
    virtual int RegisterManyCallbacks(const ManyCallbacksParam*) { return -1; }
    virtual int SetPlayWndEx(void*, const PlayWndExParam*) { return -1; }
    virtual int GetNetPlayBufNum() { return -1; }
    virtual int CapturePictureEx(const _CapturePictureParamEx_*) { return -1; }
    virtual int StartDualTalk(AudioTalkConfig_Ex*) { return -1; }
    virtual int StopDualTalk() { return -1; }
    virtual int RegisterSetDualCallback(BvDualTalkSendCallback, void*) { return -1; }
    virtual int SendDualTalkData(const char*, int) { return -1; }
    virtual int RegisterSetAudioDbCallback(BvAudioLevelCallback, void*) { return -1; }
    virtual int AddSyncPlayInstance(unsigned long) { return -1; }
    virtual int DelSyncPlayInstance(unsigned long) { return -1; }
    virtual int FishSetMode(int) { return -1; }
    virtual int FishControl(void*) { return -1; }
    // Picture callbacks at most every minIntervalMs, scaled to width x height (0: off).
    virtual int SetPictureCallbackLimit(int, int, int) { return -1; }

protected:
    // Protected, so derived classes set it and others read it through kind(); -1 marks an instance
    // whose class has set none.
    int32_t m_kind = -1;
};
