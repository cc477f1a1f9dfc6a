#include "OnvifSession.h"

#include "IoService.h"
#include "SoapCall.h"

#include <chrono>
#include <cstring>

namespace bvonvif {

namespace {

std::atomic<int> g_passIntervalMs{22000};

const char kDevicePath[] = "/onvif/device_service";

std::string req(const char* nsUri, const char* op, const std::string& inner = std::string())
{
    if (inner.empty())
        return std::string("<") + op + " xmlns=\"" + nsUri + "\"/>";
    return std::string("<") + op + " xmlns=\"" + nsUri + "\">" + inner + "</" + op + ">";
}

std::string media1StreamUri(const std::string& token)
{
    return req(ns::kMedia, "GetStreamUri",
               std::string("<StreamSetup><Stream xmlns=\"") + ns::kSchema +
                   "\">RTP-Unicast</Stream><Transport xmlns=\"" + ns::kSchema +
                   "\"><Protocol>RTSP</Protocol></Transport></StreamSetup><ProfileToken>" + xmlEscape(token) +
                   "</ProfileToken>");
}

std::string media2StreamUri(const std::string& token)
{
    return req(ns::kMedia2, "GetStreamUri", "<Protocol>RTSP</Protocol><ProfileToken>" + xmlEscape(token) + "</ProfileToken>");
}

std::string setClockRequest(const ClockInfo& c, std::time_t now)
{
    std::tm tm{};
    gmtime_r(&now, &tm);
    const std::string tt = ns::kSchema;
    std::string inner = "<DateTimeType>Manual</DateTimeType><DaylightSavings>" +
                        std::string(c.daylightSavings ? "true" : "false") + "</DaylightSavings>";
    if (!c.timeZone.empty())
        inner += "<TimeZone><TZ xmlns=\"" + tt + "\">" + xmlEscape(c.timeZone) + "</TZ></TimeZone>";
    inner += "<UTCDateTime><Date xmlns=\"" + tt + "\"><Year>" + std::to_string(tm.tm_year + 1900) + "</Year><Month>" +
             std::to_string(tm.tm_mon + 1) + "</Month><Day>" + std::to_string(tm.tm_mday) + "</Day></Date><Time xmlns=\"" +
             tt + "\"><Hour>" + std::to_string(tm.tm_hour) + "</Hour><Minute>" + std::to_string(tm.tm_min) +
             "</Minute><Second>" + std::to_string(tm.tm_sec) + "</Second></Time></UTCDateTime>";
    return req(ns::kDevice, "SetSystemDateAndTime", inner);
}

}  // namespace

void setPassIntervalMs(int ms) { g_passIntervalMs.store(ms > 0 ? ms : 22000); }

OnvifSession::OnvifSession(const BvNetConnectionParam& p)
    : m_host(p.address ? p.address : ""),
      m_user(p.user ? p.user : ""),
      m_password(p.password ? p.password : ""),
      m_port(uint16_t(p.port <= 65535 ? p.port : 0)),
      m_userData(p.userData),
      m_messageCb(p.messageCallback),
      m_statusCb(p.statusCallback)
{
}

OnvifSession::~OnvifSession() { stop(); }

void OnvifSession::start()
{
    m_thread = std::thread([this] { loop(); });
}

void OnvifSession::stop()
{
    m_stop.store(true);
    m_needConnect.store(false);
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
    }
    m_wake.notify_all();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    // A callback already running on the I/O thread finishes before stop returns.
    if (!IoService::instance().onIoThread())
        std::lock_guard<std::mutex> lock(m_callbackMutex);
}

void OnvifSession::loop()
{
    while (!m_stop.load()) {
        if (m_needConnect.load()) {
            const bool ok = pass();
            if (m_stop.load())
                break;
            if (!ok)
                notify(BvOnvifStatusClosed);
        }
        std::unique_lock<std::mutex> lock(m_waitMutex);
        m_wake.wait_for(lock, std::chrono::milliseconds(g_passIntervalMs.load()), [this] { return m_stop.load(); });
    }
}

bool OnvifSession::pass()
{
    notify(BvOnvifStatusConnecting);
    SoapClient soap(m_host, m_port, m_user, m_password, &m_stop);
    SoapAnswer clockAnswer;
    soap.readClock(&clockAnswer);
    const ClockInfo clockInfo = clockAnswer.body ? readClockInfo(*clockAnswer.body) : ClockInfo();

    // GetCapabilities and GetServices may be open to everyone; a camera that refuses them
    // unauthenticated gets them again with the token.
    auto callOpenFirst = [&](const std::string& path, const std::string& body, SoapAnswer& a) {
        SoapResult r = soap.call(path, body, false, a);
        if (r == SoapResult::Refused || r == SoapResult::Fault)
            r = soap.call(path, body, true, a);
        return r;
    };
    bool refused = false;
    auto refuse = [&] {
        if (!refused)
            notify(BvOnvifStatusRefused);
        refused = true;
        return false;
    };

    SoapAnswer capsAnswer;
    SoapResult r = callOpenFirst(kDevicePath, req(ns::kDevice, "GetCapabilities", "<Category>All</Category>"), capsAnswer);
    if (r == SoapResult::Refused)
        return refuse();
    Capabilities caps;
    if (r != SoapResult::Ok || !readCapabilities(*capsAnswer.body, caps))
        return false;
    Services services;
    SoapAnswer servAnswer;
    r = callOpenFirst(kDevicePath, req(ns::kDevice, "GetServices", "<IncludeCapability>true</IncludeCapability>"), servAnswer);
    if (r == SoapResult::Refused)
        return refuse();
    if (r == SoapResult::Ok)
        readServices(*servAnswer.body, services);
    if (m_stop.load())
        return false;

    // Media, then Media2 whose profiles and addresses win when it has any.
    std::vector<MediaProfile> profiles;
    std::vector<std::string> uris;
    bool media2 = false;
    std::string mediaXAddr = caps.mediaXAddr.empty() ? services.xaddrOf(ns::kMedia) : caps.mediaXAddr;
    if (!mediaXAddr.empty()) {
        SoapAnswer a;
        const std::string path = servicePath(mediaXAddr);
        r = soap.call(path, req(ns::kMedia, "GetProfiles"), true, a);
        if (r == SoapResult::Refused)
            return refuse();
        if (r == SoapResult::Ok) {
            profiles = readProfiles(*a.body);
            for (const MediaProfile& p : profiles) {
                if (m_stop.load())
                    return false;
                SoapAnswer u;
                uris.push_back(soap.call(path, media1StreamUri(p.token), true, u) == SoapResult::Ok ? readStreamUri(*u.body)
                                                                                                      : std::string());
            }
        }
    }
    const std::string media2XAddr = services.xaddrOf(ns::kMedia2);
    if (!media2XAddr.empty() && !m_stop.load()) {
        SoapAnswer a;
        const std::string path = servicePath(media2XAddr);
        r = soap.call(path, req(ns::kMedia2, "GetProfiles", "<Type>All</Type>"), true, a);
        if (r == SoapResult::Refused)
            return refuse();
        if (r == SoapResult::Ok) {
            std::vector<MediaProfile> p2 = readProfiles(*a.body);
            std::vector<std::string> u2;
            bool any = false;
            for (const MediaProfile& p : p2) {
                if (m_stop.load())
                    return false;
                SoapAnswer u;
                u2.push_back(soap.call(path, media2StreamUri(p.token), true, u) == SoapResult::Ok ? readStreamUri(*u.body)
                                                                                                   : std::string());
                any = any || !u2.back().empty();
            }
            if (any) {
                profiles = std::move(p2);
                uris = std::move(u2);
                media2 = true;
            }
        }
    }
    bool anyUri = false;
    for (const std::string& u : uris)
        anyUri = anyUri || !u.empty();
    if (!anyUri || m_stop.load())
        return false;

    SoapAnswer usersAnswer;
    const bool admin = soap.call(kDevicePath, req(ns::kDevice, "GetUsers"), true, usersAnswer) == SoapResult::Ok;

    const ChannelTable table = buildChannelTable(profiles, uris, caps.videoSources);
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_caps = caps;
        m_services = services;
        m_profiles = profiles;
        m_uris = uris;
        m_channels = table;
        m_admin = admin;
        m_media2 = media2;
        m_clockInfo = clockInfo;
        m_info.fill(0);
        m_info[BvOnvifDevInfoChannelByte] = uint8_t(table.states.size());
    }
    if (table.states.size() > 1) {
        notify(BvOnvifStatusMultiChannel);
        notify(BvOnvifStatusChannelsEx, channelJson("ChnStatus"));
    }
    notify(BvOnvifStatusChannels, channelJson("channelstatus"));
    if (m_needConnect.load() && !m_stop.load()) {
        // Online before the 101 goes out: whoever hears it may ask at once.
        m_needConnect.store(false);
        m_online.store(true);
        notify(BvOnvifStatusLoggedIn);
        // The camera keeps its own clock when it follows NTP; a manual one is set from ours.
        if (clockInfo.manual) {
            SoapAnswer a;
            soap.call(kDevicePath, setClockRequest(clockInfo, std::time(nullptr)), true, a);
        }
    }
    return true;
}

std::string OnvifSession::channelJson(const char* key) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    std::string s = "{\"data\":[";
    for (size_t i = 0; i < m_channels.states.size(); ++i) {
        if (i)
            s += ',';
        s += "{\"" + std::string(key) + "\":" + std::to_string(m_channels.states[i]) + "}";
    }
    s += "]}";
    return s;
}

void OnvifSession::notify(int code, std::string message)
{
    if (m_stop.load())
        return;
    std::weak_ptr<OnvifSession> weak = weak_from_this();
    IoService::instance().post([weak, code, message = std::move(message)] {
        if (auto self = weak.lock())
            self->deliver(code, message);
    });
}

void OnvifSession::deliver(int code, const std::string& message)
{
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    if (m_stop.load())
        return;
    if (code == BvOnvifStatusClosed)
        m_online.store(false);
    if (!message.empty() && m_messageCb)
        m_messageCb(uint16_t(code), const_cast<char*>(message.c_str()), uint32_t(message.size() + 1), m_userData);
    if (m_statusCb)
        m_statusCb(code, m_userData);
}

void OnvifSession::copyInfo(void* destination, size_t length) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    std::memset(destination, 0, length);
    std::memcpy(destination, m_info.data(), std::min(length, m_info.size()));
}

bool OnvifSession::pages(ONVIF_PAGE_S& out) const
{
    std::memset(&out, 0, sizeof out);
    if (!m_online.load())
        return false;
    std::lock_guard<std::mutex> lock(m_stateMutex);
    const Channel* first = m_channels.channels.empty() ? nullptr : &m_channels.channels[0];
    auto profileAt = [&](size_t k) -> const MediaProfile* {
        if (!first || k >= first->profiles.size() || first->profiles[k] >= m_profiles.size())
            return nullptr;
        return &m_profiles[first->profiles[k]];
    };
    out.subStream = profileAt(1) != nullptr;
    out.mobileStream = profileAt(2) != nullptr;
    out.subStreamPage = profileAt(1) && !profileAt(1)->audioEncoderToken.empty();
    out.mobileStreamPage = profileAt(2) && !profileAt(2)->audioEncoderToken.empty();
    out.adminLogin = m_admin;
    return true;
}

void OnvifSession::services(Onvif_ser_s& out) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    out.firmwareUpgrade = m_services.firmwareUpgrade || m_caps.firmwareUpgrade;
    out.osd = m_services.osd;
}

}  // namespace bvonvif
