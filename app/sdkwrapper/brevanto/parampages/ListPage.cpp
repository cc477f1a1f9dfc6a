#include "sdkwrapper/brevanto/parampages/ListPage.h"

namespace parampages {

ListPage::ListPage(int id, FieldTable fields, const char* indexKey, bool defaultsForm)
    : ParamPage(id), fields_(fields), indexKey_(indexKey), defaultsForm_(defaultsForm)
{
}

Json::Value ListPage::object(const Record& record, int index) const
{
    Json::Value o(Json::objectValue);
    if (indexKey_)
        o[indexKey_] = index;
    toJson(fields_, record.data(), o);
    return o;
}

bool ListPage::apply(const Json::Value& element, Record& record, std::string* badKey) const
{
    if (!fromJson(fields_, element, record.data(), badKey))
        return false;
    putU32(record.data(), uint32_t(recordSize()));
    return true;
}

bool ListPage::applySingle(const Json::Value& root, Record& record, int channel, std::string* badKey) const
{
    if (!apply(root, record, badKey))
        return false;
    putU32(record.data() + 4, channelMask(channel));
    return true;
}

std::string ListPage::QueryAll(bool defaults)
{
    return queryAllRecords(defaults);
}

std::string ListPage::queryAllRecords(bool defaults)
{
    std::vector<Record> records;
    const int r = queryList(paramType(), defaults && defaultsForm_, -1, recordSize(), &records);
    ListHeld* h = held<ListHeld>();
    if (r == 0 || r == 2) {
        if (h) {
            h->full = false;
            h->records.clear();
        }
        // A refusal is "no_right" for the defaults form too: an empty list reads as no channels.
        return r == 0 ? "err" : "no_right";
    }
    if (!h)
        h = &hold(std::make_unique<ListHeld>());
    h->full = true;
    h->records = std::move(records);
    Json::Value a(Json::arrayValue);
    for (size_t i = 0; i < h->records.size(); ++i)
        a.append(object(h->records[i], int(i)));
    return writeAnswer(a);
}

int ListPage::SaveAll(std::string data)
{
    ListHeld* h = held<ListHeld>();
    if (!h || !h->full || h->records.empty())
        return 0;  // nothing of this device to write into
    Json::Value root;
    if (!parseSaveArray(data, h->records.size(), &root))
        return 0;
    std::vector<Record> records = h->records;
    std::string bad;
    for (Json::ArrayIndex i = 0; i < root.size(); ++i)
        if (!apply(root[i], records[i], &bad))
            return refuse(bad);
    for (Record& r : records)
        putU32(r.data(), uint32_t(recordSize()));
    const int sdk = send(paramType(), nullptr, &records);
    if (sdk != 0 && sdk != 2)
        h->records = std::move(records);
    return saveAnswer(sdk);
}

std::string ListPage::querySingle(int channel, uint32_t zeroSize)
{
    std::vector<Record> got;
    const int r = queryList(paramType(), false, channel, recordSize(), &got);
    if (r == 0 || r == 2) {
        if (ListHeld* h = held<ListHeld>())
            h->single.erase(channel);
        return r == 0 ? "err" : "no_right";
    }
    Record rec(recordSize(), 0);
    if (!got.empty())
        rec = got.back();
    else
        putU32(rec.data(), zeroSize);
    ListHeld* h = held<ListHeld>();
    if (!h)
        h = &hold(std::make_unique<ListHeld>());
    h->single[channel] = rec;
    return writeAnswer(singleObject(rec, channel));
}

int ListPage::saveSingle(int channel, const std::string& data)
{
    ListHeld* h = held<ListHeld>();
    if (!h || !h->single.count(channel))
        return 0;  // no single-channel query of this channel: nothing to send back
    Json::Value root;
    if (!parseSave(data, &root))
        return 0;
    Record rec = h->single[channel];
    std::string bad;
    if (!applySingle(root, rec, channel, &bad))
        return refuse(bad);
    const std::vector<Record> one{rec};
    const int sdk = send(paramType(), nullptr, &one);
    afterSingleSend(rec);
    h->single[channel] = rec;
    return saveAnswer(sdk);
}

}  // namespace parampages
