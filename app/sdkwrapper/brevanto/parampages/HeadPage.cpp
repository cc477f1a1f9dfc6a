#include "sdkwrapper/brevanto/parampages/HeadPage.h"

#include "BvNet/BvNet.h"

#include <algorithm>
#include <cstring>

namespace parampages {

namespace {

constexpr uint32_t kDefaultsMainType = 217;

struct HeadCopy
{
    Record* record = nullptr;
    static void onHead(void* head, void* user, uint32_t size)
    {
        auto* c = static_cast<HeadCopy*>(user);
        if (!head || !c || !c->record)
            return;
        // Handed at the size asked for or longer: only the page's bytes are read.
        std::memcpy(c->record->data(), head, std::min<size_t>(size, c->record->size()));
    }
};

}  // namespace

HeadPage::HeadPage(int id, FieldTable fields, Shape shape, uint32_t type)
    : ParamPage(id), fields_(fields), shape_(shape), type_(type ? type : uint32_t(id))
{
}

Json::Value HeadPage::object(const Record& record) const
{
    Json::Value o(Json::objectValue);
    toJson(fields_, record.data(), o);
    return o;
}

bool HeadPage::apply(const Json::Value& root, Record& record, std::string* badKey) const
{
    if (!root.isObject()) {
        *badKey = "(root)";
        return false;
    }
    if (!fromJson(fields_, root, record.data(), badKey))
        return false;
    if (shape_.fixSize)
        putU32(record.data(), uint32_t(recordSize()));
    return true;
}

int HeadPage::fetch(bool defaults, Record* record) const
{
    record->assign(recordSize(), 0);
    const bool factory = defaults && shape_.defaultsForm;
    if (shape_.query == Query::Fixed)
        return queryHead(type_, factory, record);
    putU32(record->data(), uint32_t(recordSize()));
    const Record cond = condition();
    HeadCopy c;
    c.record = record;
    BvNetQueryParamParam q {};
    q.code = type_;
    q.request = cond.data();
    q.headSize = uint32_t(recordSize());
    q.headCallback = &HeadCopy::onHead;
    q.userData = &c;
    return factory ? BvNetQueryDefaultParam(handle(), &q, kDefaultsMainType) : BvNetQueryParam(handle(), &q);
}

Record SelfConditionPage::condition() const
{
    Record r(recordSize(), 0);
    putU32(r.data(), uint32_t(recordSize()));
    return r;
}

std::string HeadPage::QueryAll(bool defaults)
{
    Record record;
    const int r = fetch(defaults, &record);
    if (r == 0 || r == 2) {
        // A refused fixed-buffer query leaves the zeros the page prepared: nothing to show or save.
        release();
        return r == 0 ? "err" : "no_right";
    }
    auto state = std::make_unique<HeadHeld>();
    state->record = record;
    hold(std::move(state));
    return writeAnswer(object(record));
}

int HeadPage::SaveAll(std::string data)
{
    if (!shape_.saves)
        return 1;
    HeadHeld* h = held<HeadHeld>();
    if (!shape_.freshSave && !h)
        return 0;  // nothing of this device to write into
    Json::Value root;
    if (!parseSave(data, &root))
        return 0;
    Record record = shape_.freshSave ? Record(recordSize(), 0) : h->record;
    std::string bad;
    if (!apply(root, record, &bad))
        return refuse(bad);
    const int sdk = send(type_, &record, nullptr);
    if (h && sdk != 0 && sdk != 2)
        h->record = record;
    return saveAnswer(sdk);
}

}  // namespace parampages
