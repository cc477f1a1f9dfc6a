#include "sdkwrapper/brevanto/DeviceManager/SysParamUSer.h"

#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"
#include "sdkwrapper/brevanto/DeviceManager/RecordTexts.h"
#include "sdkwrapper/brevanto/DeviceManager/ReportRecord.h"

#include "BvNet/BvNet.h"
#include "Common/JsonRead.h"

#include <cstring>

namespace jr = bvcommon::json;

namespace {

constexpr uint32_t kUserParam = 505;
constexpr uint32_t kDefaultsMainType = 217;

// A text field of the record: up to its first zero byte, never past the field.
struct SysParamUSerText
{
    size_t offset;
    size_t width;
    const char* key;
};
constexpr SysParamUSerText kSysParamUSerPasswords[] = {
    {8, 8, "Password"}, {16, 8, "Password2"}, {80, 32, "c32Password"}};
constexpr SysParamUSerText kSysParamUSerNames[] = {{24, 10, "UserName"}, {112, 32, "UserName2"}};

struct SysParamUSerField
{
    size_t offset;
    const char* key;
};
// Switches written for every account.
constexpr SysParamUSerField kSysParamUSerSwitches[] = {{34, "HaveSwitch"}, {35, "HaveUser"}};
// Bytes only read (the device's own state).
constexpr SysParamUSerField kSysParamUSerStates[] = {{36, "UserStatus"}, {37, "PageBit"}};
// Rights, written for accounts other than the administrator.
constexpr SysParamUSerField kSysParamUSerRightBytes[] = {
    {60, "UserPreview"}, {61, "UserPlayBack"}, {62, "UserBackup"}, {63, "UserPtzControl"}, {65, "OnivfRight"}};
constexpr SysParamUSerField kSysParamUSerRightWords[] = {{40, "UserSetRight"},
                                                          {44, "PreviewChannel"},
                                                          {48, "PlayBackChannel"},
                                                          {52, "BackupChannel"},
                                                          {56, "PtzControlChannel"}};
constexpr SysParamUSerField kSysParamUSerChannelSets[] = {
    {144, "PreviewChannel_EX"}, {176, "PlayBackChannel_EX"}, {208, "BackupChannel_EX"}, {240, "PtzControlChannel_EX"}};
constexpr size_t kSysParamUSerRtspByte = 64;
constexpr uint8_t kSysParamUSerRtspBit = 1u << 4;
constexpr int kSysParamUSerSetWords = 8;

void sysParamUSerPutWord(uint8_t* at, uint32_t v) { std::memcpy(at, &v, 4); }

// The field cleared, then at most its width of the text (a text of the full width or longer
// fills it without a terminator).
void sysParamUSerWriteText(userrecords::Record& r, const SysParamUSerText& t, const std::string& text)
{
    std::memset(r.data() + t.offset, 0, t.width);
    std::memcpy(r.data() + t.offset, text.data(), std::min(text.size(), t.width));
}

Json::Value sysParamUSerObject(const userrecords::Record& record, int index)
{
    // Read through the adapter's bounded record reader: texts stop at their field's end.
    const ReportRecord r(record.data(), record.size(), record.size());
    Json::Value o(Json::objectValue);
    o["ch"] = index;
    for (const auto& t : kSysParamUSerPasswords)
        o[t.key] = r.text(t.offset, t.width);
    for (const auto& t : kSysParamUSerNames)
        o[t.key] = r.text(t.offset, t.width);
    for (const auto* group : {&kSysParamUSerSwitches, &kSysParamUSerStates})
        for (const auto& f : *group)
            o[f.key] = Json::UInt(r.u8(f.offset));
    for (const auto& f : kSysParamUSerRightBytes)
        o[f.key] = Json::UInt(r.u8(f.offset));
    o["UserRtsp"] = (r.u8(kSysParamUSerRtspByte) & kSysParamUSerRtspBit) ? 1 : 0;
    for (const auto& f : kSysParamUSerRightWords)
        o[f.key] = Json::UInt(r.u32(f.offset));
    for (const auto& f : kSysParamUSerChannelSets) {
        Json::Value set(Json::arrayValue);
        for (int k = 0; k < kSysParamUSerSetWords; ++k) {
            Json::Value item(Json::objectValue);
            item["item"] = Json::UInt(r.u32(f.offset + 4 * size_t(k)));
            set.append(item);
        }
        o[f.key] = set;
    }
    return o;
}

void sysParamUSerApply(const Json::Value& e, userrecords::Record& r, bool administrator)
{
    const auto has = [&e](const char* key) { return jr::hasMember(e, key); };
    for (const auto& t : kSysParamUSerNames)
        if (has(t.key))
            sysParamUSerWriteText(r, t, jr::textMember(e, t.key));
    for (const auto& t : kSysParamUSerPasswords) {
        // The long password keeps the stored one when the element says it was not changed.
        const bool unchanged = t.offset == 80 && has("bChangedPsw") && jr::intMember<uint32_t>(e, "bChangedPsw") == 0;
        if (has(t.key) && !unchanged)
            sysParamUSerWriteText(r, t, jr::textMember(e, t.key));
    }
    for (const auto& f : kSysParamUSerSwitches)
        if (has(f.key))
            r[f.offset] = uint8_t(jr::intMember<uint32_t>(e, f.key));
    if (administrator)
        return;  // the administrator's rights are the device's
    for (const auto& f : kSysParamUSerRightWords)
        if (has(f.key))
            sysParamUSerPutWord(r.data() + f.offset, jr::intMember<uint32_t>(e, f.key));
    for (const auto& f : kSysParamUSerRightBytes)
        if (has(f.key))
            r[f.offset] = uint8_t(jr::intMember<uint32_t>(e, f.key));
    if (has("UserRtsp")) {
        uint8_t& b = r[kSysParamUSerRtspByte];
        b = uint8_t((b & ~kSysParamUSerRtspBit) | ((jr::intMember<uint32_t>(e, "UserRtsp") & 1u) ? kSysParamUSerRtspBit : 0));
    }
    for (const auto& f : kSysParamUSerChannelSets) {
        const Json::Value& set = jr::member(e, f.key);
        if (!set.isArray())
            continue;
        for (int k = 0; k < kSysParamUSerSetWords; ++k) {
            // Read as a number truncated toward zero; its low 32 bits are the word.
            const int64_t n = jr::intMember<int64_t>(jr::element(set, Json::ArrayIndex(k)), "item");
            sysParamUSerPutWord(r.data() + f.offset + 4 * size_t(k), uint32_t(uint64_t(n)));
        }
    }
}

}  // namespace

namespace userrecords {

std::string toJson(const std::vector<Record>& records)
{
    Json::Value a(Json::arrayValue);
    for (size_t i = 0; i < records.size(); ++i)
        a.append(sysParamUSerObject(records[i], int(i)));
    return recordtexts::Compact(a);
}

bool fromJson(const std::string& text, std::vector<Record>& records)
{
    Json::Value a;
    if (!jr::parse(text, &a) || !a.isArray())
        return false;
    const size_t n = std::min<size_t>(a.size(), records.size());
    for (size_t i = 0; i < n; ++i) {
        const Json::Value& e = jr::element(a, Json::ArrayIndex(i));
        if (e.isObject())
            sysParamUSerApply(e, records[i], i == 0);
    }
    return true;
}

}  // namespace userrecords

void SysParamUSer::onHead(void* record, void* user, uint32_t size)
{
    auto* h = static_cast<Held*>(user);
    if (record && h)
        std::memcpy(h->head.data(), record, std::min<size_t>(size, userrecords::kHeadSize));
}

void SysParamUSer::onItem(void* record, void* user)
{
    auto* h = static_cast<Held*>(user);
    if (!record || !h || h->records.size() >= userrecords::kMaxRecords)
        return;
    userrecords::Record r;
    std::memcpy(r.data(), record, userrecords::kRecordSize);  // the SDK hands every item at this size
    h->records.push_back(r);
}

std::string SysParamUSer::QueryAll(bool defaults)
{
    held_.erase(m_deviceHandle);
    void* h = m_device ? m_device->conn().handle() : nullptr;
    if (!h)
        return "err";
    Held fresh;
    BvNetQueryParamParam q {};
    q.code = kUserParam;
    q.headSize = uint32_t(userrecords::kHeadSize);
    q.headCallback = &SysParamUSer::onHead;
    q.itemSize = uint32_t(userrecords::kRecordSize);
    q.itemCallback = &SysParamUSer::onItem;
    q.userData = &fresh;
    const int r = defaults ? BvNetQueryDefaultParam(h, &q, kDefaultsMainType) : BvNetQueryParam(h, &q);
    if (r == 0)
        return "err";
    if (r == 2 && !defaults)
        return "no_right";
    std::string answer = userrecords::toJson(fresh.records);
    held_[m_deviceHandle] = std::move(fresh);
    return answer;
}

int SysParamUSer::SaveAll(std::string data)
{
    if (data == "null")
        return 0;
    auto it = held_.find(m_deviceHandle);
    void* h = m_device ? m_device->conn().handle() : nullptr;
    if (it == held_.end() || it->second.records.empty() || !h)
        return 0;
    Held& held = it->second;
    if (!userrecords::fromJson(data, held.records))
        return 0;
    // The size words the SDK builds the body from.
    sysParamUSerPutWord(held.head.data(), uint32_t(userrecords::kHeadSize));
    for (auto& rec : held.records)
        sysParamUSerPutWord(rec.data(), uint32_t(userrecords::kRecordSize));
    BvNetSetParamParam p {};
    p.code = kUserParam;
    p.head = held.head.data();
    p.items = held.records.data();
    p.itemCount = uint32_t(held.records.size());
    const int r = BvNetSetParam(h, &p);
    return r == 2 ? 2 : (r != 0 ? 1 : 0);
}
