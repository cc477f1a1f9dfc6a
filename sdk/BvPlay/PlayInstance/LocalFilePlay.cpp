#include "BvPlay/PlayInstance/LocalFilePlay.h"

#include "BvPlay/PlayInstance/LiveInstances.h"
#include "Common/TaskPool.h"
#include "Common/RecordFile/RecordFrameHead.h"

#include <libyuv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
LiveInstances<CLocalFilePlay>& livePlayers()
{
    static LiveInstances<CLocalFilePlay> live;
    return live;
}
}  // namespace

CLocalFilePlay::CLocalFilePlay()
{
    m_kind = 0;
    m_bRealTime = false;
    m_input.setLimit(800);
    m_evReaderStopped.Init(false, false);
    m_evConvertDone.Init(true, false);
    livePlayers().add(this);
}

CLocalFilePlay::~CLocalFilePlay()
{
    livePlayers().remove(this);
    StopPlay();
    PlayConvertFileStop();
    m_source.CloseFile();
    m_evReaderStopped.Destroy();
    m_evConvertDone.Destroy();
}

std::shared_ptr<CLocalFilePlay> CLocalFilePlay::FromHandle(void* handle) { return livePlayers().find(handle); }

int CLocalFilePlay::OpenPlayFile(const char* path, const char* password)
{
    // The reading and conversion tasks use the file: never pull it from under them.
    if (!path || m_convertRunning)
        return -1;
    StopPlay();
    return m_source.OpenFile(path, password);
}

int CLocalFilePlay::ClosePlayFile()
{
    if (m_convertRunning)
        return -1;
    StopPlay();
    m_source.CloseFile();
    return 0;
}

int CLocalFilePlay::openListLocked(std::vector<PlayFileListItem> items)
{
    if (m_convertRunning)
        return -1;
    StopPlay();
    if (items.empty()) {
        m_source.CloseFile();
        m_source.ClearList();
        return -1;
    }
    return m_source.OpenList(std::move(items));
}

int CLocalFilePlay::OpenPlayFileList(const char* entries, unsigned long count)
{
    return openListLocked(LocalFileSource::FromText(entries, count));
}

int CLocalFilePlay::OpenPlayFileList(const BvPlayNewOpenPlayFileListExParam* param)
{
    return openListLocked(LocalFileSource::FromParam(param));
}

int CLocalFilePlay::OpenPlayFileList(const BvPlayNewOpenPlayFileListExParamV1* param)
{
    return openListLocked(LocalFileSource::FromParam(param));
}

int CLocalFilePlay::SetCapturePictureCallback(BvCaptureTimeCallback cb, void* user, int format)
{
    m_capture.SetTimeCallback({cb, user, format});
    return 0;
}

void CLocalFilePlay::scheduleReader()
{
    m_bReaderRunning = true;
    if (sl_task_add_named(&CLocalFilePlay::readTask, this, "local file read") != 0)
        m_bReaderRunning = false;
}

int CLocalFilePlay::StartPlay()
{
    if (m_started)
        return 0;
    m_stopReading = false;
    CNetStreamPlay::StartPlay();
    if (!m_bReaderRunning)
        scheduleReader();
    return 0;
}

int CLocalFilePlay::StopPlay()
{
    // The reader goes first, so nothing enters the queue the stream instance clears.
    m_stopReading = true;
    while (m_bReaderRunning)
        m_evReaderStopped.Wait(50);
    if (m_started)
        CNetStreamPlay::StopPlay();
    return 0;
}

long CLocalFilePlay::readTask(void* self)
{
    static_cast<CLocalFilePlay*>(self)->ReadFrame();
    return 0;
}

void CLocalFilePlay::queueEndMarker()
{
    std::lock_guard<InstanceMutex> lock(m_mutex);
    m_input.push_back(QueuedFrame {});
    if (m_started)
        scheduleDecodeLocked();
}

void CLocalFilePlay::ReadFrame()
{
    while (!m_stopReading && m_started) {
        CBaseRecordFile* file = m_source.file();
        int size = bvrec::kFrameBufCapacity;
        if (!file || file->ReadFrame(m_source.buffer(), size) != 0) {
            // End of this file (or a frame it cannot give): the next file of the list.
            if (m_source.OpenNext())
                continue;
            queueEndMarker();
            break;
        }
        const auto* frame = reinterpret_cast<const __BV_FRAME_S__*>(m_source.buffer());
        const int length = int(frame->length) + int(BV_FRAME_HEAD_SIZE);
        if (InputNetFrame(frame, std::min(size, length)) != 0)
            break;  // over 200 frames wait: reading resumes when the queue runs low
    }
    m_bReaderRunning = false;
    m_evReaderStopped.Set();
}

bool CLocalFilePlay::GetFrame(__BV_FRAME_S__*& frame)
{
    const bool low = CNetStreamPlay::GetFrame(frame);
    if (low && !m_bReaderRunning && m_started && !m_stopReading)
        scheduleReader();
    return low;
}

CLocalFilePlay::SavedState CLocalFilePlay::saveState()
{
    std::lock_guard<InstanceMutex> lock(m_mutex);
    return SavedState {m_playMode, m_keyFramesOnly, m_keyOnlySeen, m_sound.soundOpen(), m_sound.GetPlayVolume(),
                      m_sound.GetMute() != 0};
}

void CLocalFilePlay::restoreState(const SavedState& s)
{
    {
        std::lock_guard<InstanceMutex> lock(m_mutex);
        m_playMode = s.playMode;
        m_keyFramesOnly = s.keyOnly;
        m_keyOnlySeen = s.keyOnlySeen;
    }
    if (s.sound) {
        OpenSound();
        SetPlayVolume(s.volume);
        SetMute(s.mute);
    }
}

template <typename Seek> int CLocalFilePlay::seekOpenFile(Seek seek)
{
    if (!m_source.file())
        return -1;
    const SavedState s = saveState();
    StopPlay();
    seek(*m_source.file());
    StartPlay();
    restoreState(s);
    return 0;
}

int CLocalFilePlay::SetCurPlayedTime(unsigned long long time)
{
    return seekOpenFile([time](CBaseRecordFile& f) { f.SeekByTime(time); });
}

int CLocalFilePlay::SetCurPlayedTimeEx(unsigned long long time)
{
    auto& list = m_source.list();
    if (list.size() < 2)
        return SetCurPlayedTime(time);
    const SavedState s = saveState();
    StopPlay();
    m_source.CloseFile();
    // The rows' times only say where to start looking: they come from the index, and a manual
    // clip's from the device's clock, which need not match the frames. The files' own frame
    // times decide, as the play time shown is a frame's.
    size_t from = 0;
    while (from < list.size() && list[from].endTime <= time)
        ++from;
    if (from == list.size())
        from = 0;
    const auto openAt = [&](size_t i, unsigned long long& first, unsigned long long& last) {
        m_source.CloseFile();
        m_source.setIndex(i);
        if (m_source.OpenFile(list[i].path, list[i].password) != 0)
            return false;
        first = last = 0;
        m_source.file()->GetTimeRange(first, last);
        return true;
    };
    for (size_t i = from; i < list.size(); ++i) {
        unsigned long long first = 0, last = 0;
        if (!openAt(i, first, last))
            continue;
        if (time > last)
            continue;
        // Before this file's first frame: the one before may hold the time after all.
        unsigned long long pfirst = 0, plast = 0;
        if (time < first && i > 0 && i == from) {
            if (openAt(i - 1, pfirst, plast) && time >= pfirst && time <= plast)
                first = pfirst;
            else if (!openAt(i, first, last))
                continue;
        }
        m_source.file()->SeekByTime(std::max(time, first));
        StartPlay();
        restoreState(s);
        return 0;
    }
    // Past the end of every file: the list has played out. Started again with nothing open, the
    // reader finds no further file and queues the end mark, as at the list's own end: the owner
    // hears the end, and a group plays on without waiting for this member.
    m_source.CloseFile();
    StartPlay();
    restoreState(s);
    return 0;
}

int CLocalFilePlay::SeekByKeyFrameIndex(int index)
{
    return seekOpenFile([index](CBaseRecordFile& f) { f.SeekByKeyFrameIndex(index); });
}

int CLocalFilePlay::GetPlayFileTimeRange(unsigned long long& first, unsigned long long& last)
{
    if (!m_source.file())
        return -1;
    m_source.file()->GetTimeRange(first, last);
    return 0;
}

int CLocalFilePlay::GetKeyFrameCount()
{
    return m_source.file() ? m_source.file()->GetKeyFrameCount() : 0;
}

int CLocalFilePlay::GetPosImage(unsigned long long time, const char* path, IMAGE_INFO* info)
{
    CBaseRecordFile* file = m_source.file();
    if (!file || !m_source.buffer() || (!path && !info))
        return -1;
    if (file->SeekByTime(time) != 0)
        return -1;
    __BV_DEC_FRAME_S__ dec {};
    bool decoded = false;
    // The frame at a key frame; a decode-only key frame first when the seek landed on a 'V'
    // frame; a few more while the decoder still holds its first picture back.
    for (int i = 0; i < 8 && !decoded; ++i) {
        int size = bvrec::kFrameBufCapacity;
        if (file->ReadFrame(m_source.buffer(), size) != 0)
            return -1;
        auto* frame = reinterpret_cast<__BV_FRAME_S__*>(m_source.buffer());
        if (frame->type == BV_FRAME_TYPE_A)
            continue;
        const bool decodeOnly = frame->flags & BV_FRAME_FLAG_NO_DISPLAY;
        std::memset(&dec, 0, sizeof dec);
        const int rc = m_decode.decoder().DecodeVideoFrame(frame, &dec, true);
        decoded = rc == 0 && !decodeOnly;
        if (rc == -1 || rc == -2)
            return -1;
    }
    if (!decoded)
        return -1;
    if (!info) {
        const std::vector<uint8_t> bmp = bv_encode_picture(dec, 0);
        FILE* f = bmp.empty() ? nullptr : std::fopen(path, "wb");
        if (!f)
            return -1;
        const bool ok = std::fwrite(bmp.data(), 1, bmp.size(), f) == bmp.size();
        return (std::fclose(f) == 0 && ok) ? 0 : -1;
    }
    if (!info->allocate || !info->done)
        return -1;
    IMAGE_INFO_BUFFER* buf = info->allocate(dec.width, dec.height, info->user);
    if (!buf || !buf->argb)
        return -1;
    const std::vector<uint8_t> i420 = bv_encode_picture(dec, 4);
    if (i420.empty())
        return -1;
    const int w = dec.width, h = dec.height;
    const uint8_t* y = i420.data();
    const uint8_t* u = y + size_t(w) * h;
    const uint8_t* v = u + size_t(w / 2) * (h / 2);
    if (libyuv::I420ToARGB(y, w, u, w / 2, v, w / 2, buf->argb, w * 4, w, h) != 0)
        return -1;
    info->done(buf->handle, info->value, 0, info->user2);
    return 0;
}

int CLocalFilePlay::CreatePicbylocalFile(BVFILE_INFOEx* info)
{
    if (!info || !info->recordPath || !info->picturePath)
        return -1;
    if (OpenPlayFile(info->recordPath, nullptr) != 0)
        return -1;
    unsigned long long first = 0, last = 0;
    if (GetPlayFileTimeRange(first, last) != 0) {
        ClosePlayFile();
        return -1;
    }
    const int rc = GetPosImage(first, info->picturePath, nullptr);
    ClosePlayFile();
    return rc;
}

int CLocalFilePlay::PlayConvertFileStart(const char* source, const char* target, void* user,
                                         BvPlayConvertProgress progress)
{
    if (!source || !target || !user || !progress || !*source || !*target || m_convertRunning)
        return -1;
    if (OpenPlayFile(source, nullptr) != 0)
        return -1;
    if (!m_pConvertFile)
        m_pConvertFile = CreateRecordFileByName(target);
    if (!m_pConvertFile || m_pConvertFile->Open(target, false, nullptr, false, nullptr) != 0) {
        ClosePlayFile();
        m_pConvertFile.reset();
        return -1;
    }
    m_pfnConvertProgress = progress;
    m_pConvertUser = user;
    m_bConvertStop = false;
    m_evConvertDone.Reset();
    m_convertRunning = true;
    if (sl_task_add(&CLocalFilePlay::convertTask, this) != 0) {
        m_convertRunning = false;
        m_pConvertFile.reset();
        ClosePlayFile();
        return -1;
    }
    return 0;
}

long CLocalFilePlay::convertTask(void* self)
{
    static_cast<CLocalFilePlay*>(self)->ConvertFileWrite();
    return 0;
}

void CLocalFilePlay::ConvertFileWrite()
{
    CBaseRecordFile* src = m_source.file();
    unsigned long long first = 0, last = 0;
    if (src)
        src->GetTimeRange(first, last);
    const unsigned long long step = (last - first) < 10 ? 1 : (last - first) / 10;
    int reports = 0;
    // A target that could not be written (a full disk, the AVI size limit) is no conversion:
    // the end is reported only once the target is closed whole, and a failure as -1.
    bool ended = false, written = true;
    std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[bvrec::kFrameBufCapacity]);
    if (!src || !buf)
        written = false;
    while (src && buf && !m_bConvertStop) {
        int size = bvrec::kFrameBufCapacity;
        if (src->ReadFrame(buf.get(), size) != 0) {
            ended = true;
            break;
        }
        const auto* frame = reinterpret_cast<const __BV_FRAME_S__*>(buf.get());
        int length = std::min(size, int(frame->length + BV_FRAME_HEAD_SIZE));
        if (write_standard_frame(m_pConvertFile.get(), buf.get(), length) < 0) {
            written = false;
            break;
        }
        const unsigned long long d = frame->time > first ? (frame->time - first) / step : 0;
        // 100 means done: frames after the last key frame's time may still follow, and a
        // caller that stops at 100 must not lose them.
        if (d >= (unsigned long long)(reports + 1) && reports < 9) {
            m_pfnConvertProgress(int(std::min<unsigned long long>(d, 9) * 10), m_pConvertUser);
            ++reports;
        }
    }
    m_source.CloseFile();
    if (m_pConvertFile) {
        if (m_pConvertFile->Close() != 0)  // completes the target (index, movie box)
            written = false;
        m_pConvertFile.reset();
    }
    if (!written)
        m_pfnConvertProgress(-1, m_pConvertUser);
    else if (ended)
        m_pfnConvertProgress(100, m_pConvertUser);
    m_convertRunning = false;
    m_evConvertDone.Set();
}

int CLocalFilePlay::PlayConvertFileStop()
{
    if (!m_convertRunning && !m_pConvertFile)
        return 0;
    m_bConvertStop = true;
    if (m_convertRunning)
        m_evConvertDone.Wait(CSdkEvent::kInfinite);
    m_pConvertFile.reset();
    return 0;
}

int CLocalFilePlay::GetFileInfo(BvPlayGetFileInfoParam* param)
{
    if (!param)
        return -1;
    char path[sizeof param->path + 1] = {};
    std::memcpy(path, param->path, sizeof param->path);
    std::unique_ptr<CBaseRecordFile> f = CreateRecordFileByName(path);
    if (!f)
        return -1;
    const int rc = f->Open(path, true, nullptr, false, nullptr);
    if (rc != 0)
        return rc;
    unsigned long long first = 0, last = 0;
    const int tr = f->GetTimeRange(first, last);
    param->startTime = first;
    param->endTime = last;
    if (f->HasBackup()) {
        param->channel = f->BackupInfo().channel;
        std::memcpy(param->info, f->BackupInfo().callerData1, sizeof param->info);
    } else {
        param->channel = 0;
        std::memset(param->info, 0, sizeof param->info);
    }
    f->Close();
    return tr < 0 ? tr : 0;
}
