#pragma once
// Thumbnails of local record files (kind 7): for every requested time a reading task seeks
// to the key frame, decodes it and hands the picture with the requested time to the capture
// callback. Uses the stream instance's decoder holder only, not its queue or renderer.
#include "BvPlay/BvPlayFile.h"
#include "BvPlay/PlayInstance/LocalFileSource.h"
#include "BvPlay/PlayInstance/NetStreamPlay.h"
#include "Common/SdkEvent.h"

#include <atomic>
#include <deque>
#include <mutex>

class CLocalFileThumbnail : public CNetStreamPlay
{
public:
    CLocalFileThumbnail();
    ~CLocalFileThumbnail() override;

    static std::shared_ptr<CLocalFileThumbnail> FromHandle(void* handle);

    int StartPlay() override;
    int StopPlay() override;
    int SetCurPlayedTime(unsigned long long time) override;
    int SetCurPlayedTimeEx(unsigned long long time) override;
    int OpenPlayFile(const char* path, const char* password) override;
    int ClosePlayFile() override;
    int SetCapturePictureCallback(BvCaptureTimeCallback cb, void* user, int format) override;

    int OpenPlayFileList(const char* entries, unsigned long count);
    int OpenPlayFileList(const BvPlayNewOpenPlayFileListExParam* param);
    int OpenPlayFileList(const BvPlayNewOpenPlayFileListExParamV1* param);

private:
    static long readTask(void* self);
    void ReadFrame();
    void serve(unsigned long long t, uint64_t& lastUsed);
    int openList(std::vector<PlayFileListItem> items);

    LocalFileSource m_source;
    std::atomic<bool> m_running {false};
    CSdkEvent m_evRequest;
    CSdkEvent m_evReaderStopped;
    std::atomic<bool> m_readerActive {false};
    std::mutex m_requestMutex;
    std::deque<unsigned long long> m_requests;
};
