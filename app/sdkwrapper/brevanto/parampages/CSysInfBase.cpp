#include "sdkwrapper/brevanto/parampages/Pages.h"

#include "Common/JsonRead.h"

#include <cctype>
#include <cstring>

namespace parampages {

namespace {

constexpr size_t kSize = 700;
constexpr size_t kSecondSize = 208;
constexpr uint32_t kSecondType = 803;

// Everything is the device's but the name and number; the save writes those only when given.
constexpr Field kSysInf[] = {
    u32("StructSize", 0).kept(), text("DeviceName", 4, 36).present(), u32("DeviceID", 40).present(),
    u8("TvSystem", 44).kept(), text("DeviceType", 45, 36).kept(), text("MacAddr", 81, 36).kept(),
    text("SoftwareVer", 117, 36).kept(), text("HardwareVer", 153, 36).kept(), text("IEVer", 189, 36).kept(),
    text("IpAddr", 225, 19).kept(), u32("MobilePort", 244).kept(), u32("Port", 248).kept(),
    u32("WebPort", 252).kept(), text("DdnsHostStatus", 256, 35).kept(), u8("DdnsHostStatusFirst", 256).kept(),
    equals("IsJEQDDNS", 291, 170), text("HddStatus", 292, 36).kept(), text("P2pKeyID", 328, 12).kept(),
    text("P2pUID", 340, 45).kept(), text("AgentVer", 385, 16).kept(), text("DongleVer", 401, 32).kept(),
    text("SerialNumber", 433, 17).kept(), u8("DdnsEnabled", 450).kept(), u8("DhcpEnabled", 451).kept(),
    u8("UpnpEnabled", 452).kept(), text("WifiIPAddr", 453, 16).kept(), u8("EnableWifi", 469).kept(),
    u8("UseIPV6", 470).kept(), u8("P2PSwitchFlag", 471).kept(), u8("DrivesNumber", 472).kept(),
    text("DomainName", 473, 36).kept(), text("AgentType", 509, 8).kept(), text("SerialNumberEX", 517, 32).kept(),
    text("WifiVer", 549, 36).kept(), text("NetMask", 585, 16).kept(), dotted("GateWay", 601),
    text("IPv6Addr", 617, 43).kept(), u32("ClientExtPort", 660).kept(), u32("WebExtPort", 664).kept(),
    u32("MobileExtPort", 668).kept(), u8("PageBit", 675).kept(), text("UseUPNP", 676, 16).kept(),
    u32("HttpsIntPort", 692).kept(), u32("HttpsExtPort", 696).kept(),
};
constexpr Field kSecond[] = {
    text("DeviceIDEx", 8, 32).kept(), text("AFVersion", 40, 16).kept(), u8("P2PSwitch", 56).present(),
    text("c0Model", 57, 15).kept(), text("NVRVersion", 72, 64).kept(), text("INTModelVersion", 136, 72).kept(),
};

constexpr size_t kP2pId = 340;
constexpr size_t kP2pChecked = 40;

struct SysInfHeld : HeldState
{
    Record record;
    Record second;
    bool second_asked = false;  // the last query asked for the second record
    bool second_held = false;   // and the device answered it
};

}  // namespace

CSysInfBase::CSysInfBase() : ParamPage(502) {}

const FieldTable& CSysInfBase::fields()
{
    static const FieldTable t = table(kSysInf, kSize);
    return t;
}

const FieldTable& CSysInfBase::secondFields()
{
    static const FieldTable t = table(kSecond, kSecondSize);
    return t;
}

void CSysInfBase::checkP2pId(Record& record)
{
    for (size_t i = 0; i < kP2pChecked && record[kP2pId + i]; ++i) {
        const unsigned char c = record[kP2pId + i];
        if (!(std::isalnum(c) && c < 0x80) && c != '-') {
            std::memset(record.data() + kP2pId, 0, kP2pChecked);
            return;
        }
    }
}

std::string CSysInfBase::QueryAll(std::string condition)
{
    release();  // held again only when this query succeeds
    auto h = std::make_unique<SysInfHeld>();
    h->record.assign(kSize, 0);
    const int r = queryHead(uint32_t(id()), false, &h->record);
    if (r == 0)
        return "err";
    if (r == 2)
        return "no_right";  // a zeroed record is no device's identity
    Json::Value o(Json::objectValue);
    toJson(fields(), h->record.data(), o);
    Json::Value cond;
    if (!bvcommon::json::parse(condition, &cond))
        return "err";
    uint64_t ask = 0;
    h->second_asked = cond.isObject() && readInteger(cond.get("bQuerySecondParam", Json::Value()), &ask) && ask != 0;
    if (h->second_asked) {
        h->second.assign(kSecondSize, 0);
        const int r2 = queryHead(kSecondType, false, &h->second);
        h->second_held = r2 != 0 && r2 != 2;
        if (h->second_held)
            toJson(secondFields(), h->second.data(), o);
    }
    checkP2pId(h->record);
    hold(std::move(h));
    return writeAnswer(o);
}

int CSysInfBase::SaveAll(std::string data)
{
    SysInfHeld* h = held<SysInfHeld>();
    if (!h)
        return 0;
    Json::Value root;
    if (!parseSave(data, &root))
        return 0;
    if (!root.isObject())
        return refuse("(root)");
    Record rec = h->record;
    Record second = h->second;
    std::string bad;
    if (!fromJson(fields(), root, rec.data(), &bad))
        return refuse(bad);
    const bool first = root.isMember("DeviceName") && !root["DeviceName"].isNull();
    const bool firstToo = root.isMember("DeviceID") && !root["DeviceID"].isNull();
    const bool p2p = root.isMember("P2PSwitch") && !root["P2PSwitch"].isNull();
    if (p2p && !h->second_held)
        return refuse("P2PSwitch");  // no second record of this device to carry it
    if (p2p && !fromJson(secondFields(), root, second.data(), &bad))
        return refuse(bad);
    bool failed = false;
    if (first || firstToo) {
        const int sdk = send(uint32_t(id()), &rec, nullptr);
        if (sdk == 2)
            return 2;
        failed = sdk == 0;
        if (!failed)
            h->record = rec;
    }
    if (p2p) {
        const int sdk = send(kSecondType, &second, nullptr);
        if (sdk == 2)
            return 2;
        failed = failed || sdk == 0;
        if (sdk != 0)
            h->second = second;
    }
    return failed ? 0 : 1;
}

}  // namespace parampages
