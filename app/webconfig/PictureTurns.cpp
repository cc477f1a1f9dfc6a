/*
 * Keeps the streams in joining order together with the time each last offered a picture; m_order
 * and m_seen are parallel and change together under the mutex, and m_next indexes both.
 */
#include "webconfig/PictureTurns.h"

#include <algorithm>

void PictureTurns::join(quintptr stream, qint64 nowMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (std::find(m_order.begin(), m_order.end(), stream) == m_order.end()) {
        m_order.push_back(stream);
        m_seen.push_back(nowMs);
    }
    m_last = nowMs;
}

void PictureTurns::leave(quintptr stream)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = std::find(m_order.begin(), m_order.end(), stream);
    if (it == m_order.end())
        return;
    const size_t index = size_t(it - m_order.begin());
    m_order.erase(it);
    m_seen.erase(m_seen.begin() + qptrdiff(index));
    // Erasing a stream ahead of the turn moves the rest down: with index 0 and m_next 2, the same
    // stream stays next at 1.
    if (index < m_next)
        --m_next;
    if (m_next >= m_order.size())
        m_next = 0;
}

bool PictureTurns::take(quintptr stream, qint64 nowMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = std::find(m_order.begin(), m_order.end(), stream);
    if (it == m_order.end())
        return false;
    const size_t index = size_t(it - m_order.begin());
    m_seen[index] = nowMs;
    if (nowMs - m_last < m_gap)
        return false;
    // The turn is the next stream's that still sends; an unused turn lapses after a further gap.
    size_t holder = m_next;
    for (size_t k = 0; k < m_order.size(); ++k) {
        holder = (m_next + k) % m_order.size();
        if (holder == index || nowMs - m_seen[holder] <= 2 * m_gap)
            break;
    }
    // With a gap of 100, another stream's offer at 150 is refused while the holder still sends;
    // from 200 on it passes.
    if (holder != index && nowMs - m_last < 2 * m_gap)
        return false;
    m_last = nowMs;
    m_next = (index + 1) % m_order.size();
    return true;
}
