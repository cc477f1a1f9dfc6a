// The remaining captures of a plain search and the request texts written from them, held
// against a plain list and against what QJsonDocument writes for the same request object; the
// visitor sort over read-once keys against the exchange sort over the records themselves.
#include "repeatvisitors/BvRepeatVisitors.h"
#include "repeatvisitors/BvRepeatVisitorsCaptureSet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace {

struct Capture
{
    qint64 uuid;
    bool withFt;
    uint ft;
};

// The request as a JSON object, built from a plain list the way a page would build it.
QByteArray expectedFilter(const std::vector<Capture> &held, int minInterval, int similarity, int from, int to)
{
    const bool withFt = !held.empty() && std::all_of(held.begin(), held.end(), [](const Capture &c) { return c.withFt; });
    QJsonArray uuids{held.front().uuid}, ftIds;
    if (withFt)
        ftIds.append(qint64(held.front().ft));
    for (int i = std::max(from, 1); i < std::min(to, int(held.size())); ++i) {
        uuids.append(held[size_t(i)].uuid);
        if (withFt)
            ftIds.append(qint64(held[size_t(i)].ft));
    }
    QJsonObject filter{{"UUId", held.front().uuid}};
    if (withFt)
        filter.insert("FtId", qint64(held.front().ft));
    const QJsonObject data{{"Engine", 0},
                           {"MinInterval", minInterval},
                           {"Similarity", similarity},
                           {"FtIdSet", QJsonObject{{"UUIds", uuids}, {"FtIds", ftIds}}},
                           {"Filter", filter},
                           {"MsgId", "Repeat_FilterSnapedFaces_VMS"}};
    return QJsonDocument(QJsonObject{{"msgType", "AI_filterSnapedFaces"}, {"data", data}, {"version", 1}})
        .toJson(QJsonDocument::Compact);
}

void add(BvRepeatVisitorsCaptureSet &set, std::vector<Capture> &model, const Capture &c)
{
    if (c.withFt)
        set.append(c.uuid, c.ft);
    else
        set.append(c.uuid);
    model.push_back(c);
}

}  // namespace

// Numbers at the edges of what a QJsonDocument writes exactly, with and without feature ids,
// shares that begin and end anywhere (also past the end), a set of one.
TEST(RepeatVisitorsCaptureSetTest, RequestTextIsWhatAJsonDocumentWrites)
{
    const qint64 big = qint64(1) << 53;
    const std::vector<qint64> edge{0,   -1,      7,       big, big + 1, -big - 3, std::numeric_limits<qint64>::max(),
                                   std::numeric_limits<qint64>::min(), 1798496000, 4294967296LL};
    for (bool withFt : {true, false}) {
        BvRepeatVisitorsCaptureSet set;
        std::vector<Capture> model;
        add(set, model, {123, withFt, 4294967295u});
        EXPECT_EQ(set.filterRequest({0, 50}, 1, 100), expectedFilter(model, 0, 50, 1, 100)) << "one capture";
        for (size_t i = 0; i < edge.size(); ++i)
            add(set, model, {edge[i], withFt, uint(i * 977)});
        for (int i = 0; i < 300; ++i)
            add(set, model, {qint64(i) * 1000003, withFt, uint(i)});
        const int n = int(model.size());
        struct Range
        {
            int from, to;
        } ranges[] = {{1, n}, {1, 40}, {0, 3}, {127, 129}, {128, 256}, {200, n + 50}, {n, n + 1}, {5, 5}};
        for (const Range &r : ranges)
            EXPECT_EQ(set.filterRequest({30, 100}, r.from, r.to), expectedFilter(model, 30, 100, r.from, r.to))
                << withFt << " " << r.from << "-" << r.to;
    }
    EXPECT_TRUE(BvRepeatVisitorsCaptureSet().filterRequest({}, 1, 10).isEmpty());

    // The representative request, a null among its identifiers included.
    const QJsonArray uuids{qint64(5), big + 1, QJsonValue(), qint64(-2)};
    const QJsonObject data{{"Engine", 3}, {"UUIds", uuids}, {"WithFaceImage", 1}, {"WithBodyImage", 0},
                           {"WithBackgroud", 1}, {"WithFeature", 0}, {"MsgId", "Repeat_GetSnapedFacesById_VMS"}};
    EXPECT_EQ(BvRepeatVisitorsCaptureSet::representativeRequest(3, uuids),
              QJsonDocument(QJsonObject{{"msgType", "AI_getSnapedFacesById"}, {"data", data}}).toJson(QJsonDocument::Compact));
}

// Seeded runs of appends (equal identifiers among them, some without a feature id), removals of
// held and unknown identifiers, and appends after removals, against a plain list: the first
// equal capture leaves, the probe and the requests stay those of the list.
TEST(RepeatVisitorsCaptureSetTest, RemovalsAgreeWithAPlainList)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        BvRepeatVisitorsCaptureSet set;
        std::vector<Capture> model;
        const auto randomCapture = [&rng, seed] {
            return Capture{qint64(rng() % 700) - 20, seed != 3 || rng() % 50 != 0, uint(rng())};
        };
        for (int i = 0; i < 900; ++i)
            add(set, model, randomCapture());
        for (int step = 0; step < 1500 && !model.empty(); ++step) {
            const unsigned op = rng() % 10;
            if (op == 0) {
                add(set, model, randomCapture());
            } else {
                // Mostly held ones (the probe's matches), sometimes one that is not held.
                const qint64 uuid = op == 1 ? qint64(rng() % 2000) + 700 : model[rng() % model.size()].uuid;
                const auto it = std::find_if(model.begin(), model.end(), [uuid](const Capture &c) { return c.uuid == uuid; });
                EXPECT_EQ(set.remove(uuid), it != model.end());
                if (it != model.end())
                    model.erase(it);
            }
            ASSERT_EQ(set.size(), int(model.size())) << seed << " " << step;
            if (model.empty())
                break;
            ASSERT_EQ(set.first(), model.front().uuid) << seed << " " << step;
            if (step % 97 == 0) {
                const int from = 1 + int(rng() % model.size()), to = from + int(rng() % 400);
                ASSERT_EQ(set.filterRequest({int(step), 70}, from, to), expectedFilter(model, step, 70, from, to))
                    << seed << " " << step;
            }
        }
        while (!model.empty()) {
            const qint64 uuid = model.back().uuid;
            ASSERT_TRUE(set.remove(uuid));
            model.erase(std::find_if(model.begin(), model.end(), [uuid](const Capture &c) { return c.uuid == uuid; }));
        }
        EXPECT_TRUE(set.isEmpty());
        EXPECT_FALSE(set.withFeatures());
        EXPECT_TRUE(set.filterRequest({}, 1, 10).isEmpty());
    }
}

// The exchange sort over read-once keys makes the very order the exchange over the records made,
// ties (many equal appearances and times) included.
TEST(RepeatVisitorsCaptureSetTest, KeyedSortMakesTheRecordsOrder)
{
    std::mt19937 rng(7);
    std::vector<BvRepeatVisitorsObj> records(300);
    for (BvRepeatVisitorsObj &r : records) {
        for (unsigned k = 0, n = 1 + rng() % 6; k < n; ++k)
            r.m_UUIds.append(int(k));
        r.m_startTime = QDateTime::fromSecsSinceEpoch(1798496000 + qint64(rng() % 40) * 60, Qt::UTC);
    }
    for (int kind = 0; kind < 4; ++kind) {
        QList<BvRepeatVisitorsObj *> list, reference;
        for (BvRepeatVisitorsObj &r : records)
            list << &r;
        reference = list;
        const auto outOfOrder = [kind](const BvRepeatVisitorsObj *c, const BvRepeatVisitorsObj *i) {
            const qint64 a = kind < 2 ? c->m_startTime.toSecsSinceEpoch() : c->appearances();
            const qint64 b = kind < 2 ? i->m_startTime.toSecsSinceEpoch() : i->appearances();
            return kind % 2 == 0 ? a > b : a < b;
        };
        for (int c = 0; c + 1 < reference.size(); ++c)
            for (int i = c + 1; i < reference.size(); ++i)
                if (outOfOrder(reference.at(c), reference.at(i)))
                    reference.swapItemsAt(c, i);
        BvRepeatVisitors::Array_Sort(kind, list);
        EXPECT_EQ(list, reference) << kind;
    }
}
