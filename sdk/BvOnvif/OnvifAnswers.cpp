#include "OnvifAnswers.h"

#include "SoapCall.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace bvonvif {

namespace {

// An xs:boolean: "1" is as true as "true", and cameras write either.
bool isTrue(const XmlNode* n, const char* attrName)
{
    if (!n)
        return false;
    const std::string v = attrName ? n->attr(attrName) : n->value();
    return v == "true" || v == "1";
}

std::string textAt(const XmlNode& n, const char* path)
{
    const XmlNode* c = n.path(path);
    return c ? c->value() : std::string();
}

int intAt(const XmlNode& n, const char* path)
{
    const std::string v = textAt(n, path);
    if (v.empty() || v.size() > 9)
        return 0;
    for (char c : v)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return 0;
    return std::atoi(v.c_str());
}

// Copies into a fixed text field, always NUL-terminated.
template <size_t N>
void setText(char (&field)[N], const std::string& s)
{
    const size_t n = std::min(s.size(), N - 1);
    std::memcpy(field, s.data(), n);
    field[n] = 0;
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::string Services::xaddrOf(const char* nsUri) const
{
    for (const ServiceEntry& e : list)
        if (e.ns == nsUri)
            return e.xaddr;
    return std::string();
}

bool readCapabilities(const XmlNode& body, Capabilities& out)
{
    const XmlNode* caps = body.child("Capabilities");
    if (!caps)
        return false;
    if (const XmlNode* a = caps->child("Analytics"))
        out.analyticsXAddr = textAt(*a, "XAddr");
    if (const XmlNode* d = caps->child("Device")) {
        out.deviceXAddr = textAt(*d, "XAddr");
        out.firmwareUpgrade = isTrue(d->path("System/FirmwareUpgrade"), nullptr);
    }
    if (const XmlNode* e = caps->child("Events")) {
        out.eventsXAddr = textAt(*e, "XAddr");
        out.wsPullPoint = isTrue(e->child("WSPullPointSupport"), nullptr);
        out.wsSubscriptionPolicy = isTrue(e->child("WSSubscriptionPolicySupport"), nullptr);
    }
    if (const XmlNode* i = caps->child("Imaging"))
        out.imagingXAddr = textAt(*i, "XAddr");
    if (const XmlNode* m = caps->child("Media")) {
        out.mediaXAddr = textAt(*m, "XAddr");
        out.rtpMulticast = isTrue(m->path("StreamingCapabilities/RTPMulticast"), nullptr);
        out.rtpTcp = isTrue(m->path("StreamingCapabilities/RTP_TCP"), nullptr);
        out.rtpRtspTcp = isTrue(m->path("StreamingCapabilities/RTP_RTSP_TCP"), nullptr);
    }
    if (const XmlNode* p = caps->child("PTZ"))
        out.ptzXAddr = textAt(*p, "XAddr");
    if (const XmlNode* v = caps->path("Extension/DeviceIO/VideoSources")) {
        const std::string t = v->value();
        if (!t.empty() && t.size() < 4 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
            out.videoSources = std::atoi(t.c_str());
    }
    return true;
}

void readServices(const XmlNode& body, Services& out)
{
    for (const XmlNode* s : body.childrenNamed("Service")) {
        ServiceEntry e;
        e.ns = textAt(*s, "Namespace");
        e.xaddr = textAt(*s, "XAddr");
        if (e.xaddr.empty())
            continue;
        if (const XmlNode* c = s->path("Capabilities/Capabilities")) {
            if (const XmlNode* sys = c->child("System"))
                if (sys->hasAttr("FirmwareUpgrade"))
                    out.firmwareUpgrade = isTrue(sys, "FirmwareUpgrade");
            if (c->hasAttr("OSD"))
                out.osd = isTrue(c, "OSD");
        }
        out.list.push_back(std::move(e));
    }
}

std::vector<MediaProfile> readProfiles(const XmlNode& body)
{
    std::vector<MediaProfile> out;
    for (const XmlNode* p : body.childrenNamed("Profiles")) {
        MediaProfile m;
        m.token = p->attr("token");
        m.name = textAt(*p, "Name");
        // Media puts the configurations under the profile, Media2 under Configurations.
        const XmlNode* cfg = p->child("Configurations") ? p->child("Configurations") : p;
        const XmlNode* vs = cfg->child(cfg == p ? "VideoSourceConfiguration" : "VideoSource");
        const XmlNode* ve = cfg->child(cfg == p ? "VideoEncoderConfiguration" : "VideoEncoder");
        const XmlNode* ae = cfg->child(cfg == p ? "AudioEncoderConfiguration" : "AudioEncoder");
        m.hasMetadata = cfg->child(cfg == p ? "MetadataConfiguration" : "Metadata") != nullptr;
        if (vs) {
            m.sourceConfigToken = vs->attr("token");
            m.sourceToken = textAt(*vs, "SourceToken");
            if (const XmlNode* b = vs->child("Bounds")) {
                m.width = std::atoi(b->attr("width", "0").c_str());
                m.height = std::atoi(b->attr("height", "0").c_str());
            }
        }
        if (const XmlNode* va = cfg->child(cfg == p ? "VideoAnalyticsConfiguration" : "Analytics"))
            m.analyticsToken = va->attr("token");
        if (const XmlNode* ptz = cfg->child(cfg == p ? "PTZConfiguration" : "PTZ"))
            m.ptzToken = ptz->attr("token", "-");
        if (ve) {
            m.encoderToken = ve->attr("token");
            m.encoding = textAt(*ve, "Encoding");
            if (ve->child("Resolution")) {
                m.width = intAt(*ve, "Resolution/Width");
                m.height = intAt(*ve, "Resolution/Height");
            }
        }
        if (ae)
            m.audioEncoderToken = ae->attr("token");
        if (m.width < 0 || m.width > 65535)
            m.width = 0;
        if (m.height < 0 || m.height > 65535)
            m.height = 0;
        if (!m.token.empty())
            out.push_back(std::move(m));
    }
    return out;
}

std::string readStreamUri(const XmlNode& body)
{
    if (const XmlNode* u = body.path("MediaUri/Uri"))
        return u->value();
    if (const XmlNode* u = body.child("Uri"))
        return u->value();
    return std::string();
}

ClockInfo readClockInfo(const XmlNode& body)
{
    ClockInfo c;
    const XmlNode* s = body.child("SystemDateAndTime");
    if (!s)
        return c;
    c.manual = textAt(*s, "DateTimeType") == "Manual";
    c.daylightSavings = textAt(*s, "DaylightSavings") == "true";
    c.timeZone = textAt(*s, "TimeZone/TZ");
    return c;
}

ChannelTable buildChannelTable(const std::vector<MediaProfile>& profiles, const std::vector<std::string>& uris,
                               int videoSources)
{
    ChannelTable t;
    const size_t kMax = 30;
    bool anySource = false;
    for (const MediaProfile& p : profiles)
        if (!p.sourceToken.empty())
            anySource = true;
    if (anySource) {
        for (size_t i = 0; i < profiles.size() && i < uris.size(); ++i) {
            if (uris[i].empty() || profiles[i].sourceToken.empty())
                continue;
            auto it = std::find_if(t.channels.begin(), t.channels.end(),
                                   [&](const Channel& c) { return c.sourceToken == profiles[i].sourceToken; });
            if (it == t.channels.end()) {
                if (t.channels.size() >= kMax)
                    continue;
                t.channels.push_back(Channel{profiles[i].sourceToken, {}});
                it = t.channels.end() - 1;
            }
            if (it->profiles.size() < 3)
                it->profiles.push_back(i);
        }
        t.states.assign(t.channels.size(), 2);
        // Sources the capabilities count but no profile streams stay as absent channels.
        while (videoSources > 0 && t.states.size() < size_t(videoSources) && t.states.size() < kMax) {
            t.channels.push_back(Channel{});
            t.states.push_back(-1);
        }
        return t;
    }
    // No source named: two addresses per channel, numbered by "ch" and two digits.
    std::vector<size_t> present;
    for (size_t i = 0; i < uris.size() && i < profiles.size(); ++i)
        if (!uris[i].empty())
            present.push_back(i);
    const int count = std::max(1, std::min<int>(videoSources > 0 ? videoSources : 1, int(kMax)));
    size_t d = 0;
    std::string digits = "00";
    for (int ch = 0; ch < count; ++ch) {
        Channel c;
        if (2 * d < present.size()) {
            const std::string lowerUri = lower(uris[present[2 * d]]);
            const size_t at = lowerUri.find("ch");
            const std::string u = uris[present[2 * d]];
            if (at != std::string::npos && at + 4 <= u.size())
                digits = u.substr(at + 2, 2);
            else if (u.size() >= 3)
                digits = u.substr(1, 2);
        }
        const bool numeric = digits.size() == 2 && std::isdigit(static_cast<unsigned char>(digits[0])) &&
                             std::isdigit(static_cast<unsigned char>(digits[1]));
        if (numeric && std::atoi(digits.c_str()) - 1 == ch && 2 * d < present.size()) {
            c.profiles.push_back(present[2 * d]);
            if (2 * d + 1 < present.size())
                c.profiles.push_back(present[2 * d + 1]);
            t.states.push_back(2);
            ++d;
        } else {
            t.states.push_back(-1);
        }
        t.channels.push_back(std::move(c));
    }
    return t;
}

namespace {

// The value of a scope key ("onvif://www.onvif.org/name/Cam%201" → "Cam 1"), keys matched
// without regard to case; the value keeps its case. Only a whole scope of that key counts: the
// key found anywhere in the text would take "name" out of another scope's value, and the
// values are shown as the camera wrote them, not lower-cased.
std::string scopeValue(const std::string& scopes, const char* key)
{
    const std::string want = std::string("/") + key + "/";
    size_t pos = 0;
    while (pos < scopes.size()) {
        size_t end = scopes.find_first_of(" \t\r\n", pos);
        if (end == std::string::npos)
            end = scopes.size();
        const std::string scope = scopes.substr(pos, end - pos);
        const std::string l = lower(scope);
        const size_t k = l.find(want);
        if (k != std::string::npos && l.compare(0, 22, "onvif://www.onvif.org/") == 0 && k == 21) {
            std::string v = scope.substr(k + want.size());
            std::string decoded;
            for (size_t i = 0; i < v.size(); ++i) {
                if (v[i] == '%' && i + 2 < v.size() && std::isxdigit(static_cast<unsigned char>(v[i + 1])) &&
                    std::isxdigit(static_cast<unsigned char>(v[i + 2]))) {
                    decoded += char(std::strtol(v.substr(i + 1, 2).c_str(), nullptr, 16));
                    i += 2;
                } else {
                    decoded += v[i];
                }
            }
            return decoded;
        }
        pos = end + 1;
    }
    return std::string();
}

}  // namespace

bool readProbeMatch(const char* data, size_t size, const std::string& messageId, ProbeMatchInfo& out)
{
    XmlLimits limits;
    limits.maxBytes = 64 * 1024;
    const XmlDoc doc = parseXml(data, size, limits);
    if (!doc.ok() || doc.root->name != "Envelope")
        return false;
    const XmlNode* header = doc.root->child("Header");
    const XmlNode* relates = header ? header->child("RelatesTo") : nullptr;
    if (!relates || relates->value() != messageId)
        return false;
    const XmlNode* match = doc.root->path("Body/ProbeMatches/ProbeMatch");
    if (!match)
        return false;
    std::memset(&out.record, 0, sizeof out.record);
    out.endpoint = textAt(*match, "EndpointReference/Address");
    const std::string xaddrs = textAt(*match, "XAddrs");
    // The first address: http://host[:port]/path
    const std::string first = xaddrs.substr(0, xaddrs.find_first_of(" \t\r\n"));
    if (first.compare(0, 7, "http://") != 0)
        return false;
    const size_t slash = first.find('/', 7);
    if (slash == std::string::npos)
        return false;
    const std::string hostPort = first.substr(7, slash - 7);
    std::string host = hostPort;
    long port = 80;
    const size_t colon = hostPort.rfind(':');
    if (colon != std::string::npos) {
        host = hostPort.substr(0, colon);
        const std::string p = hostPort.substr(colon + 1);
        char* end = nullptr;
        port = std::strtol(p.c_str(), &end, 10);
        if (p.empty() || *end || port <= 0 || port > 65535)
            return false;
    }
    if (host.empty() || host.size() > 15)
        return false;
    setText(out.record.ip, host);
    out.record.webPort = uint32_t(port);
    out.record.mediaPort = uint32_t(port);
    // The MAC from the last twelve characters of the endpoint's UUID.
    const size_t dash = out.endpoint.rfind('-');
    if (dash != std::string::npos) {
        const std::string tail = out.endpoint.substr(dash + 1, 12);
        std::string mac;
        for (size_t i = 0; i < tail.size(); i += 2) {
            if (!mac.empty())
                mac += '-';
            mac += tail.substr(i, 2);
        }
        setText(out.record.mac, mac);
    }
    const std::string scopes = textAt(*match, "Scopes");
    std::string vendor = scopeValue(scopes, "vender");
    const std::string name = scopeValue(scopes, "name");
    setText(out.record.manufacturer, name);
    const std::string lname = lower(name);
    const bool family = lname.compare(0, 8, "brevanto") == 0;
    if (vendor.empty()) {
        if (lname.find("hikvision") != std::string::npos)
            vendor = "HIK-IPC";
        else if (family)
            vendor = "Private";
        else
            vendor = "IPC";
    }
    setText(out.record.devName, vendor);
    out.record.channelCount = 1;
    if (family) {
        setText(out.record.devVersion, scopeValue(scopes, "software"));
        setText(out.record.devType, scopeValue(scopes, "devicetype"));
        // The whole number: cut to four characters, a media port of five digits (10554) would
        // become another camera's port (1055).
        const std::string mp = scopeValue(scopes, "mediaport");
        char* end = nullptr;
        const long v = std::strtol(mp.c_str(), &end, 10);
        if (!mp.empty() && *end == 0 && v > 0 && v <= 65535)
            out.record.mediaPort = uint32_t(v);
        setText(out.record.gateway, scopeValue(scopes, "gateway"));
        setText(out.record.netmask, scopeValue(scopes, "netmask"));
        setText(out.record.dns1, scopeValue(scopes, "netdns"));
    }
    return true;
}

std::string readPresetToken(const XmlNode& body)
{
    const XmlNode* t = body.child("PresetToken");
    const std::string v = t ? t->value() : std::string();
    return v.size() <= 64 ? v : std::string();
}

std::vector<PresetEntry> readPresets(const XmlNode& body)
{
    std::vector<PresetEntry> out;
    for (const XmlNode* p : body.childrenNamed("Preset")) {
        if (out.size() >= 256)
            break;
        PresetEntry e;
        e.token = p->attr("token");
        const XmlNode* name = p->child("Name");
        e.name = name ? name->value() : std::string();
        if (!e.token.empty() && e.token.size() <= 64 && e.name.size() <= 64)
            out.push_back(std::move(e));
    }
    return out;
}

}  // namespace bvonvif
