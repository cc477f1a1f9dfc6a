#include "BvPlay/PlayInstance/StreamRecorder.h"

#include "BvPlay/Video/AppleRender.h"

#include "BvPlay/PlayInstance/LocalFileSource.h"
#include "BvPlay/PlayInstance/VideoDecodeWrapper.h"
#include "Common/TaskPool.h"
#include "Common/TimeConv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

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
    // The writer and a notice task use this object: they finish before the object goes.
    EndInput();
    joinWriter();
    waitNotice();
}

long CStreamRecorder::noticeTask(void* self)
{
    auto* r = static_cast<CStreamRecorder*>(self);
    unsigned status;
    {
        std::lock_guard<std::mutex> lock(r->m_mutex);
        status = r->m_pendingNotice;
        r->m_pendingNotice = 0;
    }
    if (status != 0 && r->m_message)
        r->m_message(status);
    std::lock_guard<std::mutex> lock(r->m_mutex);
    r->m_noticeRunning = false;
    r->m_noticeDone.notify_all();
    return 0;
}

void CStreamRecorder::waitNotice()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_noticeDone.wait(lock, [this] { return !m_noticeRunning; });
}

void CStreamRecorder::SetQueueLimits(size_t frames, size_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_limitFrames = frames > 0 ? frames : 1;
    m_limitBytes = bytes > 0 ? bytes : 1;
}

bool CStreamRecorder::recording() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_recording;
}

unsigned CStreamRecorder::endStatus() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_endStatus;
}

size_t CStreamRecorder::peakQueuedBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_peakBytes;
}

size_t CStreamRecorder::droppedFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

bool CStreamRecorder::TimeRange(unsigned long long& first, unsigned long long& last) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_fileOpen)
        return false;
    first = m_first;
    last = m_last;
    return true;
}

std::string CStreamRecorder::currentPath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_currentPath;
}

std::unique_ptr<CBaseRecordFile> CStreamRecorder::openFile(const std::string& path)
{
    // Under a budget only where there is room for the file's first blocks (and, for an MP4, its
    // first reservation): a creation refused so is no failure (m_openRefused), it is tried again.
    m_openRefused = false;
    if (m_budget && !m_budget->Take(kOpenBytes)) {
        m_openRefused = true;
        return nullptr;
    }
    std::unique_ptr<CBaseRecordFile> f = CreateRecordFileByName(path.c_str());
    if (f)
        f->SetDiskBudget(m_budget);
    // The writer flushes after every batch (writerLoop): a batch reaches the system in large
    // writes, and no frame waits in the file's buffers for the next one. The private writer
    // writes the batch's frames from the queue's own buffers, which stay until that flush.
    if (f) {
        f->SetBatchedWrites(true, kStreamBytes);
        f->SetBorrowedFrames(true);
    }
    const auto* backup = m_private.size() == sizeof(backupspecialinfo_t)
                             ? reinterpret_cast<const backupspecialinfo_t*>(m_private.data())
                             : nullptr;
    const bool opened = f && f->Open(path.c_str(), false, nullptr, false, backup) == 0;
    if (m_budget)
        m_budget->Spent(kOpenBytes);  // a failed creation may have left its blocks too
    if (!opened) {
        m_openRefused = f && f->WaitsForRoom();
        return nullptr;
    }
    return f;
}

void CStreamRecorder::closeFile(std::unique_ptr<CBaseRecordFile>& file)
{
    if (!file)
        return;
    file->Close();
    file.reset();
    if (m_budget && m_batchTaken > 0)
        m_budget->Spent(std::exchange(m_batchTaken, 0));
    if (m_budget && m_endHeld > 0)
        m_budget->EndHeld(std::exchange(m_endHeld, 0));
}

bool CStreamRecorder::waitForRoom()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_waitingRoom = true;
    m_wake.wait_for(lock, kRoomPoll, [this] { return m_inputEnded; });
    return !m_inputEnded;
}

bool CStreamRecorder::takeFrameRoom(int size)
{
    if (!m_budget || m_file->TakesOwnRoom())
        return true;
    const int64_t bytes = int64_t(size) + kFrameHeadBytes + (m_batchTaken == 0 ? kBatchRoundBytes : 0);
    if (!m_budget->Take(bytes))
        return false;
    if (!m_budget->Hold(kFrameEndBytes)) {
        m_budget->Untake(bytes);
        return false;
    }
    m_batchTaken += bytes;
    m_endHeld += kFrameEndBytes;
    return true;
}

void CStreamRecorder::joinWriter()
{
    if (m_writer.joinable() && m_writer.get_id() != std::this_thread::get_id())
        m_writer.join();
}

int CStreamRecorder::Start(const char* path, const char* picturePath, int splitMiB, const void* privateData)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_recording)
            return 0;
    }
    if (!path || !std::strrchr(path, '.'))
        return -1;
    // What can be told without touching the disk's data: the folder must exist. The file is
    // opened by the writer, so a slow disk never holds the caller.
    const std::string p(path);
    const size_t slash = p.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        struct stat st {};
        if (::stat(p.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return -1;
    }
    joinWriter();  // the writer of a recording that ended by itself
    m_splitBytes = splitMiB > 0 ? int64_t(splitMiB) * 1048576 : 0;
    m_private.clear();
    if (privateData) {
        const auto* d = static_cast<const uint8_t*>(privateData);
        m_private.assign(d, d + sizeof(backupspecialinfo_t));
    }
    m_written = 0;
    m_budget = CDiskBudget::ForPath(p);
    m_batchTaken = m_endHeld = 0;
    m_basePath = p;
    m_picturePath = picturePath ? picturePath : "";
    m_pendingPicture = m_picturePath;
    m_newFile = true;
    m_wantSwitch = false;
    m_file.reset();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.clear();
        m_queuedBytes = m_peakBytes = 0;
        m_dropped = m_droppedSaid = 0;
        m_waitingRoom = false;
        m_recording = true;
        m_inputEnded = false;
        m_switchPending = false;
        m_fileOpen = false;
        m_endStatus = 0;
        m_first = m_last = 0;
        m_currentPath = p;
    }
    m_writer = std::thread(&CStreamRecorder::writerLoop, this, p);
    return 0;
}

int CStreamRecorder::Switch(const char* path)
{
    if (!path)
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_switchPending)
        return -1;
    if (!m_recording)
        return 0;  // nothing to switch
    Item item;
    item.switchPath = path;
    m_queue.push_back(std::move(item));
    m_switchPending = true;
    m_wake.notify_one();
    return 0;
}

void CStreamRecorder::EndInput()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recording = false;
    m_inputEnded = true;
    m_wake.notify_one();
}

int CStreamRecorder::Stop(unsigned long long& first, unsigned long long& last)
{
    EndInput();
    joinWriter();
    waitNotice();
    std::lock_guard<std::mutex> lock(m_mutex);
    first = m_first;
    last = m_last;
    m_first = m_last = 0;
    m_switchPending = false;
    return 0;
}

void CStreamRecorder::dropOldestLocked(size_t incoming)
{
    // The oldest frames up to the next key frame (the frames after a dropped one would not
    // decode), until the incoming frame fits; a switch waiting in the queue stays.
    while (!m_queue.empty() && (m_queue.size() >= m_limitFrames || m_queuedBytes + incoming > m_limitBytes)) {
        auto it = m_queue.begin();
        while (it != m_queue.end() && it->frame.empty())
            ++it;
        if (it == m_queue.end())
            return;
        do {
            m_queuedBytes -= it->frame.size();
            it = m_queue.erase(it);
            ++m_dropped;
        } while (it != m_queue.end() && !it->frame.empty() &&
                 reinterpret_cast<const __BV_FRAME_S__*>(it->frame.data())->type != BV_FRAME_TYPE_I);
    }
}

void CStreamRecorder::WriteFrame(const __BV_FRAME_S__* frame, int size)
{
    if (!frame || size < 40 || bv_frame_check(frame, size_t(size)) != BV_FRAME_OK)
        return;
    Item item;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_recording)
            return;
        if (!m_spare.empty()) {
            item.frame.swap(m_spare.back());
            m_spare.pop_back();
            m_spareBytes -= item.frame.capacity();
        }
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(frame);
    item.frame.assign(bytes, bytes + size);
    const size_t n = item.frame.size();
    bool notice = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_recording)
            return;
        if (m_waitingRoom && (m_queue.size() >= m_limitFrames || m_queuedBytes + n > m_limitBytes))
            dropOldestLocked(n);
        if (m_queue.size() >= m_limitFrames || m_queuedBytes + n > m_limitBytes) {
            // The disk does not keep up: the file keeps what was queued and the recording
            // ends, instead of memory growing without bound.
            if (m_waitingRoom) {
                ++m_dropped;  // nothing older to drop: this one goes
            } else if (m_endStatus == 0) {
                m_endStatus = 32;
                m_pendingNotice = 32;
                notice = !m_noticeRunning;
                m_noticeRunning = true;
            }
            if (!m_waitingRoom) {
                m_recording = false;
                m_inputEnded = true;
            }
        } else {
            m_queuedBytes += n;
            if (m_queuedBytes > m_peakBytes)
                m_peakBytes = m_queuedBytes;
            m_queue.push_back(std::move(item));
        }
        // An idle writer waits for the first frame, a busy one for a batch.
        if ((m_writerIdle && !m_queue.empty()) || gathered())
            m_wake.notify_one();
    }
    // Told from a pool task: the caller holds its instance's mutex, and the writer may be
    // stuck in the disk.
    if (notice && sl_task_add(&CStreamRecorder::noticeTask, this) != 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_noticeRunning = false;  // no pool: the writer tells it when it ends
        m_noticeDone.notify_all();
    }
}

void CStreamRecorder::fail(unsigned status)
{
    bool report = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        report = m_endStatus == 0;
        if (report)
            m_endStatus = status;
        m_recording = false;
        m_inputEnded = true;
        m_queue.clear();
        m_queuedBytes = 0;
    }
    if (report && m_message)
        m_message(status);
}

void CStreamRecorder::roomAgain()
{
    size_t dropped = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_waitingRoom)
            return;
        m_waitingRoom = false;
        if (m_dropped > m_droppedSaid)
            dropped = m_droppedSaid = m_dropped;
    }
    if (dropped > 0)
        std::printf("[recorder %s] room again in the disk budget; %zu frames dropped while waiting\n",
                    m_basePath.c_str(), dropped);
}

void CStreamRecorder::writerLoop(std::string path)
{
    m_failure = 0;
    m_file = openFile(path);
    while (!m_file && m_openRefused && waitForRoom())
        m_file = openFile(path);
    if (!m_file) {
        // No room came before the input ended: nothing was begun, nothing failed.
        if (!m_openRefused)
            m_failure = 31;
    } else {
        roomAgain();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_fileOpen = true;
        }
        std::deque<Item> batch;
        bool ended = false;
        while (!ended) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // A few frames at a time, not a wake-up for each: the writer waits a moment for
                // a batch, then takes all that is queued. Only a full batch wakes it here, so a
                // busy recording costs one wake-up a batch.
                m_wake.wait_for(lock, kGatherWait, [this] { return gathered(); });
                if (m_queue.empty() && !m_inputEnded) {
                    // Nothing came: idle until the first frame wakes it, then the moment for more.
                    m_writerIdle = true;
                    m_wake.wait(lock, [this] { return !m_queue.empty() || m_inputEnded; });
                    m_writerIdle = false;
                    m_wake.wait_for(lock, kGatherWait, [this] { return gathered(); });
                }
                if (m_queue.empty())
                    break;
                batch.swap(m_queue);
                m_queuedBytes = 0;
            }
            for (Item &item : batch)
                if (!writeItem(item)) {
                    ended = true;
                    break;
                }
            if (!ended && !flushBatch())
                ended = true;
            else if (ended)
                m_file->Flush();  // what the file holds of the batch, before its buffers go
            // As many spare bytes as this batch held (at least kSpareBytes): a writer behind its
            // stream takes large batches, and frames that found no spare buffer came from the heap,
            // which had given their pages back in between (page faults in the copy). After a burst
            // the spares go with the next frames, and only a batch's worth comes back.
            size_t batchBytes = 0;
            for (const Item &item : batch)
                batchBytes += item.frame.capacity();
            const size_t spareLimit = std::max(kSpareBytes, batchBytes);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                for (Item &item : batch) {
                    const size_t c = item.frame.capacity();
                    if (c == 0 || m_spareBytes + c > spareLimit)
                        continue;
                    m_spareBytes += c;
                    item.frame.clear();
                    m_spare.push_back(std::move(item.frame));
                }
            }
            batch.clear();
        }
    }
    {
        // An ended recording keeps no more than a live one needs.
        std::lock_guard<std::mutex> lock(m_mutex);
        while (m_spareBytes > kSpareBytes && !m_spare.empty()) {
            m_spareBytes -= m_spare.back().capacity();
            m_spare.pop_back();
        }
    }
    // Closed before anyone is told: whoever learns that the recording ended finds the file
    // complete with what it took.
    if (m_file) {
        unsigned long long first = 0, last = 0;
        m_file->GetTimeRange(first, last);
        closeFile(m_file);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_first = first;
        m_last = last;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fileOpen = false;
        m_switchPending = false;
    }
    if (m_failure != 0)
        fail(m_failure);
    unsigned pending = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_noticeRunning) {
            pending = m_pendingNotice;
            m_pendingNotice = 0;
        }
    }
    if (pending != 0 && m_message)
        m_message(pending);
}

std::string CStreamRecorder::timedPath(const std::string& path, uint64_t time)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return {};
    const bvtime::CivilTime utc = bvtime::from_seconds(bvtime::rounded_seconds(time));
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "_%04d-%02d-%02d-%02d-%02d-%02d.", int(utc.year), utc.month, utc.day,
                  utc.hour, utc.minute, utc.second);
    return path.substr(0, dot) + stamp + path.substr(dot + 1);
}

bool CStreamRecorder::writeOne(const __BV_FRAME_S__* frame, int size)
{
    int rc = 0;
    for (;;) {
        int n = size;
        if (takeFrameRoom(size)) {
            rc = write_standard_frame(m_file.get(), frame, n);
            if (rc >= 0 || !m_file->WaitsForRoom())
                break;
        }
        // No room in the budget: the frame waits in hand, the stream's frames in the queue.
        if (!waitForRoom())
            return false;
    }
    roomAgain();
    if (rc < 0) {
        // A full disk or a lost drive: report it once and end the recording with what the
        // file holds, rather than failing every following frame.
        m_failure = 32;
        return false;
    }
    if (rc == 2 && m_crossDay)
        m_crossDay();
    m_written += int64_t(frame->length) + 40;
    return true;
}

bool CStreamRecorder::flushBatch()
{
    const int flushed = m_file->Flush();
    if (m_budget && m_batchTaken > 0)
        m_budget->Spent(std::exchange(m_batchTaken, 0));
    if (flushed != 0) {
        m_failure = 32;
        return false;
    }
    unsigned long long first = 0, last = 0;
    m_file->GetTimeRange(first, last);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_first = first;
    m_last = last;
    return true;
}

void CStreamRecorder::writeCover(const __BV_FRAME_S__* frame)
{
    VideoDecodeWrapper decoder;
    __BV_DEC_FRAME_S__ dec {};
    bool ok = false;
    for (int attempt = 0; attempt < 2 && !ok; ++attempt) {
        std::vector<uint8_t> f = paddedCopy(frame);
        ok = decoder.DecodeVideoFrame(reinterpret_cast<__BV_FRAME_S__*>(f.data()), &dec, true) == 0;
        // Its bytes from the budget first (at most the picture uncompressed); without room the
        // picture waits for a later key frame of the file.
        const int64_t bound = int64_t(std::max(0, int(dec.width))) * std::max(0, int(dec.height)) * 3 + (int64_t(64) << 10);
        if (ok && m_budget && !m_budget->Take(bound))
            return;
        if (ok) {
            // The format follows the picture's extension, as a capture to a file does.
            _CAPTURE_CALLBACK_PARAM_ param {};
            param.mode = 3;
            param.target = const_cast<char*>(m_pendingPicture.c_str());
            CAppleRender::SaveImageWithoutLock(&dec, param);
            if (m_budget) {
                struct stat st {};
                m_budget->Untake(bound);
                if (::stat(m_pendingPicture.c_str(), &st) == 0)
                    m_budget->Spent(int64_t(st.st_blocks) * 512);
            }
        }
    }
    m_pendingPicture.clear();
}

bool CStreamRecorder::writeItem(const Item& item)
{
    if (item.frame.empty()) {
        m_wantSwitch = true;
        m_switchPath = item.switchPath;
        return true;
    }
    const auto* frame = reinterpret_cast<const __BV_FRAME_S__*>(item.frame.data());
    const int size = int(item.frame.size());
    // Only an 'I' frame of its own starts a file: a 'V' frame needs an older 'I' frame, whose time
    // would become the file's start.
    const bool startsFile = frame->type == BV_FRAME_TYPE_I;
    if (m_wantSwitch && startsFile) {
        auto next = openFile(m_switchPath);
        if (!next) {
            if (m_message && !m_openRefused)
                m_message(31);  // tried again at the next key frame
        } else {
            closeFile(m_file);
            m_file = std::move(next);
            m_written = 0;
            m_basePath = m_switchPath;
            m_wantSwitch = false;
            m_newFile = true;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_currentPath = m_switchPath;
            m_switchPending = false;
        }
    }
    // A file waiting for its first key frame gets that frame once, below: written here as well,
    // the file would begin with two pictures of one time (a duplicate in its index, a stall in
    // other players).
    if (!m_newFile) {
        if (!writeOne(frame, size))
            return false;
        if (m_splitBytes > 0 && m_written > m_splitBytes && frame->type == BV_FRAME_TYPE_I && !m_basePath.empty()) {
            const std::string path = timedPath(m_basePath, frame->time);
            auto next = path.empty() ? nullptr : openFile(path);
            if (!next) {
                if (m_message && !m_openRefused)
                    m_message(31);
            } else {
                closeFile(m_file);
                m_file = std::move(next);
                m_written = 0;
                m_newFile = true;
                m_pendingPicture = m_picturePath.empty() ? "" : timedPath(m_picturePath, frame->time);
                std::lock_guard<std::mutex> lock(m_mutex);
                m_currentPath = path;
            }
        }
    }
    if (!m_newFile) {
        if (startsFile && !m_pendingPicture.empty())
            writeCover(frame);  // refused room at the file's first key frame
        return true;
    }
    if (!startsFile)
        return true;
    if (!writeOne(frame, size))
        return false;
    if (!m_pendingPicture.empty())
        writeCover(frame);
    m_newFile = false;
    return true;
}
