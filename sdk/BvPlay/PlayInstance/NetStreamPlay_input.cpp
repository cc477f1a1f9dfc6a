// Input side of the stream instance: which frames reach the input queue (StreamInputQueue), in
// what form, and how the decode step takes them off it.
#include "NetStreamPlay.h"

#include "BvPlay/PlayLibState.h"
#include "Common/DebugLog.h"
#include "Common/TimeConv.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

int32_t recordBytes(const __BV_FRAME_S__* f)
{
    return StreamInputQueue::bytesOf(f);
}

void formatClock(uint64_t timeUs, char* out, size_t n)
{
    const bvtime::CivilTime t = bvtime::from_seconds(bvtime::rounded_seconds(timeUs));
    std::snprintf(out, n, "%02d:%02d:%02d", t.hour, t.minute, t.second);
}

}  // namespace

uint64_t CNetStreamPlay::referenceTime()
{
    uint64_t shown = 0;
    if (m_renderStep.currentTime(shown))
        return shown;
    std::lock_guard<std::mutex> lock(m_timeMutex);
    return m_currentTime;
}

int CNetStreamPlay::InputNetFrame(const __BV_FRAME_S__* frame, int size)
{
    {
        std::lock_guard<InstanceMutex> lock(m_mutex);
        if (m_playMode == 49)
            return 0;
        // A member refuses only once its group stopped it: frames that come before the group's
        // first start (the member's stream is started first) are its opening pictures. The end
        // of the stream is kept, for the group to reach after a restart.
        if (m_syncMember && m_syncRefuse && !m_started) {
            if (!frame && size == 0)
                m_input.push_back(QueuedFrame {});
            return -2;
        }
    }
    if (size < 0 || (size > 0 && size < static_cast<int>(BV_FRAME_HEAD_SIZE))) {
        m_input.countMalformed();
        return 0;
    }
    // Control records: a record handed with size 0, or one without payload.
    if (frame && (size == 0 || frame->length == 0)) {
        if (m_syncMember && frame->frameNo <= 1) {
            std::lock_guard<InstanceMutex> lock(m_mutex);
            m_syncNext = SyncNext {};
        }
        if (frame->frameNo == 0) {
            if (referenceTime() != 0) {
                std::lock_guard<InstanceMutex> lock(m_mutex);
                m_skipBehind = true;
            }
        }
        return 0;
    }
    if (!frame) {
        // The end-of-stream marker: reached by the decode step, it ends a synchronised member
        // (the group reports once every member ended) and tells the owner of any other
        // instance that everything was played (message 11).
        std::lock_guard<InstanceMutex> lock(m_mutex);
        m_input.push_back(QueuedFrame {});
        if (m_started)
            scheduleDecodeLocked();
        return 0;
    }
    // Every length in the head is checked before anything reads the payload. A record without
    // the magic is dropped here rather than refused by the decoder: its lengths cannot be
    // trusted, and a record file scanned by its frame heads could not be read past it.
    if (bv_frame_check(frame, static_cast<size_t>(size)) != BV_FRAME_OK) {
        m_input.countMalformed();
        return 0;
    }

    const bool audio = frame->type == BV_FRAME_TYPE_A;
    if (m_kind == 2 && !audio)
        updateInputStats(frame);

    bool skip = false;
    {
        std::lock_guard<InstanceMutex> lock(m_mutex);
        skip = m_skipBehind;
    }
    if (skip) {
        const uint64_t ref = referenceTime();
        const bool behind = m_reverse ? frame->time > ref : frame->time < ref;
        if (behind)
            return 0;
        std::lock_guard<InstanceMutex> lock(m_mutex);
        m_skipBehind = false;
    }

    if (!audio) {
        std::lock_guard<InstanceMutex> lock(m_mutex);
        if (frame->type == BV_FRAME_TYPE_P &&
            static_cast<int64_t>(frame->frameNo) != m_lastFrameNo + 1)
            return 0;  // a missing frame: wait for the next key frame
        m_lastFrameNo = frame->frameNo;
        m_haveLastFrameNo = true;
        m_channel = bv_frame_channel(frame);
    }

    {
        std::lock_guard<InstanceMutex> lock(m_mutex);
        // Recording without a view: nothing would ever take queued frames off again.
        if (m_recording.atInputLocked() && !m_render.hasWindow() && m_kind != 6) {
            m_recording.writeLocked(frame, size);
            return 0;
        }
    }

    if (bvplay::s_lack_resource != 0) {
        reportShortage();
        std::lock_guard<InstanceMutex> lock(m_mutex);
        if (m_recording.atInputLocked())
            m_recording.writeLocked(frame, size);  // the recording goes on while playing pauses
        return 0;
    }

    // The copy: H.264/H.265 converted to four-byte start codes; 64 zero bytes
    // after the payload, which the decoder may read.
    const bool convert = !audio && bv_codec_is_annexb(frame->codec) && !bv_payload_has_4byte_startcode(frame);
    const size_t capacity = static_cast<size_t>(size) + (convert ? static_cast<size_t>(size) / 3 : 0) + 64;
    FramePtr copy(static_cast<uint8_t*>(std::malloc(capacity)));
    if (!copy) {
        ++bvplay::s_lack_resource;
        std::printf("[%s ch:%d this:%p] ===kolvy [resources shortage] input net frame malloc fail, size:%d, ch:%d\n",
                    "null", m_channel, static_cast<void*>(this), static_cast<int>(capacity), bv_frame_channel(frame));
        return -1;
    }
    if (convert) {
        if (convert_to_standard_frame(frame, static_cast<size_t>(size), copy.get(), capacity) < 0) {
            m_input.countMalformed();
            return 0;
        }
    } else {
        std::memcpy(copy.get(), frame, static_cast<size_t>(size));
        std::memset(copy.get() + size, 0, 64);
    }
    const auto* head = reinterpret_cast<const __BV_FRAME_S__*>(copy.get());

    std::lock_guard<InstanceMutex> lock(m_mutex);
    if (m_recording.atInputLocked())
        m_recording.writeLocked(head, recordBytes(head));
    if (m_input.full())
        dropOlderHalfLocked();
    const size_t before = m_input.size();
    const uint64_t frameTime = head->time;
    m_input.push_back(QueuedFrame {std::move(copy), steadyMs()});

    if (m_render.hasWindow() || m_kind == 6) {
        if (m_started)
            scheduleDecodeLocked();
    } else {
        std::lock_guard<std::mutex> t(m_timeMutex);
        m_currentTime = frameTime;
    }
    if (before > 200) {
        m_over200 = true;
        return -1;
    }
    return 0;
}

int64_t CNetStreamPlay::steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CNetStreamPlay::dropOlderHalfLocked()
{
    const StreamInputQueue::Dropped d = m_input.dropOlderHalf();
    if (!m_render.hasWindow() && m_kind != 6)
        m_droppedUnrecorded += int64_t(d.countBefore) - int64_t(m_input.size());
    // A queue that overflows is the decoder falling behind, which the catch-up and the
    // counts above already handle: the line is a trace for developers, not a fault.
    if (!bvcommon::debugLogOn())
        return;
    char t1[16], t2[16];
    formatClock(d.firstTime, t1, sizeof t1);
    formatClock(d.lastTime, t2, sizeof t2);
    BV_DEBUGF("[%s ch:%d this:%p] ===kolvy drop frame channel:%d, time:(%s %s), frame_size(before, current):(%d, %d), "
              "max:%d, cache_bytes(before, current):(%d, %d), max_cache_size:%d\n",
              "null", m_channel, static_cast<void*>(this), m_channel, t1, t2, static_cast<int>(d.countBefore),
              static_cast<int>(m_input.size()), static_cast<int>(m_input.limit()), d.bytesBefore, m_input.bytes(),
              209715200);
}

void CNetStreamPlay::catchUpLocked()
{
    const QueuedFrame& head = m_input.front();
    if (!head.data || head.arrivalMs == 0 || steadyMs() - head.arrivalMs <= m_cushionMs)
        return;
    // The next frame would be shown later than the cushion allows: decoding fell behind the
    // stream. Waiting frames are skipped up to the newest key frame, which the decoder can
    // start from; nothing older than it is shown afterwards.
    const size_t key = m_input.newestKeyAfterHead();
    if (key == 0) {
        // No key frame to start from yet: the late frame is decoded for the ones after it, but
        // not scaled and drawn, while newer frames wait behind it.
        for (size_t i = 1; head.head()->type != BV_FRAME_TYPE_A && i < m_input.size(); ++i) {
            const QueuedFrame& q = m_input[i];
            if (q.data && q.head()->type != BV_FRAME_TYPE_A) {
                m_input.hideNext();
                m_input.countCatchUpDropped();
                break;
            }
        }
        return;
    }
    int64_t dropped = 0;
    for (size_t i = 0; i < key; ++i) {
        QueuedFrame q;
        if (!takeInputLocked(q))
            continue;
        if (q.head()->type != BV_FRAME_TYPE_A)
            ++dropped;
    }
    m_input.clampBytes();
    // Decoded pictures still waiting are older than the key frame as well.
    std::deque<WaitingPicture>& pictures = m_renderStep.waitingLocked();
    for (const WaitingPicture& w : pictures) {
        m_renderStep.releasePicture(w.pic);
        ++dropped;
    }
    pictures.clear();
    m_syncClaimed = 0;
    m_input.setResyncStamp(m_input.front().head()->timestamp);
    m_input.countCatchUpDropped(dropped);
}

bool CNetStreamPlay::takeInputLocked(QueuedFrame& q)
{
    if (!m_input.take(q)) {
        m_endReached = true;
        return false;
    }
    m_recording.takenLocked(q.head(), recordBytes(q.head()), m_kind == 0);
    return true;
}

bool CNetStreamPlay::GetFrame(__BV_FRAME_S__*& out)
{
    out = nullptr;
    if (m_kind == 2 && !m_bRealTime && !m_input.empty())
        catchUpLocked();
    while (!m_input.empty() && !out) {
        QueuedFrame q;
        if (!takeInputLocked(q))
            continue;
        m_input.clampBytes();
        m_input.setTakenArrival(q.arrivalMs);
        switch (q.head()->type) {
        case BV_FRAME_TYPE_I:
        case BV_FRAME_TYPE_V:
            out = reinterpret_cast<__BV_FRAME_S__*>(q.data.release());
            break;
        case BV_FRAME_TYPE_P:
            if (!m_keyFramesOnly)
                out = reinterpret_cast<__BV_FRAME_S__*>(q.data.release());
            break;
        case BV_FRAME_TYPE_A:
            // Played by the decode step once the main mutex is released.
            if (m_sound.soundOpen() && m_playMode == 1)
                m_input.keepAudio(std::move(q.data));
            break;
        default:
            break;  // other types are dropped
        }
    }
    bool low = false;
    if (m_input.size() <= 99 && m_over200) {
        if (m_kind == 1)
            SendMessage(1);
        m_over200 = false;
        low = true;
    }
    if (m_endReached) {
        m_endReached = false;
        if (m_syncMember) {
            m_syncEnded = true;
            syncUpdateLocked();
        } else {
            SendMessage(11);
        }
    }
    return low;
}
