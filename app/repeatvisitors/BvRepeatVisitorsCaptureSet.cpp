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
    b.idLen.push_back((unsigned char)(b.ids.size() - at));
    m_maxToken = std::max(m_maxToken, int(b.ids.size() - at));
    b.ftLen.push_back(0);
    b.live.push_back(pos);
    m_uuids.push_back(uuid);
    m_hasFt.push_back(0);
    m_byUuid.emplace(uuid, pos);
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
    b.ftLen.back() = (unsigned char)(b.fts.size() - at);
    m_maxToken = std::max(m_maxToken, int(b.fts.size() - at));
    m_hasFt.back() = 1;
    --m_liveWithoutFt;
}

int BvRepeatVisitorsCaptureSet::bytesBefore(const std::vector<unsigned char> &len, int i)
{
    int bytes = 0;
    for (int k = 0; k < i; ++k)
        bytes += len[size_t(k)];
    return bytes;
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
    const auto held = m_byUuid.find(uuid);  // the first of the equal ones
    if (held == m_byUuid.end())
        return false;
    const int pos = held->second;
    m_byUuid.erase(held);
    Block &b = m_blocks[size_t(pos / kBlock)];
    const int i = int(std::lower_bound(b.live.begin(), b.live.end(), pos) - b.live.begin());
    b.ids.erase(size_t(bytesBefore(b.idLen, i)), b.idLen[size_t(i)]);
    b.fts.erase(size_t(bytesBefore(b.ftLen, i)), b.ftLen[size_t(i)]);
    b.idLen.erase(b.idLen.begin() + i);
    b.ftLen.erase(b.ftLen.begin() + i);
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
        const std::vector<unsigned char> &len = ft ? b.ftLen : b.idLen;
        const int held = int(b.live.size());
        const int n = std::min(count, held - w.index);
        const int begin = w.index == 0 ? 0 : bytesBefore(len, w.index);
        int end = int(text.size());
        if (w.index + n < held) {
            end = begin;
            for (int k = w.index; k < w.index + n; ++k)
                end += len[size_t(k)];
        }
        std::memcpy(out, text.data() + begin, size_t(end - begin));
        out += end - begin;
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
    const int idAt = bytesBefore(pb.idLen, p.index), ftAt = bytesBefore(pb.ftLen, p.index);
    const std::string probe = pb.ids.substr(size_t(idAt) + 1, size_t(pb.idLen[size_t(p.index)]) - 1);
    const std::string probeFt = ft ? pb.fts.substr(size_t(ftAt) + 1, size_t(pb.ftLen[size_t(p.index)]) - 1) : std::string();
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
