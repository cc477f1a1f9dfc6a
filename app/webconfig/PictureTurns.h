#pragma once
// The one live-picture pace of the process shared among the live streams of every open
// configuration window: after each gap the next stream in turn may post its picture, so each
// gets its share whatever rate its camera sends at. A stream that sent nothing for two gaps is
// passed over until it sends again, and a turn left unused for a further gap goes to the first
// stream that sends.
#include <QtGlobal>

#include <mutex>
#include <vector>

class PictureTurns
{
public:
    explicit PictureTurns(qint64 gapMs) : m_gap(gapMs) {}
    // A stream takes part from now on; its first picture waits one gap.
    void join(quintptr stream, qint64 nowMs);
    void leave(quintptr stream);
    // True when `stream`'s picture of `nowMs` may go (the pace then starts again). Any thread.
    bool take(quintptr stream, qint64 nowMs);

private:
    std::mutex m_mutex;
    std::vector<quintptr> m_order;
    std::vector<qint64> m_seen;  // when each stream last offered a picture
    size_t m_next = 0;
    qint64 m_last = 0;
    qint64 m_gap;
};
