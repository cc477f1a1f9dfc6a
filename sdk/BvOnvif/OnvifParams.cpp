/*
 * Reads and writes a camera's settings through ONVIF calls, turning XML answers into fixed binary
 * records and back. queryParam, queryParamEx and setParam build one Caller per request and pick a
 * handler by the record's code; the handlers return 1 for success and 0 for failure. Writers that
 * change existing settings read the camera's own XML first, edit the tree in place with childMade,
 * and send it back through sendBack, so that fields the record does not know survive. Where a
 * write takes several calls, those already accepted stay in force when a later one fails. The
 * converters at the end (addresses, masks, durations, grid positions, levels, packed bits) are
 * shared by the query and write sides.
 */
#include "OnvifParams.h"
#include "BvOnvif.h"

#include "OnvifEventParse.h"

#include <boost/date_time/local_time/local_time.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <ctime>
#include <vector>

namespace bvonvif {

namespace {

const char kTds[] = "http://www.onvif.org/ver10/device/wsdl";
const char kTt[] = "http://www.onvif.org/ver10/schema";

// `inner` goes in as ready XML, so callers must escape any text in it beforehand. The namespace is
// declared as the default one, which the unprefixed children inside inherit.
std::string paramOp(const char* nsUri, const char* name, const std::string& inner = std::string())
{
    if (inner.empty())
        return std::string("<") + name + " xmlns=\"" + nsUri + "\"/>";
    return std::string("<") + name + " xmlns=\"" + nsUri + "\">" + inner + "</" + name + ">";
}

// An element in the schema namespace. It declares that namespace itself, so it can stand inside an
// operation of any other namespace. Like paramOp, it takes `inner` unescaped.
std::string tt(const char* name, const std::string& inner)
{
    return std::string("<") + name + " xmlns=\"" + kTt + "\">" + inner + "</" + name + ">";
}

// A null node, a missing path and an empty element all give an empty string. Handlers rely on this
// to read optional parts without checking each step.
std::string pText(const XmlNode* n, const char* path)
{
    if (!n)
        return std::string();
    const XmlNode* v = n->path(path);
    return v ? v->value() : std::string();
}

// XML booleans may be written as a word or as a digit; anything else, including a missing element,
// counts as false.
bool pTrue(const XmlNode* n, const char* path) { return pText(n, path) == "true" || pText(n, path) == "1"; }

// The whole text must be a number within plus or minus 1000000: "80" gives 80, while "80x", an
// empty text or 5000000 gives the fallback. The range check also keeps the cast from long to int
// lossless.
int pInt(const XmlNode* n, const char* path, int fallback = 0)
{
    const std::string v = pText(n, path);
    if (v.empty())
        return fallback;
    char* end = nullptr;
    const long r = std::strtol(v.c_str(), &end, 10);
    return end && *end == 0 && r >= -1000000 && r <= 1000000 ? int(r) : fallback;
}

// Fills the rest of the field with zeros, but a text as long as the field or longer is cut and
// leaves no terminator. Read such a field back with fieldText, or pass a width one smaller where a
// terminator is needed, as firmwareStart does.
void copyText(char* field, size_t width, const std::string& text)
{
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), std::min(width, text.size()));
}

// Stops at the first zero or at the field's end, so a completely filled field without a terminator
// is read in full and no further.
std::string fieldText(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

// Makes the calls of one request and keeps the answers. The nodes it returns point into those
// answers, which are held by pointer so that they stay put when the list grows: a node from the
// first call is still good after the fifth. They die with the Caller, so nothing read from them
// may be kept beyond the request except by copying.
class Caller
{
public:
    Caller(const ParamTarget& t, const std::atomic<bool>* cancel) : m_soap(t.host, t.port, t.user, t.password, cancel)
    {
        m_soap.setClock(t.clock);
        m_soap.timeouts.connectMs = m_soap.timeouts.sendMs = m_soap.timeouts.receiveMs = 20000;
    }
    // The answer's body element, or null on any failure.
    const XmlNode* call(const std::string& path, const std::string& body)
    {
        m_answers.emplace_back(new SoapAnswer);
        SoapAnswer& a = *m_answers.back();
        if (m_soap.call(path, body, true, a) != SoapResult::Ok)
            return nullptr;
        return a.body;
    }
    // As call, with the whole answer, for a caller that sends a part of it back.
    SoapAnswer* answer(const std::string& path, const std::string& body)
    {
        // Ok does not promise a body, so callers test both the pointer and its body. The document
        // root is needed as well, because sendBack collects the namespace prefixes from it.
        m_answers.emplace_back(new SoapAnswer);
        SoapAnswer& a = *m_answers.back();
        return m_soap.call(path, body, true, a) == SoapResult::Ok ? &a : nullptr;
    }
    // A call the camera may not support: one that answers it with a fault leaves `out` null and
    // the page's fields empty. False only when the camera did not answer it at all.
    bool optional(const std::string& path, const std::string& body, const XmlNode*& out)
    {
        m_answers.emplace_back(new SoapAnswer);
        SoapAnswer& a = *m_answers.back();
        const SoapResult r = m_soap.call(path, body, true, a);
        // `out` can be null even when the result is true, so a caller has to test it before
        // reading.
        out = r == SoapResult::Ok ? a.body : nullptr;
        return r == SoapResult::Ok || r == SoapResult::Fault;
    }

private:
    SoapClient m_soap;
    std::vector<std::unique_ptr<SoapAnswer>> m_answers;
};

// Write-back of a camera's own settings (below).
XmlNode* childMade(XmlNode& parent, const char* local, const std::vector<const char*>& order);
std::string sendBack(const XmlNode& root, const XmlNode& n, const char* name);

// ---- 502

int deviceInfo(const ParamTarget& t, Caller& c, const BvNetQueryParamParam& p)
{
    const XmlNode* info = c.call(t.devicePath, paramOp(kTds, "GetDeviceInformation"));
    if (!info)
        return 0;
    // The network interfaces only supply the hardware address; if this call fails, that field
    // stays empty and the rest of the record is still delivered.
    const XmlNode* nets = c.call(t.devicePath, paramOp(kTds, "GetNetworkInterfaces"));
    BvNetParamDeviceInfo r{};
    r.size = sizeof r;
    copyText(r.deviceName, sizeof r.deviceName, pText(info, "Manufacturer"));
    std::string mac = nets ? pText(nets->child("NetworkInterfaces"), "Info/HwAddress") : std::string();
    // The record separates the bytes by dashes: 00:1a:2b becomes 00-1a-2b.
    std::replace(mac.begin(), mac.end(), ':', '-');
    copyText(r.macAddr, sizeof r.macAddr, mac);
    copyText(r.softwareVer, sizeof r.softwareVer, pText(info, "FirmwareVersion"));
    copyText(r.hardwareVer, sizeof r.hardwareVer, pText(info, "HardwareId"));
    copyText(r.ipAddr, sizeof r.ipAddr, t.host);
    r.webPort = t.port;
    copyText(r.serialNumberEx, sizeof r.serialNumberEx, pText(info, "SerialNumber"));
    // The record is a local variable, so the pointer handed to the callback is good only until the
    // callback returns.
    if (p.headCallback)
        p.headCallback(&r, p.userData, sizeof r);
    return 1;
}

// ---- 511

struct Protocols
{
    // The ports are those of enabled entries, 0 when there is none, while `entries` also keeps the
    // disabled ones, in the camera's order, because networkWrite has to send them back. The
    // pointers belong to the answer they were read from.
    int http = 0, rtsp = 0;
    std::vector<const XmlNode*> entries;
};

Protocols readProtocols(const XmlNode* answer)
{
    Protocols out;
    if (!answer)
        return out;
    for (const XmlNode* n : answer->childrenNamed("NetworkProtocols")) {
        out.entries.push_back(n);
        if (!pTrue(n, "Enabled"))
            continue;
        const std::string name = pText(n, "Name");
        if (name == "HTTP")
            out.http = pInt(n, "Port");
        else if (name == "RTSP")
            out.rtsp = pInt(n, "Port");
    }
    return out;
}

int networkQuery(const ParamTarget& t, Caller& c, BvNetQueryParamParamEx& p)
{
    BvNetParamNetwork r{};
    r.size = sizeof r;
    maskOfPrefix(24, r.netMask);
    const XmlNode* nets = c.call(t.devicePath, paramOp(kTds, "GetNetworkInterfaces"));
    if (!nets) {
        std::printf("##### Get NetworkInterfaces failed #####\n");
        return 0;
    }
    // The loop does not stop at the first match: with several usable interfaces the record ends up
    // with the last one's address. An interface that is disabled, or has no IPv4 or Info part, is
    // passed over.
    for (const XmlNode* n : nets->childrenNamed("NetworkInterfaces")) {
        if (!pTrue(n, "Enabled") || !n->child("IPv4") || !n->child("Info"))
            continue;
        const XmlNode* cfg = n->path("IPv4/Config");
        if (!cfg)
            continue;
        int prefix;
        if (const XmlNode* m = cfg->child("Manual")) {
            // addressBytes writes nothing when it refuses a text, so skipping the entry here
            // leaves the values of an earlier interface whole.
            if (!addressBytes(pText(m, "Address"), r.ipAddr))
                continue;
            r.networkMode = 1;
            r.enableDhcp = 0;
            prefix = pInt(m, "PrefixLength", 24);
        } else if (cfg->child("FromDHCP") && pTrue(cfg, "DHCP")) {
            if (!addressBytes(pText(cfg, "FromDHCP/Address"), r.ipAddr))
                continue;
            r.enableDhcp = 1;
            r.networkMode = 0;
            prefix = pInt(cfg, "FromDHCP/PrefixLength", 24);
        } else {
            continue;
        }
        // A missing length has already become 24 in pInt; this catches a number no IPv4 mask can
        // have. A length of 40, for instance, is reported as 255.255.0.0.
        if (prefix < 0 || prefix > 32) {
            std::printf("The Prefixlength error!\n");
            maskOfPrefix(16, r.netMask);
        } else {
            maskOfPrefix(prefix, r.netMask);
        }
    }
    // A camera that answers with a fault has no such setting, and the field stays 0.0.0.0. No
    // answer at all ends the query before the caller's buffer is touched. The gateway below is
    // treated the same way.
    const XmlNode* dns = nullptr;
    if (!c.optional(t.devicePath, paramOp(kTds, "GetDNS"), dns)) {
        std::printf("##### Get DNSAddress failed #####\n");
        return 0;
    }
    if (dns)
        addressBytes(pText(dns, "DNSInformation/DNSManual/IPv4Address"), r.dns1);
    const XmlNode* gw = nullptr;
    if (!c.optional(t.devicePath, paramOp(kTds, "GetNetworkDefaultGateway"), gw)) {
        std::printf("##### Get DefaultGateway failed #####\n");
        return 0;
    }
    if (gw)
        addressBytes(pText(gw, "NetworkGateway/IPv4Address"), r.gateway);
    // A failed call is tolerated here: readProtocols takes null and both ports become 0. The max()
    // keeps a negative port from turning into a huge unsigned number.
    const Protocols pr = readProtocols(c.call(t.devicePath, paramOp(kTds, "GetNetworkProtocols")));
    r.webPort = uint32_t(std::max(0, pr.http));
    r.port = uint32_t(std::max(0, pr.rtsp));
    // A caller with a smaller buffer gets the leading part of the record, and one with a larger
    // buffer keeps its tail as it was.
    if (p.headBuffer)
        std::memcpy(p.headBuffer, &r, std::min<size_t>(p.headSize, sizeof r));
    return 1;
}

// The line a reboot prints: the camera's message, or (after a network change) that it refused.
bool rebootLine(const XmlNode* answer, bool sayRefusal = false)
{
    if (!answer) {
        if (sayRefusal)
            std::printf("##### System Reboot failed #####\n");
        return false;
    }
    std::printf(" %s ... \n", pText(answer, "Message").c_str());
    return true;
}

// Order matters: gateway, name server and ports go out while the camera is still at its present
// address, and the interface goes last, since after a changed address calls to t.host may no
// longer reach it. Nothing is rolled back, so a return of 0 can leave earlier steps applied.
int networkWrite(const ParamTarget& t, Caller& c, const BvNetParamNetwork& r)
{
    const XmlNode* nets = c.call(t.devicePath, paramOp(kTds, "GetNetworkInterfaces"));
    const XmlNode* first = nets ? nets->child("NetworkInterfaces") : nullptr;
    if (!first)
        return 0;
    const std::string ip = addressText(r.ipAddr);
    std::string ipv4 = "<Enabled>true</Enabled>";
    if (r.networkMode) {
        const XmlNode* cfg = first->path("IPv4/Config");
        int prefix = 24;
        if (cfg && !pTrue(cfg, "DHCP") && cfg->child("Manual"))
            prefix = pInt(cfg, "Manual/PrefixLength", 24);
        else if (cfg)
            prefix = pInt(cfg, "FromDHCP/PrefixLength", 24);
        if (r.netMask[0] != 0)
            prefix = prefixOfMask(r.netMask);
        ipv4 += "<Manual><Address>" + ip + "</Address><PrefixLength>" + std::to_string(prefix) +
                "</PrefixLength></Manual><DHCP>false</DHCP>";
        // A refused gateway ends the write, but a refused name server below is only printed and
        // the write goes on.
        if (!c.call(t.devicePath, paramOp(kTds, "SetNetworkDefaultGateway",
                                          "<IPv4Address>" + addressText(r.gateway) + "</IPv4Address>"))) {
            std::printf("##### Set GatewayAddr failed #####\n");
            return 0;
        }
        if (!c.call(t.devicePath, paramOp(kTds, "SetDNS",
                                          "<FromDHCP>false</FromDHCP><DNSManual>" +
                                              tt("Type", "IPv4") + tt("IPv4Address", addressText(r.dns1)) +
                                              "</DNSManual>")))
            std::printf("##### Set DNSAddr failed #####\n");
    } else {
        ipv4 += "<DHCP>true</DHCP>";
    }
    // When the protocols cannot be read the ports are left alone, and the address is still
    // written.
    SoapAnswer* protoAnswer = c.answer(t.devicePath, paramOp(kTds, "GetNetworkProtocols"));
    if (protoAnswer && protoAnswer->body) {
        const Protocols pr = readProtocols(protoAnswer->body);
        // A disabled protocol was read as port 0, so it differs from any nonzero port in the
        // record. When neither port differs, the call is left out altogether.
        const bool httpDiffers = pr.http != int(r.webPort);
        const bool rtspDiffers = pr.rtsp != int(r.port);
        if (httpDiffers || rtspDiffers) {
            // The camera's own entries as it gave them (every port and extension), with the changed
            // port written into the first port of the entry of its name: cameras list HTTP, HTTPS
            // and RTSP in any order, and one without HTTPS has RTSP second.
            std::string list;
            for (size_t i = 0; i < pr.entries.size() && i < 3; ++i) {
                // The tree belongs to the answer held by the Caller, so it may be edited in place;
                // the const comes only from the lookup functions.
                XmlNode* e = const_cast<XmlNode*>(pr.entries[i]);
                const std::string name = pText(e, "Name");
                const bool http = name == "HTTP" && httpDiffers, rtsp = name == "RTSP" && rtspDiffers;
                if (http || rtsp)
                    childMade(*e, "Port", {"Name", "Enabled", "Port", "Extension"})->text =
                        std::to_string(http ? r.webPort : r.port);
                list += sendBack(*protoAnswer->doc.root, *e, "NetworkProtocols");
            }
            if (!c.call(t.devicePath, paramOp(kTds, "SetNetworkProtocols", list))) {
                std::printf("##### Set webport failed #####\n");
                return 0;
            }
        }
    }
    // The camera's own MTU is sent back unchanged, or 1500 when it reports none, because the
    // record has no field for it.
    const int mtu = pInt(first, "Info/MTU", 1500);
    const XmlNode* set = c.call(
        t.devicePath,
        paramOp(kTds, "SetNetworkInterfaces",
                "<InterfaceToken>" + xmlEscape(first->attr("token")) + "</InterfaceToken><NetworkInterface>" +
                    tt("Enabled", "true") + tt("MTU", std::to_string(mtu)) + tt("IPv4", ipv4) + "</NetworkInterface>"));
    if (!set) {
        std::printf("##### set NetworkInterfacesInfo failed #####\n");
        return 0;
    }
    // The settings are already accepted at this point, so a refused reboot is printed but does not
    // change the result.
    if (pTrue(set, "RebootNeeded"))
        rebootLine(c.call(t.devicePath, paramOp(kTds, "SystemReboot")), true);
    return 1;
}

// ---- 524

// A zone text checked and normalised as the reader needs it (it asserts on what it cannot read):
// read as a camera's text twice, so that the signs come back as they were; empty when unreadable.
std::string readableZone(const std::string& eastZone)
{
    const std::string west = posixToEastZone(eastZone);
    return west.empty() ? std::string() : posixToEastZone(west);
}

// `out` is written only on success. The zone is normalised first because the reader asserts on a
// malformed text, which no catch would stop; what it throws, such as for a date outside its range,
// ends as false.
bool utcToLocal(const std::string& eastZoneText, std::time_t utc, std::tm& out)
{
    const std::string eastZone = readableZone(eastZoneText);
    if (eastZone.empty())
        return false;
    try {
        namespace lt = boost::local_time;
        const lt::time_zone_ptr tz(new lt::posix_time_zone(eastZone));
        const boost::posix_time::ptime u = boost::posix_time::from_time_t(utc);
        const boost::posix_time::ptime l = lt::local_date_time(u, tz).local_time();
        out = boost::posix_time::to_tm(l);
        return true;
    } catch (...) {
        return false;
    }
}

int dateTimeQuery(const ParamTarget& t, Caller& c, BvNetQueryParamParamEx& p)
{
    BvNetParamDateTime r{};
    const XmlNode* a = c.call(t.devicePath, paramOp(kTds, "GetSystemDateAndTime"));
    if (!a)
        return 0;
    if (const XmlNode* s = a->child("SystemDateAndTime")) {
        copyText(r.timeZone, sizeof r.timeZone, pText(s, "TimeZone/TZ"));
        // The record holds 15 characters of the zone; its rules go whole into the item.
        if (p.itemBuffer && p.itemSize >= BvOnvifZoneTextSize && p.itemCapacity >= 1)
            copyText(static_cast<char*>(p.itemBuffer), BvOnvifZoneTextSize, pText(s, "TimeZone/TZ"));
        r.dateTimeType = pText(s, "DateTimeType") == "NTP" ? 1 : 0;
        r.daylightSavings = pTrue(s, "DaylightSavings") ? 1 : 0;
        const std::string zone = fieldText(r.timeZone, sizeof r.timeZone);
        if (s->child("UTCDateTime") && !zone.empty()) {
            // Copies the parts into the record's narrow fields. When there is no UTC time or no
            // zone this is not reached, and the date stays all zero.
            auto fill = [&r](int y, int mo, int d, int h, int mi, int se) {
                r.year = y;
                r.month = int8_t(mo);
                r.day = int8_t(d);
                r.hour = int8_t(h);
                r.minute = int8_t(mi);
                r.second = int8_t(se);
            };
            // The camera's own local time is preferred. Conversion from UTC is used only when
            // LocalDateTime is absent altogether; one that is there but lacks its date or time
            // leaves the record's fields zero.
            const XmlNode* local = s->child("LocalDateTime");
            if (local && local->child("Date") && local->child("Time")) {
                fill(pInt(local, "Date/Year"), pInt(local, "Date/Month"), pInt(local, "Date/Day"),
                     pInt(local, "Time/Hour"), pInt(local, "Time/Minute"), pInt(local, "Time/Second"));
            } else if (!local) {
                const XmlNode* u = s->child("UTCDateTime");
                std::tm tm{};
                // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124
                // and 2, and the additions further down undo that. timegm reads the fields as UTC;
                // mktime would apply the zone of this machine.
                tm.tm_year = pInt(u, "Date/Year") - 1900;
                tm.tm_mon = pInt(u, "Date/Month") - 1;
                tm.tm_mday = pInt(u, "Date/Day");
                tm.tm_hour = pInt(u, "Time/Hour");
                tm.tm_min = pInt(u, "Time/Minute");
                tm.tm_sec = pInt(u, "Time/Second");
                std::tm l{};
                // The camera's text counts west; the reader east. An unreadable zone stays UTC.
                if (utcToLocal(posixToEastZone(zone), timegm(&tm), l))
                    fill(l.tm_year + 1900, l.tm_mon + 1, l.tm_mday, l.tm_hour, l.tm_min, l.tm_sec);
                else
                    fill(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
            }
        }
    }
    // Unlike an absent zone, a failed NTP call fails the whole query, and the head buffer is then
    // not filled. An answer without a manual server is fine and leaves the server empty.
    const XmlNode* ntp = c.call(t.devicePath, paramOp(kTds, "GetNTP"));
    if (!ntp)
        return 0;
    if (const XmlNode* m = ntp->path("NTPInformation/NTPManual")) {
        const std::string type = pText(m, "Type");
        r.hostMode = int8_t(type == "IPv6" ? 1 : type == "DNS" ? 2 : 0);
        // The first address form that holds text is taken, whatever Type says: name, then IPv4,
        // then IPv6.
        std::string server = pText(m, "DNSname");
        if (server.empty())
            server = pText(m, "IPv4Address");
        if (server.empty())
            server = pText(m, "IPv6Address");
        copyText(r.ntpServer, sizeof r.ntpServer, server);
    }
    if (p.headBuffer)
        std::memcpy(p.headBuffer, &r, std::min<size_t>(p.headSize, sizeof r));
    return 1;
}

// In manual mode the zone and the time go out together with the mode. In NTP mode neither is sent;
// the server follows in a second call.
int dateTimeWrite(const ParamTarget& t, Caller& c, const BvNetParamDateTime& r, const char* wholeZone)
{
    std::string inner = std::string("<DateTimeType>") + (r.dateTimeType ? "NTP" : "Manual") +
                        "</DateTimeType><DaylightSavings>" + (r.daylightSavings ? "true" : "false") +
                        "</DaylightSavings>";
    if (r.dateTimeType == 0) {
        std::string tz;
        std::time_t utc = 0;
        // With syncTime 1 the camera gets the clock and the zone offset of this machine; the
        // record contributes only the letters of the zone's name.
        if (r.syncTime == 1) {
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            // tm_gmtoff counts seconds east of UTC, while a POSIX zone text counts west, so the
            // sign is turned round: 28800 gives "-08:00" after the name, and -12600 gives
            // "+03:30". The absolute value is split so that hours and minutes both stay positive.
            const long offset = local.tm_gmtoff;
            std::string name = fieldText(r.timeZone, sizeof r.timeZone);
            size_t letters = 0;
            while (letters < name.size() && std::isalpha(static_cast<unsigned char>(name[letters])))
                ++letters;
            // A POSIX zone name has three letters at least: a camera refuses a shorter one, so
            // such a record's zone goes by "CST", the name the login's own text uses.
            name = letters >= 3 ? name.substr(0, 3) : "CST";
            char text[32];
            std::snprintf(text, sizeof text, "%s%c%02ld:%02ld", name.c_str(), offset >= 0 ? '-' : '+',
                          std::labs(offset) / 3600, (std::labs(offset) % 3600) / 60);
            tz = text;
            utc = now;
        } else if (r.syncTime == 0) {
            // The record's text is the camera's own, as the query gave it: sent unchanged, and the
            // record's local time read in it.
            tz = wholeZone && wholeZone[0] ? fieldText(wholeZone, BvOnvifZoneTextSize)
                                           : fieldText(r.timeZone, sizeof r.timeZone);
            const std::string east = posixToEastZone(tz);
            if (east.empty() ||
                !localToUtc(east, r.year & 0xffff, r.month, r.day, r.hour, r.minute, r.second, utc))
                return 0;  // a local time that does not exist (a daylight-saving gap) or cannot be read
        } else {
            // Any other syncTime is refused before anything has been sent.
            return 0;
        }
        // The camera is given the time in UTC, broken up here without the zone of this machine; it
        // works out the local time from the zone sent along.
        std::tm u{};
        gmtime_r(&utc, &u);
        inner += "<TimeZone>" + tt("TZ", xmlEscape(tz)) + "</TimeZone><UTCDateTime>" +
                 tt("Date", tt("Year", std::to_string(u.tm_year + 1900)) + tt("Month", std::to_string(u.tm_mon + 1)) +
                                tt("Day", std::to_string(u.tm_mday))) +
                 tt("Time", tt("Hour", std::to_string(u.tm_hour)) + tt("Minute", std::to_string(u.tm_min)) +
                                tt("Second", std::to_string(u.tm_sec))) +
                 "</UTCDateTime>";
    }
    if (!c.call(t.devicePath, paramOp(kTds, "SetSystemDateAndTime", inner)))
        return 0;
    // This comes after the mode has been switched, so a failure here returns 0 with the camera
    // already set to NTP.
    if (r.dateTimeType == 1) {
        const char* type = r.hostMode == 1 ? "IPv6" : r.hostMode == 2 ? "DNS" : "IPv4";
        const char* field = r.hostMode == 1 ? "IPv6Address" : r.hostMode == 2 ? "DNSname" : "IPv4Address";
        std::string entry = tt("Type", type);
        if (r.hostMode >= 0 && r.hostMode <= 2)
            entry += tt(field, xmlEscape(fieldText(r.ntpServer, sizeof r.ntpServer)));
        if (!c.call(t.devicePath, paramOp(kTds, "SetNTP", "<FromDHCP>false</FromDHCP><NTPManual>" + entry + "</NTPManual>")))
            return 0;
    }
    return 1;
}

// ---- 573

const char* const kDateModes[] = {"MM/dd/yyyy", "yyyy-MM-dd", "dd/MM/yyyy", "yyyy/MM/dd"};

// Only queries use the newer media service when the camera has it; writes are phrased in the first
// version's namespace.
std::string mediaNs(const ParamTarget& t, bool read)
{
    return read && t.media2 ? "http://www.onvif.org/ver20/media/wsdl" : "http://www.onvif.org/ver10/media/wsdl";
}

// A plain text without extension content counts as the channel name. With such content, the text
// of its first child must contain "ChannelName" with "true" somewhere after it; otherwise the text
// is some other caption and is left alone.
bool isChannelName(const XmlNode* osd)
{
    const XmlNode* ts = osd->child("TextString");
    if (!ts || pText(ts, "Type") != "Plain")
        return false;
    const XmlNode* ext = ts->child("Extension");
    if (!ext || ext->children.empty())
        return true;
    const std::string text = ext->children[0]->value();
    const size_t at = text.find("ChannelName");
    return at != std::string::npos && text.find("true", at) != std::string::npos;
}

// Without a Pos element x and y keep their values. A missing or unreadable coordinate counts as 0,
// the middle of the picture, so x becomes 352. The clamp comes before the cast because a
// coordinate below -1 would otherwise wrap to a large unsigned number.
void posOf(const XmlNode* osd, uint16_t& x, uint16_t& y)
{
    const XmlNode* pos = osd->path("Position/Pos");
    if (!pos)
        return;
    int gx = 0, gy = 0;
    gridOfOnvif(std::atof(pos->attr("x", "0").c_str()), std::atof(pos->attr("y", "0").c_str()), gx, gy);
    x = uint16_t(std::clamp(gx, 0, 704));
    y = uint16_t(std::clamp(gy, 0, 576));
}

// The grid's top left corner, 0 and 0, is written as x=-1 and y=1. The coordinates go with the
// type Custom, which marks a freely chosen place.
std::string posXml(int gx, int gy)
{
    float x = 0, y = 0;
    onvifOfGrid(gx, gy, x, y);
    char pos[96];
    std::snprintf(pos, sizeof pos, "<Pos xmlns=\"%s\" x=\"%g\" y=\"%g\"/>", kTt, double(x), double(y));
    return tt("Position", tt("Type", "Custom") + pos);
}

int osdQuery(const ParamTarget& t, Caller& c, const BvNetQueryParamParam& p)
{
    const std::string path = t.media2 ? t.media2Path : t.mediaPath;
    const std::string nsUri = mediaNs(t, true);
    const std::string token = "<ConfigurationToken>" + xmlEscape(t.sourceConfigToken) + "</ConfigurationToken>";
    BvNetParamLiveOsd r{};
    r.size = sizeof r;
    const XmlNode* opts = nullptr;
    // The options only fill the list of date formats, so a camera that answers with a fault still
    // gets its OSDs read; only silence ends the query.
    if (!c.optional(path, paramOp(nsUri.c_str(), "GetOSDOptions", token), opts))
        return 0;
    size_t slot = 0;
    // The record has room for 20 formats of 64 characters; further ones are ignored.
    if (const XmlNode* text = opts ? opts->path("OSDOptions/TextOption") : nullptr)
        for (const XmlNode* f : text->childrenNamed("DateFormat"))
            if (slot < 20)
                copyText(r.dateFormats[slot++], 64, f->value());
    const XmlNode* osds = c.call(path, paramOp(nsUri.c_str(), "GetOSDs", token));
    if (!osds)
        return 0;
    for (const XmlNode* o : osds->childrenNamed("OSDs")) {
        const XmlNode* ts = o->child("TextString");
        if (!ts || !o->child("Type"))
            continue;
        const std::string type = pText(ts, "Type");
        if (type == "DateAndTime") {
            const std::string df = pText(ts, "DateFormat");
            // The high four bits of `modes` hold the index of the date format and the low four
            // bits 1 for a twelve-hour clock, recognised by "tt". "yyyy-MM-dd" with "hh:mm:ss tt"
            // gives 0x11. A format not in the table leaves the high bits as they were. osdWrite
            // takes the byte apart the same way.
            for (int m = 0; m < 4; ++m)
                if (df == kDateModes[m])
                    r.modes = uint8_t((r.modes & 0x0F) | (m << 4));
            r.modes = uint8_t((r.modes & 0xF0) | (pText(ts, "TimeFormat").find("tt") != std::string::npos ? 1 : 0));
            posOf(o, r.dateTimePosX, r.dateTimePosY);
            r.showDateTime = 1;
        } else if (type == "Plain") {
            if (isChannelName(o))
                r.showChnName = 1;
            else if (r.showChnName != 1)
                continue;
            posOf(o, r.chnNamePosX, r.chnNamePosY);
            if (ts->child("PlainText"))
                copyText(r.chnName, sizeof r.chnName, pText(ts, "PlainText"));
        }
    }
    if (p.itemCallback)
        p.itemCallback(&r, p.userData);
    return 1;
}

// Both tokens are escaped here, but `text` must be a finished TextString element. The parts stand
// in the order of kOsdOrder, the same one childMade keeps for edited OSDs.
std::string osdXml(const std::string& token, const std::string& sourceConfig, int gx, int gy, const std::string& text)
{
    return "<OSD token=\"" + xmlEscape(token) + "\">" + tt("VideoSourceConfigurationToken", xmlEscape(sourceConfig)) +
           tt("Type", "Text") + posXml(gx, gy) + text + "</OSD>";
}

// ---- 331, 303, 521

int firmwareStart(const ParamTarget& t, Caller& c, const BvNetQueryParamParam& p)
{
    const XmlNode* a = c.call(t.devicePath, paramOp(kTds, "StartFirmwareUpgrade"));
    if (!a)
        return 0;
    BvNetParamFirmwareStart r{};
    r.size = sizeof r;
    // durationMs gives -1 for a text it cannot read, and the max() reports that as 0.
    r.uploadDelayMs = std::max(0LL, durationMs(pText(a, "UploadDelay")));
    r.expectedDownTimeMs = std::max(0LL, durationMs(pText(a, "ExpectedDownTime")));
    // One byte less than the field is offered, so the zero of the initialised record remains as a
    // terminator even when a long address is cut.
    copyText(r.url, sizeof r.url - 1, pText(a, "UploadUri"));
    if (p.itemCallback)
        p.itemCallback(&r, p.userData);
    return 1;
}

// ---- 505

int userQuery(const ParamTarget& t, Caller& c, BvNetQueryParamParamEx& p)
{
    // Only the account the connection was opened with is reported. If the camera does not list it,
    // the result is still 1 and the caller's buffer stays as it was.
    const XmlNode* a = c.call(t.devicePath, paramOp(kTds, "GetUsers"));
    if (!a)
        return 0;
    for (const XmlNode* u : a->childrenNamed("User")) {
        if (pText(u, "Username") != t.user)
            continue;
        BvNetParamUser r{};
        copyText(r.name, sizeof r.name, t.user);
        // The password comes from the connection's own data, not from the camera's answer.
        copyText(r.password, sizeof r.password, t.password);
        r.admin = pText(u, "UserLevel") == "Administrator" ? 1 : 0;
        if (p.headBuffer)
            std::memcpy(p.headBuffer, &r, std::min<size_t>(p.headSize, sizeof r));
    }
    return 1;
}

int userWrite(const ParamTarget& t, Caller& c, const BvNetSetParamParam& p)
{
    // `items` is read as an array of itemCount records, which the caller must really have
    // supplied; the count is held between 1 and 64. The users go in a single SetUser, so there is
    // one answer for the whole list.
    if (!p.items || p.itemCount == 0 || p.itemCount > 64)
        return 0;
    std::string users;
    const auto* items = static_cast<const BvNetParamUser*>(p.items);
    for (uint32_t i = 0; i < p.itemCount; ++i) {
        const BvNetParamUser& u = items[i];
        // Only an administrator record goes as Administrator.
        users += "<User>" + tt("Username", xmlEscape(fieldText(u.name, sizeof u.name))) +
                 tt("Password", xmlEscape(fieldText(u.password, sizeof u.password))) +
                 tt("UserLevel", u.admin == 1 ? "Administrator" : "User") + "</User>";
    }
    return c.call(t.devicePath, paramOp(kTds, "SetUser", users)) ? 1 : 0;
}

// ---- write-back of a camera's own settings

const char kTimg[] = "http://www.onvif.org/ver20/imaging/wsdl";
const char kTan[] = "http://www.onvif.org/ver20/analytics/wsdl";
// Namespace declarations reach this code as attributes of this namespace; the two functions below
// use it to tell them from ordinary attributes.
const char kXmlnsUri[] = "http://www.w3.org/2000/xmlns/";

// Every prefixed namespace declaration of the answer, so that QName values ("tt:CellMotionDetector")
// keep their meaning when a part of it is sent back.
void collectPrefixes(const XmlNode& n, std::vector<std::pair<std::string, std::string>>& out, int depth = 0)
{
    // Only the first declaration of a prefix is kept, since one element cannot declare the same
    // prefix twice. Declarations without a prefix are left out, because writeNs sets the default
    // namespace itself.
    for (const XmlAttr& a : n.attrs)
        if (a.ns() == kXmlnsUri && !a.prefix().empty()) {
            bool seen = false;
            for (const auto& p : out)
                seen = seen || p.first == a.name;
            if (!seen)
                out.emplace_back(a.name, a.value);
        }
    // The depth limit bounds the recursion on a deeply nested answer; writeNs has the same limit.
    if (depth < 64)
        for (const auto& c : n.children)
            collectPrefixes(*c, out, depth + 1);
}

// An element written with default-namespace declarations where its namespace changes, so that it
// needs nothing from the answer it came from.
void writeNs(const XmlNode& n, const std::string& parentNs, std::string& out, const std::string& name,
             const std::string& extra, int depth = 0)
{
    const std::string& tag = name.empty() ? n.name : name;
    out += '<' + tag;
    // Compared with the parent's namespace, so a run of elements in one namespace declares it once
    // at the top. sendBack starts with an empty parent namespace, which makes the outermost
    // element declare its own.
    if (n.ns() != parentNs)
        out += " xmlns=\"" + xmlEscape(n.ns()) + "\"";
    out += extra;
    int k = 0;
    for (const XmlAttr& a : n.attrs) {
        // The declarations found in the answer are dropped, as the needed ones are written anew;
        // repeating them could declare the same name twice in one tag.
        if (a.ns() == kXmlnsUri)
            continue;
        if (a.ns().empty()) {
            out += ' ' + a.name + "=\"" + xmlEscape(a.value) + "\"";
        } else {
            // The default namespace does not apply to attributes, so an attribute with a namespace
            // needs a prefix. It gets a fresh one, a0, a1 and so on, counted anew in each element
            // and declared right beside it.
            const std::string pre = "a" + std::to_string(k++);
            out += " xmlns:" + pre + "=\"" + xmlEscape(a.ns()) + "\" " + pre + ":" + a.name + "=\"" +
                   xmlEscape(a.value) + "\"";
        }
    }
    if (n.children.empty() && n.text.empty()) {
        out += "/>";
        return;
    }
    out += '>';
    // A node keeps its text in one string, so the text is written ahead of the children. It is
    // escaped here, which is why code that edits a node assigns raw text.
    out += xmlEscape(n.text);
    if (depth < 64)
        for (const auto& c : n.children)
            writeNs(*c, n.ns(), out, std::string(), std::string(), depth + 1);
    out += "</" + tag + '>';
}

// Writes `n` as an element that can stand alone in a request. The prefixes come from the whole
// document `root`, since a value such as "tt:CellMotionDetector" may depend on a declaration far
// above `n`. `name` renames the element where the request wants another one than the answer had
// ("OSDs" goes back as "OSD"); null keeps its own.
std::string sendBack(const XmlNode& root, const XmlNode& n, const char* name)
{
    std::vector<std::pair<std::string, std::string>> prefixes;
    collectPrefixes(root, prefixes);
    std::string extra;
    for (const auto& p : prefixes)
        extra += " xmlns:" + p.first + "=\"" + xmlEscape(p.second) + "\"";
    std::string out;
    writeNs(n, std::string(), out, name ? name : std::string(), extra);
    return out;
}

// The child of that local name, made (in the schema namespace, at its place in `order`) when absent.
XmlNode* childMade(XmlNode& parent, const char* local, const std::vector<const char*>& order)
{
    // An existing child is found by its local name alone, whatever its namespace, and is returned
    // with its contents, so the caller changes just what it assigns.
    for (auto& c : parent.children)
        if (c->name == local)
            return c.get();
    // The node keeps only a pointer to its namespace, so the string has to outlive the node; a
    // static one does.
    static const std::string schema = kTt;
    auto n = std::make_unique<XmlNode>();
    n->nsp = &schema;
    n->name = local;
    // The new child goes in front of the first sibling that ranks later in `order`. With the order
    // Mode, Level and only Level present, a new Mode lands before it. Names missing from `order`
    // rank last, so extensions stay behind, and a `local` missing from it goes to the end.
    size_t rank = 0;
    while (rank < order.size() && std::strcmp(order[rank], local) != 0)
        ++rank;
    auto at = parent.children.begin();
    for (; at != parent.children.end(); ++at) {
        size_t r = 0;
        while (r < order.size() && (*at)->name != order[r])
            ++r;
        if (r > rank)
            break;
    }
    return parent.children.insert(at, std::move(n))->get();
}

const std::vector<const char*> kImagingOrder = {"BacklightCompensation", "Brightness", "ColorSaturation", "Contrast",
                                                "Exposure", "Focus", "IrCutFilter", "Sharpness", "WideDynamicRange",
                                                "WhiteBalance", "Extension"};

// `settings` points into `answer`, so the two must live and stay together; it is null when the
// camera's answer held no settings.
struct Imaging
{
    SoapAnswer answer;
    XmlNode* settings = nullptr;
};

// Takes a client of its own instead of the Caller, because the answer is to live in the caller's
// Imaging, where it is edited and sent back. True means that the camera answered with a body;
// `settings` can still be null and has to be tested.
bool readImaging(const ParamTarget& t, const std::atomic<bool>* cancel, Imaging& out)
{
    SoapClient soap(t.host, t.port, t.user, t.password, cancel);
    soap.setClock(t.clock);
    soap.timeouts.connectMs = soap.timeouts.sendMs = soap.timeouts.receiveMs = 20000;
    if (t.imagingPath.empty() ||
        soap.call(t.imagingPath,
                  paramOp(kTimg, "GetImagingSettings", "<VideoSourceToken>" + xmlEscape(t.sourceToken) + "</VideoSourceToken>"),
                  true, out.answer) != SoapResult::Ok ||
        !out.answer.body)
        return false;
    out.settings = const_cast<XmlNode*>(out.answer.body->child("ImagingSettings"));
    return true;
}

// Sends the complete settings, not just the changed fields. `im.settings` must not be null.
bool writeImaging(const ParamTarget& t, Caller& c, const Imaging& im)
{
    return c.call(t.imagingPath, paramOp(kTimg, "SetImagingSettings",
                                        "<VideoSourceToken>" + xmlEscape(t.sourceToken) + "</VideoSourceToken>" +
                                            sendBack(*im.answer.doc.root, *im.settings, nullptr) +
                                            "<ForcePersistence>false</ForcePersistence>")) != nullptr;
}

const char* const kIrCut[] = {"ON", "OFF", "AUTO"};
const char* const kOffOn[] = {"OFF", "ON"};
const char* const kWb[] = {"AUTO", "MANUAL"};

// The index of `text` in the table, which is also the value in the record: "AUTO" is 2 in kIrCut
// but 0 in kWb. An unknown or missing text gives 0, so the order of the tables is part of the
// record's format.
template <size_t N>
uint8_t modeOf(const std::string& text, const char* const (&names)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (text == names[i])
            return uint8_t(i);
    return 0;
}

int cameraSetQuery(const ParamTarget& t, const std::atomic<bool>* cancel, const BvNetQueryParamParam& p)
{
    Imaging im;
    if (!readImaging(t, cancel, im))
        return 0;
    BvNetParamCameraSet r{};
    r.size = sizeof r;
    // An answer without settings still delivers a record of zeros and counts as success.
    if (im.settings) {
        r.backLightMode = modeOf(pText(im.settings, "BacklightCompensation/Mode"), kOffOn);
        r.irCutMode = modeOf(pText(im.settings, "IrCutFilter"), kIrCut);
        r.wbMode = modeOf(pText(im.settings, "WhiteBalance/Mode"), kWb);
        r.dwdrMode = modeOf(pText(im.settings, "WideDynamicRange/Mode"), kOffOn);
    }
    if (p.itemCallback)
        p.itemCallback(&r, p.userData);
    return 1;
}

int cameraSetWrite(const ParamTarget& t, Caller& c, const std::atomic<bool>* cancel, const BvNetParamCameraSet& r)
{
    Imaging im;
    // The mode checks come before any use of the values, because they index kIrCut, kOffOn and kWb
    // below.
    if (!readImaging(t, cancel, im) || !im.settings || r.irCutMode > 2 || r.backLightMode > 1 || r.dwdrMode > 1 ||
        r.wbMode > 1)
        return 0;  // nothing read, nothing to send
    // Wide dynamic range and backlight compensation exclude each other.
    const uint8_t backlight = r.dwdrMode == 1 ? 0 : r.backLightMode;
    // Each setting is created if the camera left it out, and its Mode is put before the numeric
    // parts. Level and the gains already there stay as they are.
    childMade(*childMade(*im.settings, "BacklightCompensation", kImagingOrder), "Mode", {"Mode", "Level"})->text =
        kOffOn[backlight];
    childMade(*im.settings, "IrCutFilter", kImagingOrder)->text = kIrCut[r.irCutMode];
    childMade(*childMade(*im.settings, "WideDynamicRange", kImagingOrder), "Mode", {"Mode", "Level"})->text =
        kOffOn[r.dwdrMode];
    childMade(*childMade(*im.settings, "WhiteBalance", kImagingOrder), "Mode", {"Mode", "CrGain", "CbGain"})->text =
        kWb[r.wbMode];
    return writeImaging(t, c, im) ? 1 : 0;
}

// Ties an element's name to a record field through a member pointer, so that query and write can
// share one loop. A position in kColours is also the position in the `lo` and `hi` arrays.
struct ColourRange
{
    const char* name;
    uint8_t BvNetParamColor::*field;
};
const ColourRange kColours[] = {{"Brightness", &BvNetParamColor::brightness},
                                {"ColorSaturation", &BvNetParamColor::saturation},
                                {"Contrast", &BvNetParamColor::contrast},
                                {"Sharpness", &BvNetParamColor::sharpness}};

// The options' ranges; a missing range stays NaN.
void colourRanges(const ParamTarget& t, Caller& c, double (&lo)[4], double (&hi)[4])
{
    // NaN marks a missing range without a separate flag: a comparison with NaN is false, so the
    // test max > min fails in levelOfValue and valueOfLevel and both refuse. A failed options call
    // therefore leaves the four ranges unusable but is no error in itself.
    for (int i = 0; i < 4; ++i)
        lo[i] = hi[i] = std::nan("");
    const XmlNode* a = c.call(t.imagingPath, paramOp(kTimg, "GetOptions", "<VideoSourceToken>" + xmlEscape(t.sourceToken) +
                                                                         "</VideoSourceToken>"));
    const XmlNode* opts = a ? a->child("ImagingOptions") : nullptr;
    for (int i = 0; opts && i < 4; ++i) {
        const XmlNode* range = opts->child(kColours[i].name);
        if (range && range->child("Min") && range->child("Max")) {
            lo[i] = std::atof(pText(range, "Min").c_str());
            hi[i] = std::atof(pText(range, "Max").c_str());
        }
    }
}

int colourQuery(const ParamTarget& t, Caller& c, const std::atomic<bool>* cancel, const BvNetQueryParamParam& p)
{
    double lo[4], hi[4];
    colourRanges(t, c, lo, hi);
    Imaging im;
    if (!readImaging(t, cancel, im))
        return 0;
    BvNetParamColor r{};
    r.size = sizeof r;
    for (int i = 0; im.settings && i < 4; ++i) {
        const XmlNode* v = im.settings->child(kColours[i].name);
        int level = 0;
        // The camera's value becomes a level from 0 to 100 within its own range: 64 in a range of
        // 0 to 255 is 25. Without a value or a usable range the field stays 0.
        if (v && levelOfValue(std::atof(v->value().c_str()), lo[i], hi[i], level))
            r.*(kColours[i].field) = uint8_t(level);
    }
    if (p.itemCallback)
        p.itemCallback(&r, p.userData);
    return 1;
}

int colourWrite(const ParamTarget& t, Caller& c, const std::atomic<bool>* cancel, const BvNetParamColor& r)
{
    double lo[4], hi[4];
    colourRanges(t, c, lo, hi);
    Imaging im;
    if (!readImaging(t, cancel, im) || !im.settings)
        return 0;
    for (int i = 0; i < 4; ++i) {
        double value = 0;
        // A value without a usable range is left as the camera has it.
        if (!valueOfLevel(r.*(kColours[i].field), lo[i], hi[i], value))
            continue;
        char text[32];
        // %g writes a whole value without decimals, 64 and not 64.000000.
        std::snprintf(text, sizeof text, "%g", value);
        childMade(*im.settings, kColours[i].name, kImagingOrder)->text = text;
    }
    return writeImaging(t, c, im) ? 1 : 0;
}

// ---- 573 write

void setOrAddAttr(XmlNode& n, const char* name, const std::string& value)
{
    // Only an attribute without a namespace is matched; a qualified one of the same name is a
    // different attribute and stays. A missing one is added, unlike in setAttr.
    for (XmlAttr& a : n.attrs)
        if (a.name == name && a.ns().empty()) {
            a.value = value;
            return;
        }
    XmlAttr a;
    a.name = name;
    a.value = value;
    n.attrs.push_back(std::move(a));
}

// These two lists give childMade the place of a new part inside an OSD and inside its text.
const std::vector<const char*> kOsdOrder = {"VideoSourceConfigurationToken", "Type", "Position", "TextString",
                                            "Image", "Extension"};
const std::vector<const char*> kOsdTextOrder = {"IsPersistentText", "Type",      "DateFormat",      "TimeFormat",
                                                "FontSize",         "FontColor", "BackgroundColor", "PlainText",
                                                "Extension"};

// The camera's own OSD with its position moved: a custom position's Pos on the grid.
void moveOsd(XmlNode& osd, int gx, int gy)
{
    // The type is set to Custom as well, because a camera's OSD may have been at a named corner.
    // Grid point 352, 144 becomes x=0, y=0.5.
    float x = 0, y = 0;
    onvifOfGrid(gx, gy, x, y);
    char text[32];
    XmlNode* pos = childMade(osd, "Position", kOsdOrder);
    childMade(*pos, "Type", {"Type", "Pos", "Extension"})->text = "Custom";
    XmlNode* p = childMade(*pos, "Pos", {"Type", "Pos", "Extension"});
    std::snprintf(text, sizeof text, "%g", double(x));
    setOrAddAttr(*p, "x", text);
    std::snprintf(text, sizeof text, "%g", double(y));
    setOrAddAttr(*p, "y", text);
}

int osdWrite(const ParamTarget& t, Caller& c, const BvNetParamLiveOsd& r)
{
    const std::string path = t.mediaPath.empty() ? t.media2Path : t.mediaPath;
    const std::string nsUri = mediaNs(t, false);
    const char* ns = nsUri.c_str();
    SoapAnswer* got = c.answer(path, paramOp(ns, "GetOSDs", "<ConfigurationToken>" + xmlEscape(t.sourceConfigToken) +
                                                               "</ConfigurationToken>"));
    if (!got || !got->body)
        return 0;
    // The first OSD of each kind is the one changed or deleted; further ones of that kind stay
    // untouched.
    XmlNode* timeOsd = nullptr;
    XmlNode* nameOsd = nullptr;
    for (const XmlNode* o : got->body->childrenNamed("OSDs")) {
        if (!timeOsd && pText(o, "TextString/Type") == "DateAndTime")
            timeOsd = const_cast<XmlNode*>(o);
        if (!nameOsd && isChannelName(o))
            nameOsd = const_cast<XmlNode*>(o);
    }
    // The same range as a random draw, from the clock and a count: the C library's generator is
    // shared by the whole process and not safe across the exchanges' threads, and two OSDs made
    // in one write must not draw the same token.
    static std::atomic<unsigned> seq {0};
    // The tokens run from osdtoken_300 to osdtoken_11299.
    auto newToken = [] { return "osdtoken_" + std::to_string(300 + (unsigned(std::time(nullptr)) + seq++) % 11000); };
    // Takes apart the byte that osdQuery builds. An index above 3 has no entry in the table and
    // falls back to the first format.
    const int dateMode = (r.modes >> 4) & 0x0F;
    const std::string df = dateMode < 4 ? kDateModes[dateMode] : kDateModes[0];
    const std::string tf = (r.modes & 0x0F) == 1 ? "hh:mm:ss tt" : "HH:mm:ss";
    // An OSD the camera has is sent back as it gave it, with only our fields changed, so that its
    // colours, persistence and extensions stay; a new one has only ours.
    if (r.showDateTime == 1) {
        std::string osd;
        if (timeOsd) {
            XmlNode* ts = childMade(*timeOsd, "TextString", kOsdOrder);
            childMade(*ts, "DateFormat", kOsdTextOrder)->text = df;
            childMade(*ts, "TimeFormat", kOsdTextOrder)->text = tf;
            childMade(*ts, "FontSize", kOsdTextOrder)->text = "32";
            moveOsd(*timeOsd, r.dateTimePosX, r.dateTimePosY);
            osd = sendBack(*got->doc.root, *timeOsd, "OSD");
        } else {
            osd = osdXml(newToken(), t.sourceConfigToken, r.dateTimePosX, r.dateTimePosY,
                         tt("TextString", tt("Type", "DateAndTime") + tt("DateFormat", df) + tt("TimeFormat", tf) +
                                              tt("FontSize", "32")));
        }
        // The date and time OSD is settled before the channel name is touched. A failure here
        // leaves the name as it was, while a failure with the name leaves the date already
        // changed.
        if (!c.call(path, paramOp(ns, timeOsd ? "SetOSD" : "CreateOSD", osd)))
            return 0;
    } else if (timeOsd) {
        // Switching an OSD off means deleting it, since the record keeps no hidden state. If the
        // camera has none, there is nothing to do and the write goes on.
        if (!c.call(path, paramOp(ns, "DeleteOSD", "<OSDToken>" + xmlEscape(timeOsd->attr("token")) + "</OSDToken>")))
            return 0;
    }
    const std::string name = fieldText(r.chnName, sizeof r.chnName);
    if (r.showChnName == 1) {
        std::string osd;
        if (nameOsd) {
            // Its font size is the camera's.
            childMade(*childMade(*nameOsd, "TextString", kOsdOrder), "PlainText", kOsdTextOrder)->text = name;
            moveOsd(*nameOsd, r.chnNamePosX, r.chnNamePosY);
            osd = sendBack(*got->doc.root, *nameOsd, "OSD");
        } else {
            // The name is escaped here because osdXml takes ready XML. In the branch above it went
            // into a node as raw text, which writeNs escapes; escaping it there too would show the
            // entities on screen.
            osd = osdXml(newToken(), t.sourceConfigToken, r.chnNamePosX, r.chnNamePosY,
                         tt("TextString", tt("Type", "Plain") + tt("FontSize", "32") + tt("PlainText", xmlEscape(name))));
        }
        return c.call(path, paramOp(ns, nameOsd ? "SetOSD" : "CreateOSD", osd)) ? 1 : 0;
    }
    if (nameOsd)
        return c.call(path, paramOp(ns, "DeleteOSD", "<OSDToken>" + xmlEscape(nameOsd->attr("token")) + "</OSDToken>"))
                   ? 1
                   : 0;
    // No name wanted and none present: that counts as success.
    return 1;
}

// ---- 516

uint8_t reversedBits(uint8_t b)
{
    // The record and the camera's bitmap count the cells of a byte from opposite ends, so 0x01
    // becomes 0x80 and 0x06 becomes 0x60. The function is its own inverse and serves both
    // directions.
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1u << i))
            r = uint8_t(r | (0x80u >> i));
    return r;
}

bool typeIs(const XmlNode* n, const char* local)
{
    // The prefix is the camera's choice, so "tt:CellMotionDetector" and plain "CellMotionDetector"
    // both match; a missing attribute does not.
    const std::string type = n ? n->attr("Type") : std::string();
    const size_t colon = type.find(':');
    return (colon == std::string::npos ? type : type.substr(colon + 1)) == local;
}

// Both pointers lead into the answers beside them, so the struct has to stay in place for as long
// as they are used.
struct Analytics
{
    SoapAnswer rules, modules;
    XmlNode* rule = nullptr;    // the cell-motion rule
    XmlNode* module = nullptr;  // the cell-motion module
};

bool readAnalytics(const ParamTarget& t, const std::atomic<bool>* cancel, Analytics& out)
{
    if (t.analyticsPath.empty())
        return false;
    SoapClient soap(t.host, t.port, t.user, t.password, cancel);
    soap.setClock(t.clock);
    soap.timeouts.connectMs = soap.timeouts.sendMs = soap.timeouts.receiveMs = 20000;
    const std::string token = "<ConfigurationToken>" + xmlEscape(t.analyticsToken) + "</ConfigurationToken>";
    // The active cells sit in the rule, while the sensitivity and the grid's size sit in the
    // module, so both answers are needed. A camera that has one but not the other counts as having
    // no cell motion.
    if (soap.call(t.analyticsPath, paramOp(kTan, "GetRules", token), true, out.rules) != SoapResult::Ok ||
        !out.rules.body ||
        soap.call(t.analyticsPath, paramOp(kTan, "GetAnalyticsModules", token), true, out.modules) != SoapResult::Ok ||
        !out.modules.body)
        return false;
    for (const XmlNode* r : out.rules.body->childrenNamed("Rule"))
        if (!out.rule && typeIs(r, "CellMotionDetector"))
            out.rule = const_cast<XmlNode*>(r);
    for (const XmlNode* m : out.modules.body->childrenNamed("AnalyticsModule"))
        if (!out.module && typeIs(m, "CellMotionEngine"))
            out.module = const_cast<XmlNode*>(m);
    return out.rule && out.module;
}

XmlNode* simpleItem(XmlNode* config, const char* name)
{
    XmlNode* params = config ? const_cast<XmlNode*>(config->child("Parameters")) : nullptr;
    if (!params)
        return nullptr;
    // The name only has to contain `name`, so an item with something added before or after it is
    // found too; the first match wins. A null config or missing Parameters gives null.
    for (auto& c : params->children)
        if (c->name == "SimpleItem" && c->attr("Name").find(name) != std::string::npos)
            return c.get();
    return nullptr;
}

void setAttr(XmlNode* n, const char* name, const std::string& value)
{
    // Changes an attribute that is already there; when it is missing, nothing is added.
    for (XmlAttr& a : n->attrs)
        if (a.name == name && a.ns().empty()) {
            a.value = value;
            return;
        }
}

void cellLayout(XmlNode* module, int& cols, int& rows)
{
    // Zeroes stand for a module without a layout. motionWrite refuses a record with such a grid.
    cols = rows = 0;
    const XmlNode* params = module ? module->child("Parameters") : nullptr;
    if (!params)
        return;
    for (const XmlNode* e : params->childrenNamed("ElementItem"))
        if (const XmlNode* l = e->child("CellLayout")) {
            cols = std::atoi(l->attr("Columns", "0").c_str());
            rows = std::atoi(l->attr("Rows", "0").c_str());
        }
}

int motionQuery(const ParamTarget& t, const std::atomic<bool>* cancel, BvNetQueryParamParamEx& p)
{
    Analytics a;
    if (!readAnalytics(t, cancel, a))
        return 0;
    BvNetParamMotion r{};
    r.size = sizeof r;
    uint8_t cells[256] = {};
    if (XmlNode* item = simpleItem(a.rule, "ActiveCells")) {
        // The cells arrive as base64 over a run-length packing, so they are decoded in two steps.
        // `cells` starts as zeros, so a packing that ends early leaves the remaining cells off,
        // and unpackBits stores no more than the array holds.
        const std::string packed = base64Decode(item->attr("Value"), 255);
        unpackBits(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(), cells, sizeof cells);
    }
    for (size_t i = 0; i < sizeof r.blockRegion; ++i)
        r.blockRegion[i] = reversedBits(cells[i]);
    int cols = 0, rows = 0;
    cellLayout(a.module, cols, rows);
    // The record has one byte for each dimension; a larger grid is reported as 255 instead of
    // wrapping round.
    r.mbCol = uint8_t(std::clamp(cols, 0, 255));
    r.mbRow = uint8_t(std::clamp(rows, 0, 255));
    if (XmlNode* item = simpleItem(a.module, "Sensitivity"))
        r.sensitivity = uint8_t(levelOfSensitivity(std::atoi(item->attr("Value").c_str())));
    r.chnSwitch = 1;
    if (p.itemBuffer)
        std::memcpy(p.itemBuffer, &r, std::min<size_t>(p.itemSize, sizeof r));
    return 1;
}

int motionWrite(const ParamTarget& t, Caller& c, const std::atomic<bool>* cancel, const BvNetParamMotion& r)
{
    // The grid decides how many bytes are sent: 22 columns by 18 rows are 396 cells, which round
    // up to 50 bytes.
    const size_t cells = size_t(r.mbCol) * r.mbRow;
    // No grid, or one larger than the record holds, would wipe or garble the camera's cells.
    if (cells == 0 || (cells + 7) / 8 > sizeof r.blockRegion)
        return 0;
    Analytics a;
    if (!readAnalytics(t, cancel, a))
        return 0;
    XmlNode* active = simpleItem(a.rule, "ActiveCells");
    XmlNode* sens = simpleItem(a.module, "Sensitivity");
    // Without them the rule and module would go back unchanged and the grid be reported written.
    if (!active || !sens)
        return 0;
    uint8_t bitmap[200] = {};
    for (size_t i = 0; i < sizeof bitmap; ++i)
        bitmap[i] = reversedBits(r.blockRegion[i]);
    // The grid's own bytes: a byte beyond the last cell would be a row the camera does not have.
    const std::vector<uint8_t> packed = packBits(bitmap, (cells + 7) / 8);
    // The bytes are packed and then encoded, the reverse of the two steps in motionQuery.
    setAttr(active, "Value", base64Encode(std::string(packed.begin(), packed.end())));
    const std::string token = "<ConfigurationToken>" + xmlEscape(t.analyticsToken) + "</ConfigurationToken>";
    // The rule with the cells goes first. If the module is refused after that, the result is 0 but
    // the new cells are already in force.
    if (!c.call(t.analyticsPath,
                paramOp(kTan, "ModifyRules", token + sendBack(*a.rules.doc.root, *a.rule, "Rule"))))
        return 0;
    setAttr(sens, "Value", std::to_string(sensitivityOfLevel(r.sensitivity)));
    return c.call(t.analyticsPath, paramOp(kTan, "ModifyAnalyticsModules",
                                          token + sendBack(*a.modules.doc.root, *a.module, "AnalyticsModule")))
               ? 1
               : 0;
}

}  // namespace

// ---- 570 and 571

const int kStreamBitrates[30] = {32,   48,   64,   80,   96,   128,  160,  192,  224,  256,
                                 320,  384,  448,  512,  640,  768,  896,  1024, 1280, 1536,
                                 1792, 2048, 4096, 5120, 6144, 8192, 10240, 12288, 3072, 16384};

namespace {

// The position is the number used in profileLevel, so the order must stay.
const char* const kH264Profiles[] = {"Baseline", "Main", "Extended", "High"};

// The position in the table is the bit number in a resolution's bitrateRange: 64 is 2 and 2048 is
// 21. A rate that is not in the table gives 0.
int bitrateIndex(int kbits)
{
    for (int i = 0; i < 30; ++i)
        if (kStreamBitrates[i] == kbits)
            return i;
    return 0;
}

// Unlike bitrateIndex this reports an unknown name as -1, so that a profile the record cannot
// express is left out and not taken for Baseline.
int h264ProfileIndex(const std::string& name)
{
    for (int i = 0; i < 4; ++i)
        if (name == kH264Profiles[i])
            return i;
    return -1;
}

}  // namespace

void readStreamEncoding(const XmlNode* options, const XmlNode* encoder, BvNetParamStreamEncoding& r)
{
    // The record is reset first, so nothing of an earlier stream remains. Either node may be null,
    // and then the fields that depend on it stay zero.
    r = BvNetParamStreamEncoding{};
    r.size = sizeof r;
    int count = 0;
    const XmlNode* h264 = options ? options->child("H264") : nullptr;
    if (h264) {
        const std::vector<const XmlNode*> sizes = h264->childrenNamed("ResolutionsAvailable");
        // The count has to fit the byte `num`. It may be larger than 8, although only the first
        // eight resolutions are stored.
        count = int(std::min<size_t>(sizes.size(), 255));
        const XmlNode* fps = h264->child("FrameRateRange");
        const XmlNode* rates = options->path("Extension/H264/BitrateRange");
        uint32_t bits = 0;
        if (rates) {
            // One bit is set for each table entry between the two ends: 64 to 2048 covers the bits
            // 2 to 21, which is 0x3FFFFC. If the lower end comes after the upper one in the table,
            // the mask stays 0.
            const int j = bitrateIndex(pInt(rates, "Min")), k = bitrateIndex(pInt(rates, "Max"));
            for (int i = j; i <= k && j <= k; ++i)
                bits |= 1u << i;
        }
        for (int i = 0; i < std::min(count, 8); ++i) {
            BvNetResolutionRateRange& e = r.resolutions[i];
            e.width = uint16_t(pInt(sizes[size_t(i)], "Width"));
            e.height = uint16_t(pInt(sizes[size_t(i)], "Height"));
            // The camera gives one range for the codec as a whole, so the resolutions all get the
            // same frame rates and the same mask.
            if (fps) {
                e.frameRateMin = uint8_t(pInt(fps, "Min"));
                e.frameRateMax = uint8_t(pInt(fps, "Max"));
            }
            e.bitrateRange = bits;
        }
        // The upper four bits collect the supported profiles and the lower ones later take the
        // current one. Baseline, Main and High supported give 0xB0, and with High in use the byte
        // ends as 0xB3.
        for (const XmlNode* p : h264->childrenNamed("H264ProfilesSupported")) {
            const int k = h264ProfileIndex(p->value());
            if (k >= 0)
                r.profileLevel = uint8_t(r.profileLevel | (1u << (k + 4)));
        }
    }
    if (!encoder)
        return;
    r.bitRateMode = 1;
    r.bitrateType = 1;
    r.usedEncType = 1;
    r.num = uint8_t(count);
    // Quality may be a fraction and is held to 0 to 255 before the cast, which then cuts it: 4.7
    // becomes 4.
    r.videoQuality = uint8_t(std::max(0.0, std::min(255.0, std::atof(pText(encoder, "Quality").c_str()))));
    if (const XmlNode* rc = encoder->child("RateControl")) {
        r.fps = uint8_t(pInt(rc, "FrameRateLimit"));
        r.customBitrate = uint16_t(pInt(rc, "BitrateLimit"));
    }
    if (const XmlNode* h = encoder->child("H264")) {
        r.iFrameInterval = uint8_t(pInt(h, "GovLength"));
        const int k = h264ProfileIndex(pText(h, "H264Profile"));
        if (k >= 0)
            r.profileLevel = uint8_t(r.profileLevel | k);
    }
    if (encoder->child("Resolution")) {
        // The index points at the stored resolution equal to the current one. If the current one
        // is not among the first eight, the index stays 0.
        const int w = pInt(encoder, "Resolution/Width"), h = pInt(encoder, "Resolution/Height");
        for (int i = 0; i < std::min(count, 8); ++i)
            if (r.resolutions[i].width == w && r.resolutions[i].height == h) {
                r.resolutionIndex = uint8_t(i);
                break;
            }
    }
}

bool applyStreamEncoding(XmlNode& cfg, const BvNetParamStreamEncoding& r, bool main)
{
    // The index is checked against the array's eight places and, when the record gives a count,
    // against that too. These checks and the one for an empty size come before any edit, so false
    // means that `cfg` is unchanged.
    if (r.resolutionIndex >= 8 || (r.num && r.resolutionIndex >= r.num))
        return false;
    const BvNetResolutionRateRange& e = r.resolutions[r.resolutionIndex];
    if (!e.width || !e.height)
        return false;
    static const std::vector<const char*> order = {"Name",       "UseCount", "Encoding", "Resolution",
                                                   "Quality",    "RateControl", "MPEG4", "H264",
                                                   "Multicast", "SessionTimeout"};
    // Encoding, GOP length and profile are written for the main stream only; another stream keeps
    // the camera's values for them.
    if (main)
        childMade(cfg, "Encoding", order)->text = "H264";
    XmlNode* res = childMade(cfg, "Resolution", order);
    childMade(*res, "Width", {"Width", "Height"})->text = std::to_string(e.width);
    childMade(*res, "Height", {"Width", "Height"})->text = std::to_string(e.height);
    childMade(cfg, "Quality", order)->text = std::to_string(r.videoQuality);
    static const std::vector<const char*> rateOrder = {"FrameRateLimit", "EncodingInterval", "BitrateLimit"};
    XmlNode* rc = childMade(cfg, "RateControl", order);
    childMade(*rc, "FrameRateLimit", rateOrder)->text = std::to_string(r.fps);
    // EncodingInterval is not in the record. If the camera sent it, it stays, and the order list
    // keeps the new parts on the right side of it.
    childMade(*rc, "BitrateLimit", rateOrder)->text = std::to_string(r.customBitrate);
    if (main) {
        XmlNode* h = childMade(cfg, "H264", order);
        childMade(*h, "GovLength", {"GovLength", "H264Profile"})->text = std::to_string(r.iFrameInterval);
        // The mask removes the bits for the supported profiles: 0xB3 & 3 is 3, High. It also keeps
        // the index within the four names.
        childMade(*h, "H264Profile", {"GovLength", "H264Profile"})->text = kH264Profiles[r.profileLevel & 3];
    }
    return true;
}

namespace {

int streamQuery(const ParamTarget& t, const BvNetQueryParamParam& p, const std::atomic<bool>* cancel, int which)
{
    // `which` is 0 for the main stream and 1 for the second one. The second stream is not offered
    // here for a camera with the newer media service.
    if (t.mediaPath.empty() || (which == 1 && t.media2) || t.streamProfiles[which].empty())
        return 0;
    Caller c(t, cancel);
    const XmlNode* opts =
        c.call(t.mediaPath, paramOp(ns::kMedia, "GetVideoEncoderConfigurationOptions",
                                    "<ConfigurationToken>" + xmlEscape(t.streamEncoders[which]) +
                                        "</ConfigurationToken><ProfileToken>" + xmlEscape(t.streamProfiles[which]) +
                                        "</ProfileToken>"));
    if (!opts)
        return 0;
    const XmlNode* profiles = c.call(t.mediaPath, paramOp(ns::kMedia, "GetProfiles"));
    const std::vector<const XmlNode*> list =
        profiles ? profiles->childrenNamed("Profiles") : std::vector<const XmlNode*>();
    // The profile is picked by its position in the camera's list, so the list has to be longer
    // than `which`.
    if (list.size() <= size_t(which))
        return 0;
    BvNetParamStreamEncoding r{};
    // The profile may lack an encoder configuration; the record then holds only what the camera
    // can do.
    readStreamEncoding(opts->child("Options"), list[size_t(which)]->child("VideoEncoderConfiguration"), r);
    if (p.itemCallback)
        p.itemCallback(&r, p.userData);
    return 1;
}

int streamWrite(const ParamTarget& t, Caller& c, const BvNetParamStreamEncoding& r, int which)
{
    if (t.mediaPath.empty() || t.streamEncoders[which].empty())
        return 0;
    // Through the caller's frame: its 20 s time-outs, and a stop ends the read too.
    SoapAnswer* got = c.answer(t.mediaPath, paramOp(ns::kMedia, "GetVideoEncoderConfiguration",
                                                   "<ConfigurationToken>" + xmlEscape(t.streamEncoders[which]) +
                                                       "</ConfigurationToken>"));
    if (!got || !got->body)
        return 0;
    SoapAnswer& a = *got;
    XmlNode* cfg = const_cast<XmlNode*>(a.body->child("Configuration"));
    std::string configuration;
    if (cfg) {
        if (!applyStreamEncoding(*cfg, r, which == 0))
            return 0;  // a resolution the record does not hold: nothing is sent
        // The whole configuration goes back, including the multicast and time-out parts the record
        // does not know.
        configuration = sendBack(*a.doc.root, *cfg, "Configuration");
    } else if (which == 0) {
        return 0;
    }
    return c.call(t.mediaPath, paramOp(ns::kMedia, "SetVideoEncoderConfiguration",
                                      configuration + "<ForcePersistence>true</ForcePersistence>"))
               ? 1
               : 0;
}

}  // namespace

// Packs bytes in the PackBits manner. The bytes 00 00 00 05 06 become FE 00 for the run of three,
// then 01 05 06 for the two literals. unpackBits reverses it.
std::vector<uint8_t> packBits(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < size) {
        // A run of two or more equal bytes is a run packet; anything else a literal.
        size_t run = 1;
        // A run ends at 128 bytes, because its header 1 - run has to fit a signed byte: 128 gives
        // -127. A longer run goes on in the next packet.
        while (i + run < size && run < 128 && data[i + run] == data[i])
            ++run;
        if (run >= 2) {
            out.push_back(uint8_t(int8_t(1 - int(run))));
            out.push_back(data[i]);
            i += run;
            continue;
        }
        size_t start = i, n = 0;
        // A literal stops just before two equal bytes, so that they can start a run. It holds one
        // byte at least, since the run test above has already found the next byte different or
        // absent, so the header n - 1 cannot go below 0.
        while (i < size && n < 128 && !(i + 1 < size && data[i + 1] == data[i])) {
            ++i;
            ++n;
        }
        out.push_back(uint8_t(n - 1));
        out.insert(out.end(), data + start, data + start + n);
    }
    return out;
}

// Returns the number of bytes the packing stands for, which may exceed `capacity`; what does not
// fit is counted but not stored. With a null `out` the function only measures. Input that ends
// inside a packet simply ends the output there.
size_t unpackBits(const uint8_t* data, size_t size, uint8_t* out, size_t capacity)
{
    size_t produced = 0, i = 0;
    while (i < size) {
        // The header is signed: 0 and above means n + 1 literal bytes follow, below 0 means the
        // next byte is repeated 1 - n times. So 0xFE, which is -2, gives three copies.
        const int n = int8_t(data[i++]);
        if (n >= 0) {
            for (int k = 0; k <= n && i < size; ++k, ++i) {
                if (out && produced < capacity)
                    out[produced] = data[i];
                ++produced;
            }
        } else {
            if (i >= size)
                break;
            const uint8_t b = data[i++];
            for (int k = 0; k < 1 - n; ++k) {
                if (out && produced < capacity)
                    out[produced] = b;
                ++produced;
            }
        }
    }
    return produced;
}

std::string base64Decode(const std::string& text, size_t maxBytes)
{
    std::string out;
    unsigned acc = 0;
    int bits = 0;
    for (char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z')
            v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z')
            v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9')
            v = ch - '0' + 52;
        else if (ch == '+')
            v = 62;
        else if (ch == '/')
            v = 63;
        else
            continue;  // padding and white space
        // Six bits enter at a time and a byte leaves as soon as eight are there. "QUI=" gives 65
        // and 66, "AB"; the two bits left over are dropped. Old bits shifted out at the top do no
        // harm, because the accumulator is unsigned and just the newest ones are read.
        acc = (acc << 6) | unsigned(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // The output is cut at maxBytes, so a long text from the camera cannot grow the string
            // further.
            if (out.size() >= maxBytes)
                break;
            out += char((acc >> bits) & 0xFF);
        }
    }
    return out;
}

// Level 0 is the most sensitive and level 7 the least, so the camera's value falls as the level
// rises. A level outside 0 to 7 gives 0.
int sensitivityOfLevel(int level)
{
    static const int sent[] = {100, 87, 75, 62, 50, 37, 25, 12};
    return level >= 0 && level < 8 ? sent[level] : 0;
}

// Picks the level whose value lies nearest: 80 is 7 away from 87 and 5 away from 75, so the level
// is 2. On a tie the lower level stays, as the comparison is strict. The eight values of the table
// come back as their own levels.
int levelOfSensitivity(int value)
{
    int best = 0;
    for (int l = 1; l < 8; ++l)
        if (std::abs(sensitivityOfLevel(l) - value) < std::abs(sensitivityOfLevel(best) - value))
            best = l;
    return best;
}

bool levelOfValue(double value, double min, double max, int& level)
{
    // Written as a negation so that a NaN limit fails it too, as does an empty range, which would
    // divide by zero. `level` is then left as it was. A value outside the range is held to 0 or
    // 100.
    if (!(max > min) || std::isnan(value))
        return false;
    level = int(std::lround(std::clamp((value - min) * 100.0 / (max - min), 0.0, 100.0)));
    return true;
}

bool valueOfLevel(int level, double min, double max, double& value)
{
    if (!(max > min))
        return false;
    // Level 25 in a range of 0 to 255 is 63.75, rounded to 64, and levelOfValue turns 64 back into
    // 25. A level outside 0 to 100 is held to that range first.
    const double v = min + std::clamp(level, 0, 100) * (max - min) / 100.0;
    // Whole steps where the range is whole, as cameras with integer ranges expect.
    value = (std::floor(min) == min && std::floor(max) == max) ? std::round(v) : v;
    return true;
}

bool addressBytes(const std::string& text, uint8_t out[4])
{
    unsigned v[4];
    char tail = 0;
    if (std::sscanf(text.c_str(), "%3u.%3u.%3u.%3u%c", &v[0], &v[1], &v[2], &v[3], &tail) != 4)
        return false;
    for (unsigned x : v)
        if (x > 255)
            return false;
    // %u skips blanks and takes a sign, so "1. 2.3.4" would have passed the scan; this loop
    // refuses it.
    for (char ch : text)
        if (!(std::isdigit(static_cast<unsigned char>(ch)) || ch == '.'))
            return false;
    // The result is written only after the checks, so a refused text leaves `out` as it was.
    // networkQuery depends on that.
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(v[i]);
    return true;
}

std::string addressText(const uint8_t in[4])
{
    char t[20];
    std::snprintf(t, sizeof t, "%u.%u.%u.%u", in[0], in[1], in[2], in[3]);
    return t;
}

int prefixOfMask(const uint8_t mask[4])
{
    int n = 0;
    for (int i = 0; i < 4 && mask[i]; ++i)
        for (int b = 7; b >= 0; --b)
            n += (mask[i] >> b) & 1;
    return n;
}

void maskOfPrefix(int prefix, uint8_t out[4])
{
    for (int i = 0; i < 4; ++i) {
        // The share of the prefix that falls into this byte, from 0 to 8. A prefix of 20 gives 8,
        // 8, 4 and 0, which is 255.255.240.0.
        const int bits = std::clamp(prefix - 8 * i, 0, 8);
        out[i] = uint8_t(bits ? (0xFF << (8 - bits)) & 0xFF : 0);
    }
}

long long durationMs(const std::string& text)
{
    // P[nY][nM][nD][T[nH][nM][n[.f]S]]
    const char* s = text.c_str();
    while (*s == ' ')
        ++s;
    if (*s != 'P')
        return -1;
    ++s;
    bool time = false;
    double ms = 0;
    bool any = false;
    while (*s) {
        // After the T an M means minutes and before it months: "PT1M30S" is 90000 ms, while "P1M"
        // is 30 days.
        if (*s == 'T') {
            time = true;
            ++s;
            continue;
        }
        char* end = nullptr;
        const double v = std::strtod(s, &end);
        // A number needs a unit after it and may be neither negative nor above a thousand million,
        // which keeps the sum within the range of the result. Any such text gives -1, not a
        // partial sum.
        if (end == s || !*end || v < 0 || v > 1e9)
            return -1;
        const char unit = *end;
        s = end + 1;
        any = true;
        // A year counts as 360 days and a month as 30, because a duration alone does not say which
        // calendar months it covers.
        if (!time && unit == 'Y')
            ms += v * 360 * 86400000.0;
        else if (!time && unit == 'M')
            ms += v * 30 * 86400000.0;
        else if (!time && unit == 'D')
            ms += v * 86400000.0;
        else if (time && unit == 'H')
            ms += v * 3600000.0;
        else if (time && unit == 'M')
            ms += v * 60000.0;
        else if (time && unit == 'S')
            ms += v * 1000.0;
        else
            return -1;
    }
    // "P" or "PT" without a number is no duration and gives -1, which differs from a real zero
    // such as "PT0S".
    return any ? (long long)(std::llround(ms)) : -1;
}

void gridOfOnvif(double x, double y, int& gx, int& gy)
{
    // Rounded, not truncated: a position written and read back stays where it was.
    gx = int(std::lround(704.0 * (x + 1) * 0.5));
    // The camera's y axis points up and the grid's down, hence 1 - y: x=-1, y=1 is the grid's 0,
    // 0, and x=0.5, y=0.5 is 528, 144.
    gy = int(std::lround(576.0 * (1 - y) * 0.5));
}

void onvifOfGrid(int gx, int gy, float& x, float& y)
{
    const int hw = 704 / 2, hh = 576 / 2;
    // The casts come before the division; as integers the quotient would be 0 nearly everywhere.
    // Grid column 1 gives about -0.997159, which gridOfOnvif rounds back to 1 even after %g has
    // cut it to six digits.
    x = float(gx - hw) / float(hw);
    y = -(float(gy - hh) / float(hh));
}

bool localToUtc(const std::string& eastZoneText, int y, int mo, int d, int h, int mi, int s, std::time_t& utc)
{
    const std::string eastZone = readableZone(eastZoneText);
    if (eastZone.empty())
        return false;
    try {
        namespace lt = boost::local_time;
        namespace gr = boost::gregorian;
        const lt::time_zone_ptr tz(new lt::posix_time_zone(eastZone));
        // Checked by hand because time_duration accepts 25 hours and would carry them into the
        // next day.
        if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
            return false;
        // These types throw on a year, month or day outside their range, including a day the month
        // does not have; the catch below turns that into false.
        const gr::date day{gr::greg_year(uint16_t(y)), gr::greg_month(uint16_t(mo)), gr::greg_day(uint16_t(d))};
        // With this option a local time that is skipped when the clocks go forward, or that occurs
        // twice when they go back, comes out as not-a-date-time instead of an exception, and is
        // refused.
        const lt::local_date_time l(day, boost::posix_time::time_duration(h, mi, s), tz,
                                    lt::local_date_time::NOT_DATE_TIME_ON_ERROR);
        if (l.is_not_a_date_time())
            return false;
        const boost::posix_time::ptime u = l.utc_time();
        const boost::posix_time::ptime epoch(gr::date(1970, 1, 1));
        // Seconds since 1970 are counted by subtraction from a fixed epoch, so the zone of this
        // machine plays no part.
        utc = std::time_t((u - epoch).total_seconds());
        return true;
    } catch (...) {
        return false;
    }
}

// These codes deliver the record through the callbacks in `p`; those in queryParamEx copy it into
// the caller's buffers. A code that belongs to the other function gives 0, as an unknown one does.
int queryParam(const ParamTarget& t, const BvNetQueryParamParam& p, const std::atomic<bool>* cancel)
{
    // One Caller per request: its answers are freed on return, after the handler has copied what
    // it needs into its record.
    Caller c(t, cancel);
    switch (p.code) {
    case BvNetParamCodeDeviceInfo: return deviceInfo(t, c, p);
    case BvNetParamCodeLiveOsd: return osdQuery(t, c, p);
    case BvNetParamCodeFirmwareStart: return firmwareStart(t, c, p);
    case BvNetParamCodeCameraSet: return cameraSetQuery(t, cancel, p);
    case BvNetParamCodeColor: return colourQuery(t, c, cancel, p);
    case BvNetParamCodeMainStream: return streamQuery(t, p, cancel, 0);
    case BvNetParamCodeSubStream: return streamQuery(t, p, cancel, 1);
    default: return 0;
    }
}

int queryParamEx(const ParamTarget& t, BvNetQueryParamParamEx& p, const std::atomic<bool>* cancel)
{
    Caller c(t, cancel);
    switch (p.code) {
    case BvNetParamCodeNetwork: return networkQuery(t, c, p);
    case BvNetParamCodeDateTime: return dateTimeQuery(t, c, p);
    case BvNetParamCodeUser: return userQuery(t, c, p);
    case BvNetParamCodeMotion: return motionQuery(t, cancel, p);
    default: return 0;
    }
}

// The code alone decides how `head` or `items` is read, so the caller must pass the record type
// that belongs to it. A null pointer gives 0 without a call to the camera.
int setParam(const ParamTarget& t, const BvNetSetParamParam& p, const std::atomic<bool>* cancel)
{
    Caller c(t, cancel);
    switch (p.code) {
    case BvNetParamCodeNetwork:
        return p.head ? networkWrite(t, c, *static_cast<const BvNetParamNetwork*>(p.head)) : 0;
    case BvNetParamCodeDateTime:
        // A single item, if given, is the full zone text, for zones whose rules are longer than
        // the record's own field. Without it dateTimeWrite falls back to that field.
        return p.head ? dateTimeWrite(t, c, *static_cast<const BvNetParamDateTime*>(p.head),
                                      p.items && p.itemCount == 1 ? static_cast<const char*>(p.items) : nullptr)
                      : 0;
    case BvNetParamCodeLiveOsd:
        return p.items ? osdWrite(t, c, *static_cast<const BvNetParamLiveOsd*>(p.items)) : 0;
    case BvNetParamCodeUser: return userWrite(t, c, p);
    case BvNetParamCodeCameraSet:
        return p.items ? cameraSetWrite(t, c, cancel, *static_cast<const BvNetParamCameraSet*>(p.items)) : 0;
    case BvNetParamCodeColor:
        return p.items ? colourWrite(t, c, cancel, *static_cast<const BvNetParamColor*>(p.items)) : 0;
    case BvNetParamCodeMotion:
        return p.items ? motionWrite(t, c, cancel, *static_cast<const BvNetParamMotion*>(p.items)) : 0;
    case BvNetParamCodeMainStream:
    case BvNetParamCodeSubStream:
        return p.items ? streamWrite(t, c, *static_cast<const BvNetParamStreamEncoding*>(p.items),
                                     p.code == BvNetParamCodeMainStream ? 0 : 1)
                       : 0;
    // Success means that the camera accepted the reboot, not that it has come back.
    case BvNetParamCodeReboot: return rebootLine(c.call(t.devicePath, paramOp(kTds, "SystemReboot"))) ? 1 : 0;
    case BvNetParamCodeFactoryDefault:
        return c.call(t.devicePath, paramOp(kTds, "SetSystemFactoryDefault", "<FactoryDefault>Soft</FactoryDefault>")) ? 1
                                                                                                                     : 0;
    default: return 0;
    }
}

}  // namespace bvonvif
