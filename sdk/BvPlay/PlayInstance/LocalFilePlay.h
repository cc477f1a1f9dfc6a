#pragma once
// Local file playback (kind 0): a reading task feeds the frames of a record file, or of a
// list of files played as one time line, into the stream pipeline. Also converts a file to
// another format and makes pictures of a file.
#include "BvPlay/BvPlayFile.h"
#include "BvPlay/PlayInstance/LocalFileSource.h"
#include "BvPlay/PlayInstance/NetStreamPlay.h"
#include "Common/SdkEvent.h"

#include <atomic>
#include <memory>
#include <mutex>

class CLocalFilePlay : public CNetStreamPlay
{
public:
    CLocalFilePlay();
    ~CLocalFilePlay() override;

    // The live local player behind a handle, or null.
    static std::shared_ptr<CLocalFilePlay> FromHandle(void* handle);

    int StartPlay() override;
    int StopPlay() override;
    int SetCurPlayedTime(unsigned long long time) override;
    int SetCurPlayedTimeEx(unsigned long long time) override;
    int OpenPlayFile(const char* path, const char* password) override;
    int ClosePlayFile() override;
    int GetPlayFileTimeRange(unsigned long long& first, unsigned long long& last) override;
    int GetKeyFrameCount() override;
    int SeekByKeyFrameIndex(int index) override;
    int SetCapturePictureCallback(BvCaptureTimeCallback cb, void* user, int format) override;
    bool GetFrame(__BV_FRAME_S__*& frame) override;

    int OpenPlayFileList(const char* entries, unsigned long count);
    int OpenPlayFileList(const BvPlayNewOpenPlayFileListExParam* param);
    int OpenPlayFileList(const BvPlayNewOpenPlayFileListExParamV1* param);
    int CreatePicbylocalFile(BVFILE_INFOEx* info);
    int GetPosImage(unsigned long long time, const char* path, IMAGE_INFO* info);
    int PlayConvertFileStart(const char* source, const char* target, void* user, BvPlayConvertProgress progress);
    int PlayConvertFileStop();
    static int GetFileInfo(BvPlayGetFileInfoParam* param);

private:
    struct SavedState
    {
        int playMode;
        bool keyOnly, keyOnlySeen, sound;
        int volume;
        bool mute;
    };
    static long readTask(void* self);
    static long convertTask(void* self);
    void ReadFrame();
    void ConvertFileWrite();
    void scheduleReader();
    void queueEndMarker();
    SavedState saveState();
    void restoreState(const SavedState& s);
    // Moves the open file with `seek` while the reader is stopped; play goes on as it was.
    template <typename Seek> int seekOpenFile(Seek seek);
    int openListLocked(std::vector<PlayFileListItem> items);

    LocalFileSource m_source;
    std::atomic<bool> m_bReaderRunning {false};
    std::atomic<bool> m_stopReading {false};
    CSdkEvent m_evReaderStopped;
    std::unique_ptr<CBaseRecordFile> m_pConvertFile;
    std::atomic<bool> m_bConvertStop {false};
    std::atomic<bool> m_convertRunning {false};
    CSdkEvent m_evConvertDone;
    BvPlayConvertProgress m_pfnConvertProgress = nullptr;
    void* m_pConvertUser = nullptr;
    std::mutex m_apiMutex;  // serialises the caller-side operations
};
