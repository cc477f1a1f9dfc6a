#include "sdkwrapper/brevanto/parampages/RecordPages.h"

namespace parampages {

ListHeld* TypedListPage::records() const
{
    ListHeld* h = held<ListHeld>();
    return h && h->full ? h : nullptr;
}

std::string TypedListPage::QueryAll(bool defaults)
{
    std::vector<Record> got;
    const int r = queryList(paramType(), defaults && defaultsForm_, -1, recordSize(), &got);
    // A refused factory-default query is "no_right" as well: an empty list would read as a
    // device without channels, and a save of it would send nothing the device holds.
    if (r == 0 || r == 2) {
        release();
        return r == 0 ? "err" : "no_right";
    }
    ListHeld& h = hold(std::make_unique<ListHeld>());
    h.full = true;
    h.records = std::move(got);
    Json::Value a(Json::arrayValue);
    for (size_t i = 0; i < h.records.size(); ++i)
        a.append(object(h.records[i], int(i)));
    return writeAnswer(a);
}

int TypedListPage::SaveAll(std::string data)
{
    ListHeld* h = records();
    if (!h || h->records.empty())
        return 0;  // nothing of this device to write into
    Json::Value root;
    if (!parseSaveArray(data, h->records.size(), &root))
        return 0;
    std::vector<Record> copy = h->records;
    std::string bad;
    for (Json::ArrayIndex i = 0; i < root.size(); ++i)
        if (!apply(root[i], copy[i], &bad))
            return refuse(bad);
    const int sdk = send(paramType(), nullptr, &copy);
    // Held records stay what the device holds: a refused or failed save is not kept, so a
    // later single-channel answer never shows values the device did not take.
    if (sdk != 0 && sdk != 2)
        h->records = std::move(copy);
    return saveAnswer(sdk);
}

std::string TypedListPage::queryOneReplacing(int channel)
{
    ListHeld* h = records();
    if (!h || channel < 0 || size_t(channel) >= h->records.size())
        return "err";  // no full query of this device holds that channel
    std::vector<Record> got;
    const int r = queryList(paramType(), false, channel, recordSize(), &got);
    if (r == 0)
        return "err";
    if (r == 2)
        return "no_right";
    // Only the channel asked is replaced, by what the device answered to a condition naming it
    // alone: a channel mask cannot name the channels above 31 (their records carry
    // 0xFFFF0000 + n), so merging by mask bits would overwrite low channels with them.
    if (!got.empty())
        h->records[size_t(channel)] = got.back();
    return writeAnswer(object(h->records[size_t(channel)], channel));
}

}  // namespace parampages
