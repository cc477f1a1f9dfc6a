#include "sdkwrapper/brevanto/DeviceManager/SysParamUSer.h"

#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"

#include "Common/JsonRead.h"

#include <cstring>

namespace parampages {
namespace {

constexpr uint32_t kUserParam = 505;

// Every key is written only when present: a missing "Password" must not clear the password.
constexpr Field kNames[] = {
    text("UserName", 24, 10).present(), text("UserName2", 112, 32).present(), u8("HaveSwitch", 34).present(),
    u8("HaveUser", 35).present(), u8("UserStatus", 36).kept(), u8("PageBit", 37).kept(),
};
constexpr Field kShortPasswords[] = {text("Password", 8, 8).present(), text("Password2", 16, 8).present()};
constexpr Field kLongPassword[] = {text("c32Password", 80, 32).present()};
// Never written for the administrator.
constexpr Field kRights[] = {
    u32("UserSetRight", 40).present(), u32("PreviewChannel", 44).present(), u32("PlayBackChannel", 48).present(),
    u32("BackupChannel", 52).present(), u32("PtzControlChannel", 56).present(), u8("UserPreview", 60).present(),
    u8("UserPlayBack", 61).present(), u8("UserBackup", 62).present(), u8("UserPtzControl", 63).present(),
    bitsOf("UserRtsp", 64, 1, 4, 1).present(), u8("OnivfRight", 65).present(),
    u32("PreviewChannel_EX", 144).array(8).items().asReal().present(),
    u32("PlayBackChannel_EX", 176).array(8).items().asReal().present(),
    u32("BackupChannel_EX", 208).array(8).items().asReal().present(),
    u32("PtzControlChannel_EX", 240).array(8).items().asReal().present(),
};
constexpr size_t kLongOffset = 80;
constexpr size_t kLongWidth = 32;

// The client mode lives with the device's records, not with the page object: a save is read
// in the mode its own answer was made in, so another device's query can neither make a clear
// list's save drop the short passwords nor a masked list's save store its asterisks, and the
// factory-password form, which reads the list in the clear after a login, never inherits a
// mode. A failed query drops it with the records; the configuration window names the mode with
// every query of this page.
struct UserHeld : HeldState
{
    Record head;
    std::vector<userrecords::Record> records;
    int clientMode = -1;
};

Json::Value userObject(const userrecords::Record& r, int index, int clientMode)
{
    Json::Value o(Json::objectValue);
    o["ch"] = index;
    toJson(table(kNames, userrecords::kRecordSize), r.data(), o);
    toJson(table(kRights, userrecords::kRecordSize), r.data(), o);
    if (clientMode == userrecords::kMasked) {
        o["Password"] = "********";
        o["Password2"] = "********";
        const bool has = r[kLongOffset] != 0;
        o["IsHavePsw"] = has ? 1 : 0;
        o["c32Password"] = has ? "*************" : "";
        o["bChangedPsw"] = 0;
    } else {
        toJson(table(kShortPasswords, userrecords::kRecordSize), r.data(), o);
        toJson(table(kLongPassword, userrecords::kRecordSize), r.data(), o);
    }
    return o;
}

bool changed(const Json::Value& e)
{
    uint64_t v = 0;
    return readInteger(e.get("bChangedPsw", Json::Value()), &v) && v != 0;
}

// One element into its record; false with the key refused.
bool applyElement(const Json::Value& e, userrecords::Record& r, bool administrator, int clientMode,
                  std::string* bad)
{
    if (!e.isObject() && !e.isNull()) {
        *bad = "(element)";
        return false;
    }
    constexpr size_t n = userrecords::kRecordSize;
    if (!fromJson(table(kNames, n), e, r.data(), bad))
        return false;
    // Masked answers carry asterisks, never the passwords: those are kept.
    if (clientMode != userrecords::kMasked && !fromJson(table(kShortPasswords, n), e, r.data(), bad))
        return false;
    const Json::Value& flag = e.isObject() ? e["bChangedPsw"] : e;
    if ((flag.isNull() || changed(e)) && !fromJson(table(kLongPassword, n), e, r.data(), bad))
        return false;
    return administrator || fromJson(table(kRights, n), e, r.data(), bad);
}

std::string longPassword(const userrecords::Record& r)
{
    return recordText(r.data() + kLongOffset, kLongWidth);
}

// Checks and writes the whole save; 1 written, 21, 22, or 0 refused (*bad names the key).
int applySave(const Json::Value& root, std::vector<userrecords::Record>& records, int clientMode,
              const std::string* loginPassword, std::string* bad)
{
    if (!root.isArray()) {
        *bad = "(root)";
        return 0;
    }
    if (root.size() > records.size()) {
        *bad = "(element " + std::to_string(records.size()) + ")";
        return 0;
    }
    const Json::Value& first = root.empty() ? Json::Value::nullSingleton() : root[0];
    const auto member = [](const Json::Value& e, const char* key) -> const Json::Value& {
        return e.isObject() ? e[key] : Json::Value::nullSingleton();
    };
    if (!member(first, "needCheckPswSame").isNull()) {
        for (Json::ArrayIndex i = 0; i < root.size(); ++i) {
            if (!changed(root[i]))
                continue;
            std::string p;
            if (!readText(member(root[i], "c32Password"), &p)) {
                *bad = "c32Password";
                return 0;
            }
            for (Json::ArrayIndex j = 0; j < root.size(); ++j) {
                if (j == i)
                    continue;
                std::string other;
                if (changed(root[j])) {
                    if (!readText(member(root[j], "c32Password"), &other)) {
                        *bad = "c32Password";
                        return 0;
                    }
                } else {
                    other = longPassword(records[j]);
                }
                if (other == p)
                    return 21;
            }
        }
    }
    const Json::Value& current = member(first, "CheckCurPsw");
    if (!current.isNull() && loginPassword) {
        std::string given;
        if (!readText(current, &given)) {
            *bad = "CheckCurPsw";
            return 0;
        }
        if (given != *loginPassword)
            return 22;
    }
    std::vector<userrecords::Record> out = records;
    for (Json::ArrayIndex i = 0; i < root.size(); ++i)
        if (!applyElement(root[i], out[i], i == 0, clientMode, bad))
            return 0;
    records = std::move(out);
    return 1;
}

}  // namespace
}  // namespace parampages

namespace pp = parampages;

namespace userrecords {

std::string toJson(const std::vector<Record>& records, int clientMode)
{
    Json::Value a(Json::arrayValue);
    for (size_t i = 0; i < records.size(); ++i)
        a.append(pp::userObject(records[i], int(i), clientMode));
    return pp::writeAnswer(a);
}

bool fromJson(const std::string& text, std::vector<Record>& records, int clientMode, std::string* badKey)
{
    Json::Value a;
    std::string bad;
    if (!bvcommon::json::parse(text, &a) || !a.isArray())
        return false;
    return pp::applySave(a, records, clientMode, nullptr, badKey ? badKey : &bad) == 1;
}

}  // namespace userrecords

std::vector<pp::FieldTable> SysParamUSer::tables() const
{
    constexpr size_t n = userrecords::kRecordSize;
    return {pp::table(pp::kNames, n), pp::table(pp::kShortPasswords, n), pp::table(pp::kLongPassword, n), pp::table(pp::kRights, n)};
}

std::string SysParamUSer::query(bool defaults, int clientMode)
{
    std::vector<pp::Record> items;
    pp::Record head;
    const int r = queryList(pp::kUserParam, defaults, -1, userrecords::kRecordSize, &items, userrecords::kHeadSize, &head,
                            true);
    if (r == 0 || r == 2)
        release();
    if (r == 0)
        return "err";
    if (r == 2)
        return "no_right";  // the defaults form's "[]" would read as a device without accounts
    auto h = std::make_unique<pp::UserHeld>();
    h->head = head.empty() ? pp::Record(userrecords::kHeadSize, 0) : head;
    h->clientMode = clientMode;
    for (const pp::Record& it : items) {
        if (h->records.size() >= userrecords::kMaxRecords)
            break;
        userrecords::Record rec;
        std::memcpy(rec.data(), it.data(), rec.size());
        h->records.push_back(rec);
    }
    pp::UserHeld& held = hold(std::move(h));
    return userrecords::toJson(held.records, held.clientMode);
}

std::string SysParamUSer::QueryAll(bool defaults)
{
    const pp::UserHeld* h = held<pp::UserHeld>();
    return query(defaults, h ? h->clientMode : -1);
}

std::string SysParamUSer::QueryAll(std::string data)
{
    Json::Value v;
    if (!bvcommon::json::parse(data, &v))
        return "err";
    uint64_t mode = 0;
    if (!pp::readInteger(v.isObject() ? v["nClient"] : Json::Value(), &mode))
        return "err";
    return query(false, int(uint32_t(mode)));
}

namespace {
// Sends the head and the records; the held records become the sent ones only when the device
// took them, so a refused change never rides along with a later save.
template <typename Send>
int sendRecords(Send&& send, pp::UserHeld* h, std::vector<userrecords::Record> records)
{
    pp::putU32(h->head.data(), uint32_t(userrecords::kHeadSize));
    std::vector<pp::Record> items;
    for (auto& rec : records) {
        pp::putU32(rec.data(), uint32_t(userrecords::kRecordSize));
        items.emplace_back(rec.begin(), rec.end());
    }
    const int sdk = send(pp::kUserParam, &h->head, &items);
    if (sdk != 0 && sdk != 2)
        h->records = std::move(records);
    return pp::saveAnswer(sdk);
}
}  // namespace

int SysParamUSer::SaveAll(std::string data)
{
    pp::UserHeld* h = held<pp::UserHeld>();
    if (!h || h->records.empty())
        return 0;
    Json::Value root;
    if (!parseSave(data, &root))
        return 0;
    std::vector<userrecords::Record> records = h->records;
    const std::string login = m_device ? m_device->conn().password() : std::string();
    std::string bad;
    const int r = pp::applySave(root, records, h->clientMode, &login, &bad);
    if (r == 0)
        return refuse(bad);
    if (r != 1)
        return r;
    return sendRecords([this](int type, auto* head, auto* items) { return send(type, head, items); }, h,
                       std::move(records));
}

int SysParamUSer::ModifyPassword(std::string data)
{
    const std::string answer = QueryAll(false);
    if (answer == "err" || answer == "no_right")
        return 0;  // a refused query holds nothing to send back
    pp::UserHeld* h = held<pp::UserHeld>();
    if (!h || h->records.empty())
        return 0;
    // A copy: a change the device did not take must not ride along with the next save.
    std::vector<userrecords::Record> records = h->records;
    userrecords::Record& admin = records[0];
    for (const auto& f : {std::make_pair(8, 8), std::make_pair(16, 8), std::make_pair(80, 32)}) {
        std::memset(admin.data() + f.first, 0, size_t(f.second));
        std::memcpy(admin.data() + f.first, data.data(), std::min(data.size(), size_t(f.second)));
    }
    return sendRecords([this](int type, auto* head, auto* items) { return send(type, head, items); }, h,
                       std::move(records));
}
