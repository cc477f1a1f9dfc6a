#include "sdkwrapper/brevanto/parampages/HeadListPage.h"

namespace parampages {

HeadListPage::HeadListPage(int id, FieldTable head, FieldTable items) : ParamPage(id), head_(head), items_(items) {}

Json::Value HeadListPage::object(const Record& head, const Record& item, int index) const
{
    Json::Value o(Json::objectValue);
    o["ch"] = index;
    toJson(head_, head.data(), o);
    toJson(items_, item.data(), o);
    return o;
}

bool HeadListPage::apply(const Json::Value& root, HeadListHeld& held, std::string* badKey) const
{
    if (!root.isArray()) {
        *badKey = "(root)";
        return false;
    }
    if (root.size() > held.records.size()) {
        *badKey = "(element " + std::to_string(held.records.size()) + ")";
        return false;
    }
    for (Json::ArrayIndex i = 0; i < root.size(); ++i) {
        if (!fromJson(items_, root[i], held.records[i].data(), badKey))
            return false;
        putU32(held.records[i].data(), uint32_t(items_.recordSize));
    }
    uint64_t cur = 0;
    if (!readInteger(root.size() ? root[0].get("curCh", Json::Value()) : Json::Value(), &cur)) {
        *badKey = "curCh";
        return false;
    }
    // The device-wide values come from the element the page was shown for; with none named
    // they would be sent as zeros.
    if (cur >= root.size()) {
        *badKey = "curCh";
        return false;
    }
    if (!fromJson(head_, root[Json::ArrayIndex(cur)], held.head.data(), badKey))
        return false;
    putU32(held.head.data(), uint32_t(head_.recordSize));
    return true;
}

std::string HeadListPage::QueryAll(bool defaults)
{
    auto state = std::make_unique<HeadListHeld>();
    state->head.assign(head_.recordSize, 0);
    const int r = queryList(uint32_t(id()), defaults, -1, items_.recordSize, &state->records, head_.recordSize,
                            &state->head, noCondition_);
    if (r == 0 || r == 2) {
        release();
        return r == 0 ? "err" : "no_right";
    }
    HeadListHeld& h = hold(std::move(state));
    Json::Value a(Json::arrayValue);
    for (size_t i = 0; i < h.records.size(); ++i)
        a.append(object(h.head, h.records[i], int(i)));
    return writeAnswer(a);
}

int HeadListPage::SaveAll(std::string data)
{
    HeadListHeld* h = held<HeadListHeld>();
    if (!h || h->records.empty())
        return 0;
    Json::Value root;
    if (!parseSave(data, &root))
        return 0;
    HeadListHeld next = *h;
    std::string bad;
    if (!apply(root, next, &bad))
        return refuse(bad);
    const int sdk = send(uint32_t(id()), &next.head, &next.records);
    if (sdk != 0 && sdk != 2)
        *h = std::move(next);
    return saveAnswer(sdk);
}

}  // namespace parampages
