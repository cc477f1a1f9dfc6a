#include "BvPlay/PlayInstance/StreamRecorder.h"

#include "BvPlay/PlayInstance/LocalFileSource.h"
#include "BvPlay/PlayInstance/VideoDecodeWrapper.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {
// The decoder may read a little past the payload: a copy with zero bytes behind it.
std::vector<uint8_t> paddedCopy(const __BV_FRAME_S__* f)
{
    std::vector<uint8_t> v(40 + size_t(f->length) + 64, 0);
    std::memcpy(v.data(), f, 40 + size_t(f->length));
    return v;
}
}  // namespace

CStreamRecorder::CStreamRecorder() = default;

CStreamRecorder::~CStreamRecorder()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    stopLocked();
}

bool CStreamRecorder::recording() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_recording;
}

bool CStreamRecorder::TimeRange(unsigned long long& first, unsigned long long& last) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_file)
        return false;
    m_file->GetTimeRange(first, last);
    return true;
}

std::string CStreamRecorder::currentPath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_currentPath;
}

std::unique_ptr<CBaseRecordFile> CStreamRecorder::openFile(const std::string& path)
{
    std::unique_ptr<CBaseRecordFile> f = CreateRecordFileByName(path.c_str());
    const auto* backup = m_private.size() == sizeof(backupspecialinfo_t)
                             ? reinterpret_cast<const backupspecialinfo_t*>(m_private.data())
                             : nullptr;
    if (!f || f->Open(path.c_str(), false, nullptr, false, backup) != 0)
        return nullptr;
    return f;
}

int CStreamRecorder::Start(const char* path, const char* picturePath, int splitMiB, const void* privateData)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_splitBytes = splitMiB > 0 ? int64_t(splitMiB) * 1048576 : 0;
    m_private.clear();
    if (privateData) {
        const auto* p = static_cast<const uint8_t*>(privateData);
        m_private.assign(p, p + sizeof(backupspecialinfo_t));
    }
    m_written = 0;
    if (m_recording)
        return 0;
    if (!path || !std::strrchr(path, '.'))
        return -1;
    m_file = openFile(path);
    if (!m_file)
        return -1;
    m_basePath = m_currentPath = path;
    m_picturePath = picturePath ? picturePath : "";
    m_pendingPicture = m_picturePath;
    m_recording = true;
    m_newFile = true;
    m_switchPending = false;
    return 0;
}

int CStreamRecorder::Switch(const char* path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_switchPending || !path)
        return -1;
    m_switchPath = path;
    m_switchPending = true;
    return 0;
}

void CStreamRecorder::stopLocked()
{
    if (m_file)
        m_file->Close();
    m_file.reset();
    m_recording = false;
    m_newFile = true;
    m_splitBytes = m_written = 0;
    m_basePath.clear();
    m_picturePath.clear();
    m_pendingPicture.clear();
    m_switchPending = false;
}

int CStreamRecorder::Stop(unsigned long long& first, unsigned long long& last)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    first = last = 0;
    if (m_file)
        m_file->GetTimeRange(first, last);
    stopLocked();
    return 0;
}

std::string CStreamRecorder::timedPath(const std::string& path, uint64_t time)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return {};
    const time_t secs = time_t((time + 500000) / 1000000);
    struct tm utc {};
    gmtime_r(&secs, &utc);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "_%04d-%02d-%02d-%02d-%02d-%02d.", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return path.substr(0, dot) + stamp + path.substr(dot + 1);
}

bool CStreamRecorder::writeOne(const __BV_FRAME_S__* frame, int size)
{
    int n = size;
    const int rc = write_standard_frame(m_file.get(), frame, n);
    if (rc < 0) {
        // A full disk or a lost drive: report it once and end the recording with what the
        // file holds, rather than failing every following frame.
        if (m_message)
            m_message(32);
        stopLocked();
        return false;
    }
    if (rc == 2 && m_crossDay)
        m_crossDay();
    m_written += int64_t(frame->length) + 40;
    return true;
}

void CStreamRecorder::writeCover(const __BV_FRAME_S__* lastKey, const __BV_FRAME_S__* frame)
{
    VideoDecodeWrapper decoder;
    __BV_DEC_FRAME_S__ dec {};
    bool ok = false;
    for (int attempt = 0; attempt < 2 && !ok; ++attempt) {
        if (lastKey) {
            std::vector<uint8_t> k = paddedCopy(lastKey);
            decoder.DecodeVideoFrame(reinterpret_cast<__BV_FRAME_S__*>(k.data()), &dec, true);
        }
        std::vector<uint8_t> f = paddedCopy(frame);
        ok = decoder.DecodeVideoFrame(reinterpret_cast<__BV_FRAME_S__*>(f.data()), &dec, true) == 0;
        if (ok) {
            // The format follows the picture's extension: bmp, png, rgb24, yuv420, else JPEG
            // (written as PNG here).
            const size_t dot = m_pendingPicture.rfind('.');
            const std::string ext = dot == std::string::npos ? "" : m_pendingPicture.substr(dot + 1);
            const int format = ext == "bmp" ? 0 : ext == "png" ? 1 : ext == "rgb24" ? 3 : ext == "yuv420" ? 4 : 2;
            const std::vector<uint8_t> bytes = bv_encode_picture(dec, format);
            FILE* out = bytes.empty() ? nullptr : std::fopen(m_pendingPicture.c_str(), "wb");
            if (out) {
                std::fwrite(bytes.data(), 1, bytes.size(), out);
                std::fclose(out);
            }
        }
    }
    m_pendingPicture.clear();
}

void CStreamRecorder::WriteFrame(const __BV_FRAME_S__* frame, int size, const __BV_FRAME_S__* lastKey)
{
    if (!frame || size < 40 || bv_frame_check(frame, size_t(size)) != BV_FRAME_OK)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_recording || !m_file)
        return;
    const bool startsFile = frame->type == BV_FRAME_TYPE_I || (frame->type == BV_FRAME_TYPE_V && lastKey);
    if (m_switchPending && startsFile) {
        auto next = openFile(m_switchPath);
        if (!next) {
            if (m_message)
                m_message(31);  // tried again at the next key frame
        } else {
            m_file->Close();
            m_file = std::move(next);
            m_written = 0;
            m_basePath = m_currentPath = m_switchPath;
            m_switchPending = false;
            m_newFile = true;
        }
    }
    if (!m_newFile) {
        if (!writeOne(frame, size))
            return;
        if (m_splitBytes > 0 && m_written > m_splitBytes && frame->type == BV_FRAME_TYPE_I && !m_basePath.empty()) {
            const std::string path = timedPath(m_basePath, frame->time);
            auto next = path.empty() ? nullptr : openFile(path);
            if (!next) {
                if (m_message)
                    m_message(31);
            } else {
                m_file->Close();
                m_file = std::move(next);
                m_currentPath = path;
                m_written = 0;
                m_newFile = true;
                m_pendingPicture = m_picturePath.empty() ? "" : timedPath(m_picturePath, frame->time);
            }
        }
    }
    if (!m_newFile)
        return;
    // A new file begins with a key frame (the one a 'V' frame refers to first).
    if (!startsFile)
        return;
    if (frame->type == BV_FRAME_TYPE_V && lastKey && !writeOne(lastKey, int(40 + lastKey->length)))
        return;
    if (!writeOne(frame, size))
        return;
    if (!m_pendingPicture.empty())
        writeCover(frame->type == BV_FRAME_TYPE_V ? lastKey : nullptr, frame);
    m_newFile = false;
}
