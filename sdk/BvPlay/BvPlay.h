#pragma once
// The play library's interface: plain functions on instance handles. 0 success,
// -1 failure or unknown handle. Handles are looked up, never trusted.
#include "BvPlay/BvPlayTypes.h"

class CPlayInstance;
class CRenderTarget;

typedef void* BVPLAY_HANDLE;

// Library-wide.
int BvPlayInitPlayLib(int appType, int drawType, const char* directory);
int BvPlayDeinitPlayLib();
void BvPlaySetMaxHardwareDecodeNumber(int n);
void BvPlayClearFlag(int flags);
int BvPlayGetSDKVesion(char* out);
// Another part of the library (local files, talk, synchronised play) makes the
// instances of its kinds through a factory registered here.
void BvPlayRegisterInstanceFactory(int kind, CPlayInstance* (*make)());

// Render views: the application registers each view before giving it as a play
// window, and unregisters it before destroying it.
int BvPlayRegisterRenderView(CRenderTarget* view);
int BvPlayUnregisterRenderView(CRenderTarget* view);

BVPLAY_HANDLE BvPlayCreatePlayInstance(int kind);
BVPLAY_HANDLE BvPlayCreatePlayInstanceEx(int kind);
int BvPlayDestroyPlayInstance(BVPLAY_HANDLE h);

int BvPlaySetPlayWnd(BVPLAY_HANDLE h, void* view);
int BvPlaySetPlayWndEx(BVPLAY_HANDLE h, void* view, const PlayWndExParam* param);
int BvPlaySetNetPlayBufNum(BVPLAY_HANDLE h, int frames);
int BvPlayGetNetPlayBufNum(BVPLAY_HANDLE h);
int BvPlayStartPlay(BVPLAY_HANDLE h);
int BvPlayStopPlay(BVPLAY_HANDLE h);
int BvPlayInputNetFrame(BVPLAY_HANDLE h, const __BV_FRAME_S__* frame, int size);
int BvPlaySetCushionRange(BVPLAY_HANDLE h, signed char on, int depthMs);
int BvPlaySetCallbackMessage(BVPLAY_HANDLE h, void* window, unsigned message, void* user);
int BvPlaySetCallbackMessageEx(BVPLAY_HANDLE h, BvPlayMessageCallback cb, void* user);
int BvPlaySetCrossDayCallbackMessageEx(BVPLAY_HANDLE h, BvPlayMessageCallback cb, void* user);
int BvPlaySetPlayMode(BVPLAY_HANDLE h, int mode);
int BvPlaySetPlayModeEx(BVPLAY_HANDLE h, int mode, int option);
int BvPlayGetPlayMode(BVPLAY_HANDLE h);
int BvPlayGetPlayPicSize(BVPLAY_HANDLE h, int* width, int* height);
int BvPlayCapturePicture(BVPLAY_HANDLE h, const char* path);
int BvPlayCapturePictureToBuf(BVPLAY_HANDLE h, BvCaptureBufCallback cb, void* user, int format);
unsigned long long BvPlayGetCurPlayedTime(BVPLAY_HANDLE h);
int BvPlayOpenSound(BVPLAY_HANDLE h);
int BvPlayCloseSound(BVPLAY_HANDLE h);
int BvPlaySetPlayVolume_s(BVPLAY_HANDLE h, int volume);
int BvPlayGetPlayVolume_s(BVPLAY_HANDLE h);
int BvPlaySetMute_s(BVPLAY_HANDLE h, unsigned char mute);
int BvPlayGetMute_s(BVPLAY_HANDLE h);
int BvPlayOpenPlayFile(BVPLAY_HANDLE h, const char* path);
int BvPlayClosePlayFile(BVPLAY_HANDLE h);
int BvPlaySetOsdString(BVPLAY_HANDLE h, int index, const __osd_info_t* info);
int BvPlayRemoveOsdstring(BVPLAY_HANDLE h, int index);
int BvPlayGetAllOsdstring(BVPLAY_HANDLE h, __osd_info_t* entries, bool* used);
int BvPlayRegisterDrawFun(BVPLAY_HANDLE h, BvPlayDrawFun fn, void* user);
int BvPlayRegisterDrawFun_s(BVPLAY_HANDLE h, BvPlayDrawFun fn, void* user, void* window);
int BvPlayAdjustViewArea(BVPLAY_HANDLE h, int left, int right, int top, int bottom);
void BvPlayRenderActualProportion(BVPLAY_HANDLE h, int mode);
int BvPlayWindowInZoomStatus(BVPLAY_HANDLE h);
void BvPlaySetZoomCallback(BVPLAY_HANDLE h, const BvPlayZoomCallbackParam* param);
int BvPlayRegisterSdkwrapperDrawCallback(BVPLAY_HANDLE h, BvPlayWrapperDrawCallback cb, void* user);
int BvPlayRegisterBeforeRenderCallback(BVPLAY_HANDLE h, BvPlayBeforeRenderCallback cb, void* user);
int BvPlayRegisterPictureCallback(BVPLAY_HANDLE h, const PictureCallbackParam* param);
int BvPlayRegisterManyCallbacks(BVPLAY_HANDLE h, const ManyCallbacksParam* param);
int BvPlayUploadPictureFromMemory(BVPLAY_HANDLE h, const char* png, int length);
int BvPlayDeletePicture(BVPLAY_HANDLE h, int id);
int BvPlaySetColor(BVPLAY_HANDLE h, const bv_color* colour);
int BvPlayDrawLine(BVPLAY_HANDLE h, const bv_rect* lines, int count);
int BvPlayDrawRect(BVPLAY_HANDLE h, const bv_rect* rects, int count);
int BvPlayDrawSolidRect(BVPLAY_HANDLE h, const bv_rect* rects, int count, float alpha);
int BvPlayDrawHollowCircle(BVPLAY_HANDLE h, const bv_rect* rects, int count);
int BvPlayDrawText(BVPLAY_HANDLE h, const char* text, const bv_rect* rect);
int BvPlayDrawPicture(BVPLAY_HANDLE h, int id, const bv_rect* rect, float alpha);
int BvPlayClearFrameBuffer(BVPLAY_HANDLE h);
int BvPlayClearTime(BVPLAY_HANDLE h);
void BvPlayClearFlagEx(BVPLAY_HANDLE h, int flag);
int BvPlayGetFrameRate(BVPLAY_HANDLE h, unsigned char unused);
int BvPlayGetBitRate(BVPLAY_HANDLE h, unsigned char unused);
int BvPlayGetFrameInfo(BVPLAY_HANDLE h, BvPlayFrameInfo* info);
int BvPlayGetNetFrameInfo(BVPLAY_HANDLE h, BvPlayFrameInfo* info);
int BvPlayGetKeyFrameCount(BVPLAY_HANDLE h);

// Local recording of a stream instance; the record path's extension chooses the format
// ("avi", "mp4", anything else the private format; none: -1). A switch takes effect at the
// next key frame; -1 while one is pending. Stop writes the closed file's time range.
int BvPlayStartlocalrecord(BVPLAY_HANDLE h, const char* path, int unused, int recordFromDecode);
int BvPlayStartlocalrecordFile(BVPLAY_HANDLE h, BVFILE_INFO* info);
int BvPlayStartlocalrecordFileEx(BVPLAY_HANDLE h, BVFILE_INFO_EX* info);
int BvPlayStoplocalrecord(BVPLAY_HANDLE h, unsigned long long* first, unsigned long long* last);
int BvPlaySwitchRecordFile(BVPLAY_HANDLE h, const char* path, int argument);
int BvPlayGetPosImage(BVPLAY_HANDLE h, int a, int b);

// The play log: the path is opened for appending once (an empty path opens nothing); the
// folder text keeps at most 260 bytes.
void BvPlayInitLog(const BvPlayLogParam* param);
const char* BvPlayLogDirectory();

int BvPlaySetCurPlayedTime(BVPLAY_HANDLE h, unsigned long long time);
int BvPlaySetCurPlayedTimeEX(BVPLAY_HANDLE h, unsigned long long time);
// Both outputs are written after the call (0 when the instance left them).
int BvPlayGetPlayFileTimeRange(BVPLAY_HANDLE h, unsigned long long* first, unsigned long long* last);
int BvPlaySeekByKeyFrameIndex(BVPLAY_HANDLE h, int index);
// While set, every decoded picture goes to the callback in the format (capture codes) with its
// time, instead of to the screen.
int BvPlaySetCapturePictureCallback(BVPLAY_HANDLE h, int format, BvCaptureTimeCallback cb, void* user);
// Waits up to 3 s for the next drawn picture to be written to the path, else saves the picture
// on screen.
int BvPlayCapturePictureEx(BVPLAY_HANDLE h, const _CapturePictureParamEx_* param);
// Picture callbacks (BvPlayRegisterPictureCallback) at most every minIntervalMs, as BMPs of
// width x height; pictures in between are dropped before they are converted. 0 turns it off.
int BvPlaySetPictureCallbackLimit(BVPLAY_HANDLE h, int minIntervalMs, int width, int height);
// Called within a picture callback by a receiver that uses the picture after the callback returns:
// a key (> 0) under which the record's bytes stay valid and unchanged until BvPlayReleasePicture,
// or 0 when this record's bytes cannot be kept (the receiver then copies them). The library
// writes its next pictures elsewhere while a picture is kept.
long long BvPlayKeepPicture(const BvPlayPictureRecord* picture);
// Gives the bytes of a key back; unknown keys and 0 are ignored. Any thread.
void BvPlayReleasePicture(long long key);

// Two-way talk (instances of kind 3). The 16-byte configuration is the start of an
// AudioTalkConfig_Ex. Codec 10 (AAC) is refused with -4.
int BvPlayStartDualTalk(BVPLAY_HANDLE h, const void* config16);
int BvPlayStartDualTalk_V1(BVPLAY_HANDLE h, AudioTalkConfig_Ex* cfg);
int BvPlayStopDualTalk(BVPLAY_HANDLE h);
int BvPlayRegisterSetDualCallback(BVPLAY_HANDLE h, BvDualTalkSendCallback cb, void* user);
int BvPlaySendDualTalkData(BVPLAY_HANDLE h, const char* pcm, int length);
int BvPlayRegisterSetAudioDbCallback(BVPLAY_HANDLE h, BvAudioLevelCallback cb, void* user);

// Fish-eye and synchronised play: the stream kinds answer 0 to the fish-eye calls (plain
// pictures only here). A group (kind 4) plays stream instances on one time line; a member taken
// out while the group runs gets message 33, the group message 11 once every member ended.
int BvPlayFishSetMode(BVPLAY_HANDLE h, int mode);
int BvPlayFishControl(BVPLAY_HANDLE h, void* request);
int BvPlayAddSyncPlayInstance(BVPLAY_HANDLE h, BVPLAY_HANDLE member);
int BvPlayDelSyncPlayInstance(BVPLAY_HANDLE h, BVPLAY_HANDLE member);

typedef int (*BvPlayConvertProgress)(int percent, void* user);
int BvPlay264ToAviStart(BVPLAY_HANDLE h, const char* source, const char* target, void* user,
                        BvPlayConvertProgress progress);
int BvPlay264ToAviStop(BVPLAY_HANDLE h);

// Entries kept in the interface without an effect.
int BvPlayDelPlayWnd(BVPLAY_HANDLE h);
int BvPlayRefreshImage(BVPLAY_HANDLE h);
int BvPlayHardwareStretch(BVPLAY_HANDLE h, int on);
int BvPlaySetPlayVolume(BVPLAY_HANDLE h, int volume);
int BvPlayGetPlayVolume(BVPLAY_HANDLE h);
int BvPlaySetMute(BVPLAY_HANDLE h, unsigned char mute);
int BvPlaySetPlayVolume_bysoft(BVPLAY_HANDLE h, int volume);
int BvPlayRegisterDecCallback(BVPLAY_HANDLE h, void* cb, void* user);
int BvPlayImageCallback(BVPLAY_HANDLE h, void* cb, void* user);
int BvPlaySetRenderEffect(BVPLAY_HANDLE h, int effect);
int BvPlayGetAudioCaptureInfo(BVPLAY_HANDLE h, void* info);
int BvPlaySetHardWareDecode(BVPLAY_HANDLE h, int on);
int BvPlayFishGetChnNums(BVPLAY_HANDLE h);
int BvPlayGetMute(BVPLAY_HANDLE h);
int BvShowWaterMark(BVPLAY_HANDLE h, int on);
int BvPlayRePaint(BVPLAY_HANDLE h);
int BvPlayNSynchroRePaint(BVPLAY_HANDLE h);
void BvUseWaterMarkDecorder(int on);
void BvPlaySetRenderStatus(BVPLAY_HANDLE h, int status);
int BvPlaySetPlayPicSize(BVPLAY_HANDLE h, int width, int height);
int BvPlayGetPlayWnd(BVPLAY_HANDLE h);
int BvPlayOpenPlayFileList(BVPLAY_HANDLE h, const char* list);
int BvPlayGetImageiBpp(BVPLAY_HANDLE h);
int BvPlayGetTotalFrames(BVPLAY_HANDLE h);
int BvPlayGetListFrameNum(BVPLAY_HANDLE h);
int BvPlaySetMicPlayVolume(BVPLAY_HANDLE h, int volume);
int BvPlayGetMicPlayVolume(BVPLAY_HANDLE h);
int BvPlaySetMicMute(BVPLAY_HANDLE h, unsigned char mute);
int BvPlayGetMicMute(BVPLAY_HANDLE h);
int BvPlayCapturePictureBuf(BVPLAY_HANDLE h, void* cb, void* user);
int BvPlayCapturePictureCallUser(BVPLAY_HANDLE h, void* cb, void* user);
int BvPlayGetLastError(BVPLAY_HANDLE h);
int BvPlayGetCurrentFrameNo(BVPLAY_HANDLE h);
