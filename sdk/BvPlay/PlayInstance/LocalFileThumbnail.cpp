#include "BvPlay/PlayInstance/LocalFileThumbnail.h"

#include "BvPlay/PlayInstance/LiveInstances.h"
#include "Common/TaskPool.h"
#include "Common/RecordFile/RecordFrameHead.h"

#include <cstring>

namespace {
LiveInstances<CLocalFileThumbnail>& liveThumbnails()
{
    static LiveInstances<CLocalFileThumbnail> live;
    return live;
}
}  // namespace

CLocalFileThumbnail::CLocalFileThumbnail()
{
    m_kind = 7;
    m_evRequest.Init(false, false);
    m_evReaderStopped.Init(false, false);
    liveThumbnails().add(this);
}

CLocalFileThumbnail::~CLocalFileThumbnail()
{
    liveThumbnails().remove(this);
    StopPlay();
    m_source.CloseFile();
    m_evRequest.Destroy();
    m_evReaderStopped.Destroy();
}

std::shared_ptr<CLocalFileThumbnail> CLocalFileThumbnail::FromHandle(void* handle) { return liveThumbnails().find(handle); }

int CLocalFileThumbnail::OpenPlayFile(const char* path, const char* password)
{
    if (!path || m_readerActive)
        return -1;
    return m_source.OpenFile(path, password);
}

int CLocalFileThumbnail::ClosePlayFile()
{
    // The reading task is the file's only user while it runs, so the file stays open until the
    // instance is stopped; a close then is refused, not answered as done.
    if (m_readerActive)
        return -1;
    m_source.CloseFile();
    return 0;
}

int CLocalFileThumbnail::openList(std::vector<PlayFileListItem> items)
{
    if (m_readerActive)
        return -1;
    // An empty list leaves nothing open, as any list closes the file before it: a later
    // request must not be served from the file that was open before.
    if (items.empty()) {
        m_source.CloseFile();
        m_source.ClearList();
        return -1;
    }
    return m_source.OpenList(std::move(items));
}

int CLocalFileThumbnail::OpenPlayFileList(const char* entries, unsigned long count)
{
    return openList(LocalFileSource::FromText(entries, count));
}

int CLocalFileThumbnail::OpenPlayFileList(const BvPlayNewOpenPlayFileListExParam* param)
{
    return openList(LocalFileSource::FromParam(param));
}

int CLocalFileThumbnail::OpenPlayFileList(const BvPlayNewOpenPlayFileListExParamV1* param)
{
    return openList(LocalFileSource::FromParam(param));
}

int CLocalFileThumbnail::SetCapturePictureCallback(BvCaptureTimeCallback cb, void* user, int format)
{
    m_capture.SetTimeCallback({cb, user, format});
    return 0;
}

int CLocalFileThumbnail::StartPlay()
{
    if (m_running.exchange(true))
        return 0;
    m_readerActive = true;
    if (sl_task_add(&CLocalFileThumbnail::readTask, this) != 0) {
        m_readerActive = false;
        m_running = false;
        return -1;
    }
    return 0;
}

int CLocalFileThumbnail::StopPlay()
{
    if (!m_running.exchange(false))
        return 0;
    m_evRequest.Set();
    while (m_readerActive)
        m_evReaderStopped.Wait(50);
    return 0;
}

int CLocalFileThumbnail::SetCurPlayedTime(unsigned long long time) { return SetCurPlayedTimeEx(time); }

int CLocalFileThumbnail::SetCurPlayedTimeEx(unsigned long long time)
{
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requests.push_back(time);
    }
    m_evRequest.Set();
    return 0;
}

long CLocalFileThumbnail::readTask(void* self)
{
    static_cast<CLocalFileThumbnail*>(self)->ReadFrame();
    return 0;
}

void CLocalFileThumbnail::ReadFrame()
{
    uint64_t lastUsed = 0;
    // Requests made before the start are served at once.
    m_evRequest.Set();
    while (m_running) {
        m_evRequest.Wait(CSdkEvent::kInfinite);
        if (!m_running)
            break;
        for (;;) {
            unsigned long long t;
            {
                std::lock_guard<std::mutex> lock(m_requestMutex);
                if (m_requests.empty())
                    break;
                t = m_requests.front();
                m_requests.pop_front();
            }
            serve(t, lastUsed);
        }
    }
    m_readerActive = false;
    m_evReaderStopped.Set();
}

void CLocalFileThumbnail::serve(unsigned long long t, uint64_t& lastUsed)
{
    CBaseRecordFile* file = m_source.file();
    uint8_t* buf = m_source.buffer();
    if (!file || !buf || file->SeekByTime(t) != 0)
        return;
    int size = bvrec::kFrameBufCapacity;
    if (file->ReadFrame(buf, size) != 0)
        return;
    auto* frame = reinterpret_cast<__BV_FRAME_S__*>(buf);
    if (frame->time == lastUsed)
        return;  // the same key frame as the request before: one picture
    __BV_DEC_FRAME_S__ dec {};
    if (frame->flags & BV_FRAME_FLAG_NO_DISPLAY) {
        // The key frame a 'V' frame needs: decoded first, then the 'V' frame.
        const int rc = m_decode.decoder().DecodeVideoFrame(frame, &dec, true);
        size = bvrec::kFrameBufCapacity;
        if (rc < 0 && rc != -3) {
            lastUsed = frame->time;
            return;
        }
        if (file->ReadFrame(buf, size) != 0) {
            lastUsed = frame->time;
            return;
        }
    }
    std::memset(&dec, 0, sizeof dec);
    const PictureCapture::TimeCallback capture = m_capture.timeCallback();
    if (m_decode.decoder().DecodeVideoFrame(frame, &dec, true) == 0 && capture.callback) {
        std::vector<uint8_t> pic = bv_encode_picture(dec, capture.format);
        if (!pic.empty())
            capture.callback(pic.data(), int(pic.size()), t, capture.user);
    }
    lastUsed = frame->time;
}
