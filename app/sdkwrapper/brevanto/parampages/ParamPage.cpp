#include "sdkwrapper/brevanto/parampages/ParamPage.h"

#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"
#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"

#include "BvNet/BvNet.h"
#include "Common/JsonRead.h"

#include <json/writer.h>

#include <cstring>

namespace {

constexpr uint32_t kDefaultsMainType = 217;
constexpr size_t kConditionSize = 36;

// Collects a callback query's records at the page's sizes; runs on the calling thread.
struct Collector
{
    size_t itemSize = 0;
    std::vector<parampages::Record>* items = nullptr;
    size_t headSize = 0;
    parampages::Record* head = nullptr;

    static void onHead(void* record, void* user, uint32_t size)
    {
        auto* c = static_cast<Collector*>(user);
        if (!record || !c || !c->head)
            return;
        // The SDK hands the head at the size asked for (longer ones in place: read only ours).
        c->head->assign(c->headSize, 0);
        std::memcpy(c->head->data(), record, std::min<size_t>(size, c->headSize));
    }
    static void onItem(void* record, void* user)
    {
        auto* c = static_cast<Collector*>(user);
        if (!record || !c || !c->items)
            return;
        const auto* p = static_cast<const uint8_t*>(record);
        c->items->emplace_back(p, p + c->itemSize);
    }
};

}  // namespace

LoginFields login_fields(const uint8_t* info, size_t length)
{
    LoginFields f;
    const auto byte = [&](size_t at) -> uint8_t { return at < length ? info[at] : 0; };
    const auto word = [&](size_t at, size_t width) {
        uint64_t v = 0;
        for (size_t b = 0; b < width; ++b)
            v |= uint64_t(byte(at + b)) << (8 * b);
        return v;
    };
    f.devType = word(0, 8);
    f.videoFormat = byte(0xA7);
    f.alarmOutNum = byte(0xA9);
    f.uiType = byte(0xEA);
    f.analogChNum = byte(0xF5);
    f.pageControl = uint32_t(word(0x1A0, 4));
    return f;
}

LoginFields CParamBase::loginFields() const
{
    if (!m_device)
        return LoginFields();
    const auto info = m_device->conn().device_info();
    return login_fields(info.data(), info.size());
}

namespace parampages {

Record conditionRecord(int channel)
{
    Record r(kConditionSize, 0);
    putU32(r.data(), uint32_t(kConditionSize));
    if (channel < 0)
        std::memset(r.data() + 4, 0xFF, 32);
    else if (channel < 256)
        r[4 + size_t(channel) / 8] = uint8_t(1u << (channel % 8));
    return r;
}

uint32_t channelMask(int channel)
{
    return channel < 32 ? (1u << channel) : (0xFFFF0000u + uint32_t(channel));
}

std::string writeAnswer(const Json::Value& v)
{
    return Json::FastWriter().write(v);
}

void* ParamPage::handle() const
{
    return m_device ? m_device->conn().handle() : nullptr;
}

int ParamPage::queryList(uint32_t type, bool defaults, int channel, size_t itemSize, std::vector<Record>* items,
                         size_t headSize, Record* head, bool noCondition) const
{
    const Record condition = conditionRecord(channel);
    Collector c;
    c.itemSize = itemSize;
    c.items = items;
    c.headSize = headSize;
    c.head = head;
    BvNetQueryParamParam q {};
    q.code = type;
    q.request = noCondition ? nullptr : condition.data();
    q.headSize = uint32_t(headSize);
    q.headCallback = headSize ? &Collector::onHead : nullptr;
    q.itemSize = uint32_t(itemSize);
    q.itemCallback = itemSize ? &Collector::onItem : nullptr;
    q.userData = &c;
    void* h = handle();
    return defaults ? BvNetQueryDefaultParam(h, &q, kDefaultsMainType) : BvNetQueryParam(h, &q);
}

int ParamPage::queryHead(uint32_t type, bool defaults, Record* head) const
{
    std::fill(head->begin(), head->end(), 0);
    putU32(head->data(), uint32_t(head->size()));
    BvNetQueryParamParamEx q {};
    q.code = type;
    q.headBuffer = head->data();
    q.headSize = uint32_t(head->size());
    void* h = handle();
    return defaults ? BvNetQueryDefaultParamEx(h, &q, kDefaultsMainType) : BvNetQueryParamEx(h, &q);
}

int ParamPage::send(uint32_t type, const Record* head, const std::vector<Record>* items) const
{
    // The SDK takes every item as long as the first, one after another.
    Record flat;
    if (items)
        for (const Record& r : *items)
            flat.insert(flat.end(), r.begin(), r.end());
    BvNetSetParamParam p {};
    p.code = type;
    p.head = head ? head->data() : nullptr;
    p.items = flat.empty() ? nullptr : flat.data();
    p.itemCount = items ? uint32_t(items->size()) : 0;
    return BvNetSetParam(handle(), &p);
}

bool ParamPage::parseSave(const std::string& text, Json::Value* root)
{
    return text != "null" && bvcommon::json::parse(text, root);
}

int ParamPage::refuse(const std::string& key) const
{
    sdk_wrapper_log("[%s] page %d: save refused at key \"%s\"\n",
                    m_device ? m_device->conn().device_name().c_str() : "", id_, key.c_str());
    return 0;
}

bool ParamPage::parseSaveArray(const std::string& text, size_t room, Json::Value* root) const
{
    if (!parseSave(text, root))
        return false;
    if (!root->isArray())
        return refuse("(root)") != 0;
    if (root->size() > room)
        return refuse("(element " + std::to_string(room) + ")") != 0;
    return true;
}

}  // namespace parampages
