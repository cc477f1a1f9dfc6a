#include "repeatvisitors/BvRepeatVisitorsCaptureSet.h"

#include <QJsonDocument>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// Up to this size a QJsonDocument writes an integer with all its digits; beyond, as the nearest
// double in its shortest form.
constexpr qint64 kExactLimit = qint64(1) << 53;

void put(QByteArray &out, const char *text) { out.append(text, int(std::strlen(text))); }

void put(QByteArray &out, const std::string &text) { out.append(text.data(), int(text.size())); }

}  // namespace

void BvRepeatVisitorsCaptureSet::writeNumber(std::string &out, qint64 v)
{
    if (v >= -kExactLimit && v <= kExactLimit) {
        char digits[24];
        const auto r = std::to_chars(digits, digits + sizeof digits, v);
        out.append(digits, size_t(r.ptr - digits));
        return;
    }
    const QByteArray text = QJsonDocument(QJsonArray{QJsonValue(v)}).toJson(QJsonDocument::Compact);
    out.append(text.constData() + 1, size_t(text.size() - 2));
}

void BvRepeatVisitorsCaptureSet::clear() { *this = BvRepeatVisitorsCaptureSet(); }

void BvRepeatVisitorsCaptureSet::append(qint64 uuid)
{
    const int pos = m_count++;
    if (size_t(pos / kBlock) >= m_blocks.size())
        m_blocks.emplace_back();
    Block &b = m_blocks.back();
    const size_t at = b.ids.size();
    b.ids.push_back(',');
    writeNumber(b.ids, uuid);
    b.idEnd.push_back(std::uint16_t(b.ids.size()));
    m_maxToken = std::max(m_maxToken, int(b.ids.size() - at));
    b.ftEnd.push_back(std::uint16_t(b.fts.size()));
    b.live.push_back(pos);
    m_uuids.push_back(uuid);
    m_hasFt.push_back(0);
    m_held.push_back(1);
    ++m_live;
    ++m_liveWithoutFt;
}

void BvRepeatVisitorsCaptureSet::append(qint64 uuid, uint ftId)
{
    append(uuid);
    Block &b = m_blocks.back();
    const size_t at = b.fts.size();
    b.fts.push_back(',');
    writeNumber(b.fts, qint64(ftId));
    b.ftEnd.back() = std::uint16_t(b.fts.size());
    m_maxToken = std::max(m_maxToken, int(b.fts.size() - at));
    m_hasFt.back() = 1;
    --m_liveWithoutFt;
}

void BvRepeatVisitorsCaptureSet::cut(std::string &text, std::vector<std::uint16_t> &ends, int i)
{
    const int from = begin(ends, i);
    const std::uint16_t length = std::uint16_t(ends[size_t(i)] - from);
    text.erase(size_t(from), length);
    ends.erase(ends.begin() + i);
    for (size_t k = size_t(i); k < ends.size(); ++k)
        ends[k] = std::uint16_t(ends[k] - length);
}

void BvRepeatVisitorsCaptureSet::buildIndex()
{
    m_index.clear();
    for (int pos = 0; pos < m_count; ++pos)
        if (m_held[size_t(pos)])
            m_index.emplace_back(m_uuids[size_t(pos)], pos);
    std::sort(m_index.begin(), m_index.end());
    m_taken.assign(m_index.size(), 0);
    m_indexed = m_count;
}

BvRepeatVisitorsCaptureSet::Where BvRepeatVisitorsCaptureSet::locate(int n) const
{
    Where w{m_firstBlock, n};
    while (size_t(w.block) < m_blocks.size() && w.index >= int(m_blocks[size_t(w.block)].live.size())) {
        w.index -= int(m_blocks[size_t(w.block)].live.size());
        ++w.block;
    }
    return w;
}

qint64 BvRepeatVisitorsCaptureSet::first() const
{
    if (m_live == 0)
        return 0;
    const Where w = locate(0);
    return m_uuids[size_t(m_blocks[size_t(w.block)].live[size_t(w.index)])];
}

bool BvRepeatVisitorsCaptureSet::remove(qint64 uuid)
{
    // Captures arrive in pages before the first removal: the index is made once.
    if (m_indexed != m_count)
        buildIndex();
    const auto it = std::lower_bound(m_index.begin(), m_index.end(), std::make_pair(uuid, -1));
    if (it == m_index.end() || it->first != uuid)
        return false;
    const size_t first = size_t(it - m_index.begin());
    const size_t next = first + size_t(m_taken[first]);
    if (next >= m_index.size() || m_index[next].first != uuid)
        return false;
    const int pos = m_index[next].second;
    ++m_taken[first];
    m_held[size_t(pos)] = 0;
    Block &b = m_blocks[size_t(pos / kBlock)];
    const int i = int(std::lower_bound(b.live.begin(), b.live.end(), pos) - b.live.begin());
    cut(b.ids, b.idEnd, i);
    cut(b.fts, b.ftEnd, i);
    b.live.erase(b.live.begin() + i);
    --m_live;
    if (!m_hasFt[size_t(pos)])
        --m_liveWithoutFt;
    while (size_t(m_firstBlock) + 1 < m_blocks.size() && m_blocks[size_t(m_firstBlock)].live.empty())
        ++m_firstBlock;
    return true;
}

char *BvRepeatVisitorsCaptureSet::copyTokens(char *out, Where w, int count, bool ft) const
{
    while (count > 0 && size_t(w.block) < m_blocks.size()) {
        const Block &b = m_blocks[size_t(w.block)];
        const std::string &text = ft ? b.fts : b.ids;
        const std::vector<std::uint16_t> &ends = ft ? b.ftEnd : b.idEnd;
        const int n = std::min(count, int(b.live.size()) - w.index);
        const int from = begin(ends, w.index), end = ends[size_t(w.index + n - 1)];
        std::memcpy(out, text.data() + from, size_t(end - from));
        out += end - from;
        count -= n;
        ++w.block;
        w.index = 0;
    }
    return out;
}

QByteArray BvRepeatVisitorsCaptureSet::filterRequest(const Filter &filter, int from, int to) const
{
    QByteArray out;
    if (m_live == 0)
        return out;
    from = std::max(from, 1);
    to = std::min(to, m_live);
    const int count = std::max(0, to - from);
    const bool ft = withFeatures();
    // Probe: the first text without its comma.
    const Where p = locate(0);
    const Block &pb = m_blocks[size_t(p.block)];
    const int idAt = begin(pb.idEnd, p.index) + 1, ftAt = begin(pb.ftEnd, p.index) + 1;
    const std::string probe = pb.ids.substr(size_t(idAt), size_t(pb.idEnd[size_t(p.index)] - idAt));
    const std::string probeFt = ft ? pb.fts.substr(size_t(ftAt), size_t(pb.ftEnd[size_t(p.index)] - ftAt)) : std::string();
    const Where w = locate(from);
    // Room for everything: no text of a capture is longer than the longest one appended.
    const int room = count * m_maxToken;
    out.reserve(256 + 2 * int(probe.size() + probeFt.size()) + room * (ft ? 2 : 1));
    std::string number;
    put(out, "{\"data\":{\"Engine\":0,\"Filter\":{");
    if (ft) {
        put(out, "\"FtId\":");
        put(out, probeFt);
        out.append(',');
    }
    put(out, "\"UUId\":");
    put(out, probe);
    put(out, "},\"FtIdSet\":{\"FtIds\":[");
    // The captures' texts go straight into the reserved room, in one piece a block.
    const auto tokens = [&](bool ofFt) {
        const int at = out.size();
        out.resize(at + room);
        const char *end = copyTokens(out.data() + at, w, count, ofFt);
        out.resize(int(end - out.constData()));
    };
    if (ft) {
        put(out, probeFt);
        tokens(true);
    }
    put(out, "],\"UUIds\":[");
    put(out, probe);
    tokens(false);
    put(out, "]},\"MinInterval\":");
    writeNumber(number, filter.minInterval);
    put(out, number);
    put(out, ",\"MsgId\":\"Repeat_FilterSnapedFaces_VMS\",\"Similarity\":");
    number.clear();
    writeNumber(number, filter.similarity);
    put(out, number);
    put(out, "},\"msgType\":\"AI_filterSnapedFaces\",\"version\":1}");
    return out;
}

QByteArray BvRepeatVisitorsCaptureSet::representativeRequest(int engine, const QJsonArray &uuids)
{
    std::string text = "{\"data\":{\"Engine\":";
    writeNumber(text, engine);
    text += ",\"MsgId\":\"Repeat_GetSnapedFacesById_VMS\",\"UUIds\":[";
    for (int i = 0; i < uuids.size(); ++i) {
        if (i > 0)
            text += ',';
        const QJsonValue v = uuids.at(i);
        const QVariant number = v.toVariant();
        if (number.type() == QVariant::LongLong) {
            writeNumber(text, number.toLongLong());
        } else {
            // Not an identifier (null, a fraction): written by Qt itself.
            const QByteArray one = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
            text.append(one.constData() + 1, size_t(one.size() - 2));
        }
    }
    text += "],\"WithBackgroud\":1,\"WithBodyImage\":0,\"WithFaceImage\":1,\"WithFeature\":0},"
            "\"msgType\":\"AI_getSnapedFacesById\"}";
    return QByteArray(text.data(), int(text.size()));
}
