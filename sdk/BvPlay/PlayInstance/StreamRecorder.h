#pragma once
// Local recording of a stream instance: writes the frames the instance receives to a record
// file, switches to a new file or splits by size at key frames without losing frames, and
// writes a cover picture of each file's first key frame. The stream instance calls
// WriteFrame for every frame it takes (on input or in its decode step).
#include "BvPlay/BvPlayTypes.h"
#include "RecordFile/BaseRecordFile.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CStreamRecorder
{
public:
    // Messages of the stream instance: 31 a new file could not be opened, 32 a write failed.
    using MessageFn = std::function<void(unsigned message)>;
    using CrossDayFn = std::function<void()>;

    CStreamRecorder();
    ~CStreamRecorder();

    void SetMessageCallback(MessageFn fn) { m_message = std::move(fn); }
    void SetCrossDayCallback(CrossDayFn fn) { m_crossDay = std::move(fn); }

    // splitMiB 0: no splitting. privateData: 512 bytes handed to every file, or null.
    int Start(const char* path, const char* picturePath, int splitMiB, const void* privateData);
    // The next key frame starts the file at path; -1 while a switch is pending.
    int Switch(const char* path);
    // Closes the file; first and last receive its time range.
    int Stop(unsigned long long& first, unsigned long long& last);
    // One frame of the stream; lastKey is the last 'I' frame the instance decoded (for a 'V'
    // frame that starts a file), or null.
    void WriteFrame(const __BV_FRAME_S__* frame, int size, const __BV_FRAME_S__* lastKey = nullptr);

    // The open file's time range; false when no file is open.
    bool TimeRange(unsigned long long& first, unsigned long long& last) const;

    bool recording() const;
    std::string currentPath() const;

private:
    std::unique_ptr<CBaseRecordFile> openFile(const std::string& path);
    bool writeOne(const __BV_FRAME_S__* frame, int size);
    void writeCover(const __BV_FRAME_S__* lastKey, const __BV_FRAME_S__* frame);
    static std::string timedPath(const std::string& path, uint64_t time);
    void stopLocked();

    mutable std::mutex m_mutex;
    std::unique_ptr<CBaseRecordFile> m_file;
    bool m_recording = false;
    bool m_switchPending = false;
    bool m_newFile = true;
    std::string m_switchPath;
    std::string m_basePath;
    std::string m_currentPath;
    std::string m_picturePath;
    std::string m_pendingPicture;
    int64_t m_splitBytes = 0;
    int64_t m_written = 0;
    std::vector<uint8_t> m_private;
    MessageFn m_message;
    CrossDayFn m_crossDay;
};
