#include "sdkwrapper/brevanto/parampages/RecordPages.h"

#include "BvNet/BvNet.h"

#include <cstring>

namespace parampages {

ListHeld* TypedListPage::records() const
{
    ListHeld* h = held<ListHeld>();
    return h && h->full ? h : nullptr;
}

std::string TypedListPage::QueryAll(bool defaults)
{
    std::vector<Record> got;
    const int r = queryList(type(), defaults && defaultsForm_, -1, recordSize(), &got);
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
    if (!parseSave(data, &root))
        return 0;
    if (!root.isArray())
        return refuse("(root)");
    if (root.size() > h->records.size())
        return refuse("(element " + std::to_string(h->records.size()) + ")");
    std::vector<Record> copy = h->records;
    std::string bad;
    for (Json::ArrayIndex i = 0; i < root.size(); ++i)
        if (!apply(root[i], copy[i], &bad))
            return refuse(bad);
    const int sdk = send(type(), nullptr, &copy);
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
    const int r = queryList(type(), false, channel, recordSize(), &got);
    if (r == 0)
        return "err";
    if (r == 2)
        return "no_right";
    // Only the channel asked is replaced: a channel mask cannot name the channels above 31.
    if (!got.empty())
        h->records[size_t(channel)] = got.back();
    return writeAnswer(object(h->records[size_t(channel)], channel));
}

namespace {

struct OwnHead
{
    Record* record = nullptr;
    static void onHead(void* rec, void* user, uint32_t size)
    {
        auto* o = static_cast<OwnHead*>(user);
        if (!rec || !o)
            return;
        std::fill(o->record->begin(), o->record->end(), 0);
        std::memcpy(o->record->data(), rec, std::min<size_t>(size, o->record->size()));
    }
};

}  // namespace

int HeadPage::queryRecord(bool defaults, Record* record) const
{
    record->assign(recordSize(), 0);
    putU32(record->data(), uint32_t(recordSize()));
    const bool factory = defaults && defaultsForm_;
    switch (how_) {
    case Query::Fixed:
        return queryHead(uint32_t(id()), factory, record);
    case Query::Callback: {
        Record head;
        const int r = queryList(uint32_t(id()), factory, -1, 0, nullptr, recordSize(), &head);
        if (head.size() == recordSize())
            *record = head;
        return r;
    }
    case Query::OwnRecord: {
        // The request carries the record itself: its size word and zeros.
        const Record condition = *record;
        OwnHead c;
        c.record = record;
        BvNetQueryParamParam q {};
        q.code = uint32_t(id());
        q.request = condition.data();
        q.headSize = uint32_t(recordSize());
        q.headCallback = &OwnHead::onHead;
        q.userData = &c;
        return BvNetQueryParam(handle(), &q);
    }
    }
    return 0;
}

std::string HeadPage::QueryAll(bool defaults)
{
    Record rec;
    const int r = queryRecord(defaults, &rec);
    if (r == 0 || r == 2) {
        // A refusal answered with zeros would read as the device's settings.
        release();
        return r == 0 ? "err" : "no_right";
    }
    auto h = std::make_unique<HeadHeld>();
    h->record = rec;
    hold(std::move(h));
    return writeAnswer(object(rec, 0));
}

int HeadPage::SaveAll(std::string data)
{
    HeadHeld* h = held<HeadHeld>();
    if (!h)
        return 0;
    Json::Value root;
    if (!parseSave(data, &root))
        return 0;
    if (!root.isObject())
        return refuse("(root)");
    Record rec = h->record;
    std::string bad;
    if (!apply(root, rec, &bad))
        return refuse(bad);
    const int sdk = send(uint32_t(id()), &rec, nullptr);
    if (sdk != 0 && sdk != 2)
        h->record = rec;
    return saveAnswer(sdk);
}

Json::Value HeadPage::object(const Record& record, int /*index*/) const
{
    Json::Value o(Json::objectValue);
    toJson(fields_, record.data(), o);
    return o;
}

bool HeadPage::apply(const Json::Value& element, Record& record, std::string* badKey) const
{
    if (!fromJson(fields_, element, record.data(), badKey))
        return false;
    if (fixSize_)
        putU32(record.data(), uint32_t(recordSize()));
    return true;
}

}  // namespace parampages
