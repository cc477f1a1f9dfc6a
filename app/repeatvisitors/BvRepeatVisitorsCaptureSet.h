#pragma once
// The captures of a plain search that no visitor holds yet, in the device's order, each with its
// feature id when the device gave one. Every similarity-filter request carries all of them (or a
// share of them), so each capture's number is written as JSON text once, when it comes, and a
// request is copied together from those texts in a few large pieces; a placed capture is taken
// out of its block of at most 128, not out of the whole set. No Qt Widgets; GUI thread only.
#include <QByteArray>
#include <QJsonArray>
#include <QtGlobal>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class BvRepeatVisitorsCaptureSet
{
public:
    // The values a filter request carries besides the captures.
    struct Filter
    {
        int minInterval = 0;
        int similarity = 0;
    };

    void clear();
    void append(qint64 uuid);
    void append(qint64 uuid, uint ftId);

    int size() const { return m_live; }
    bool isEmpty() const { return m_live == 0; }
    // The first capture held: the probe of the next filter request.
    qint64 first() const;
    // Feature ids go with the request only when every capture held has one.
    bool withFeatures() const { return m_live > 0 && m_liveWithoutFt == 0; }

    // Takes out the first capture held that equals uuid; false when none does.
    bool remove(qint64 uuid);

    // The whole filter request (envelope, "version" 1), compact, its members in the order a
    // QJsonDocument writes them: the probe, then the captures [from, to) of the set (0 is the
    // probe itself, so from is at least 1).
    QByteArray filterRequest(const Filter &filter, int from, int to) const;

    // The representative request (MsgId "Repeat_GetSnapedFacesById_VMS") for these captures, as a
    // QJsonDocument writes it: one for each visitor found, so it is not made as a JSON object.
    static QByteArray representativeRequest(int engine, const QJsonArray &uuids);

    // Any identifier as the JSON text a QJsonDocument gives it.
    static void writeNumber(std::string &out, qint64 v);

private:
    static constexpr int kBlock = 128;
    struct Block
    {
        std::vector<int> live;  // positions (in the order of arrival) still held, ascending
        std::string ids, fts;   // their texts, each with a leading comma
        std::vector<std::uint16_t> idEnd, ftEnd;  // where each text ends
    };
    struct Where
    {
        int block = 0;
        int index = 0;
    };

    Where locate(int n) const;
    // Copies count texts from w on; returns the end of what it wrote.
    char *copyTokens(char *out, Where w, int count, bool ft) const;
    static int begin(const std::vector<std::uint16_t> &ends, int i) { return i == 0 ? 0 : ends[size_t(i) - 1]; }
    static void cut(std::string &text, std::vector<std::uint16_t> &ends, int i);
    void buildIndex();

    std::vector<Block> m_blocks;
    std::vector<qint64> m_uuids;  // by position of arrival
    std::vector<char> m_hasFt, m_held;
    // (uuid, position) of the captures held when it was made, in order; the captures of one uuid
    // leave in their order of arrival, so those taken are the first m_taken[first of the uuid].
    std::vector<std::pair<qint64, int>> m_index;
    std::vector<int> m_taken;
    int m_indexed = -1;  // m_count when the index was made
    int m_count = 0;  // captures appended
    int m_live = 0;
    int m_liveWithoutFt = 0;
    int m_maxToken = 1;    // the longest text of any capture or feature id, its comma included
    int m_firstBlock = 0;  // no capture is held before it
};
