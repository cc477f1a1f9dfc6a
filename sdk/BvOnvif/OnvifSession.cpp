#include "OnvifSession.h"

#include "BvStream.h"
#include "IoService.h"
#include "OnvifPtz.h"
#include "OnvifSnapshot.h"
#include "SoapCall.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace bvonvif {

namespace {

std::atomic<int> g_passIntervalMs{22000};
std::atomic<int> g_streamSeq{0};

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

int posixZoneOffsetSeconds(const std::string& tz)
{
    // "CST-8", "<+0530>-5:30", "UTC0": the name, then the offset west of UTC.
    size_t i = 0;
    if (i < tz.size() && tz[i] == '<') {
        const size_t close = tz.find('>', i);
        if (close == std::string::npos)
            return 0;
        i = close + 1;
    } else {
        while (i < tz.size() && std::isalpha(static_cast<unsigned char>(tz[i])))
            ++i;
    }
    int sign = 1;
    if (i < tz.size() && (tz[i] == '+' || tz[i] == '-')) {
        sign = tz[i] == '-' ? -1 : 1;
        ++i;
    }
    int parts[3] = {0, 0, 0};
    for (int k = 0; k < 3 && i < tz.size(); ++k) {
        int v = 0, digits = 0;
        while (i < tz.size() && std::isdigit(static_cast<unsigned char>(tz[i])) && digits < 3) {
            v = v * 10 + (tz[i++] - '0');
            ++digits;
        }
        if (!digits)
            break;
        parts[k] = v;
        if (i < tz.size() && tz[i] == ':')
            ++i;
        else
            break;
    }
    if (parts[0] > 24 || parts[1] > 59 || parts[2] > 59)
        return 0;
    return -sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
}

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
    m_subscribeAlarm = p.subscribeAlarm != 0;
}

OnvifSession::~OnvifSession() { stop(); }

void OnvifSession::start()
{
    m_thread = std::thread([this] { loop(); });
}

void OnvifSession::stop()
{
    stopStreams();
    m_stop.store(true);
    m_needConnect.store(false);
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
    }
    m_wake.notify_all();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    stopEvents();
    std::vector<SnapshotThread> snapshots;
    {
        std::lock_guard<std::mutex> lock(m_snapshotMutex);
        snapshots.swap(m_snapshots);
    }
    for (SnapshotThread& s : snapshots) {
        std::thread& t = s.thread;
        if (!t.joinable())
            continue;
        if (t.get_id() == std::this_thread::get_id())
            t.detach();  // the snapshot's own thread let the session go: it ends by itself
        else
            t.join();
    }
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
                notify(BvOnvifStatusClosed, reasonJson(lastFailure()));
        } else if (m_online.load()) {
            // Streams that failed to open while the camera answers: it may still be starting
            // its streaming.
            restartLostStreams(true);
        }
        const std::chrono::milliseconds wait =
            m_online.load() ? untilNextRetry(std::chrono::milliseconds(g_passIntervalMs.load()))
                            : std::chrono::milliseconds(g_passIntervalMs.load());
        std::unique_lock<std::mutex> lock(m_waitMutex);
        m_wake.wait_for(lock, wait, [this] { return m_stop.load() || m_wakeRequested; });
        m_wakeRequested = false;
    }
}

bool OnvifSession::pass()
{
    notify(BvOnvifStatusConnecting);
    SoapClient soap(m_host, m_port, m_user, m_password, &m_stop);
    SoapAnswer clockAnswer;
    soap.readClock(&clockAnswer);
    const ClockInfo clockInfo = clockAnswer.body ? readClockInfo(*clockAnswer.body) : ClockInfo();
    // Without the camera's clock no login can be timed: a refusal then says so, not "password".
    const std::string clockProblem =
        soap.clock().valid ? std::string()
        : clockAnswer.body ? "the camera's clock could not be read (its GetSystemDateAndTime answer holds no valid time)"
                           : std::string();
    setFailure(std::string());
    // Why an answer ended the pass.
    auto failed = [&](SoapResult r, const char* op, const SoapAnswer& a) {
        std::string why;
        switch (r) {
        case SoapResult::Transport: why = std::string("the camera did not answer ") + op + " (no connection or time-out)"; break;
        case SoapResult::BadAnswer: why = std::string("the camera's answer to ") + op + " could not be read"; break;
        case SoapResult::Fault:
            why = std::string("the camera refused ") + op + (a.faultText.empty() ? std::string() : ": " + a.faultText);
            break;
        default: why = std::string("the camera's answer to ") + op + " holds nothing usable"; break;
        }
        setFailure(why);
        return false;
    };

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
        if (!refused) {
            if (!clockProblem.empty()) {
                setFailure(clockProblem + ", so the camera refused the login");
            } else {
                setFailure("the camera refused the user name or password");
                notify(BvOnvifStatusRefused, reasonJson(lastFailure()));
            }
        }
        refused = true;
        return false;
    };

    SoapAnswer capsAnswer;
    SoapResult r = callOpenFirst(kDevicePath, req(ns::kDevice, "GetCapabilities", "<Category>All</Category>"), capsAnswer);
    if (r == SoapResult::Refused)
        return refuse();
    Capabilities caps;
    if (r != SoapResult::Ok || !readCapabilities(*capsAnswer.body, caps))
        return failed(r, "GetCapabilities", capsAnswer);
    Services services;
    SoapAnswer servAnswer;
    r = callOpenFirst(kDevicePath, req(ns::kDevice, "GetServices", "<IncludeCapability>true</IncludeCapability>"), servAnswer);
    if (r == SoapResult::Refused)
        return refuse();
    // A camera of the first ONVIF versions has no GetServices: its capabilities name the
    // services it has, so a failed GetServices does not fail the login.
    if (r == SoapResult::Ok)
        readServices(*servAnswer.body, services);
    if (m_stop.load())
        return false;

    // Media, then Media2 whose profiles and addresses win when it has any.
    std::vector<MediaProfile> profiles;
    std::vector<std::string> uris;
    bool media2 = false;
    // A camera may name its Media service in GetServices alone, without the capabilities'
    // category: that address serves as well.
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
    // Media2 is the service of that namespace in the GetServices answer already read (with the
    // token when the open one was refused): its address need not contain "media2". Its
    // GetProfiles names every configuration type, as a camera may answer one without a type
    // with the profiles' names and tokens alone, and the channels need their video sources.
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
    if (m_stop.load())
        return false;
    if (!anyUri) {
        setFailure(mediaXAddr.empty() && media2XAddr.empty() ? "the camera has no media service"
                                                             : "the camera gave no stream address for any profile");
        return false;
    }

    SoapAnswer usersAnswer;
    // Asked where the users parameter asks: the device service that the capabilities name.
    const std::string usersPath = caps.deviceXAddr.empty() ? std::string(kDevicePath) : servicePath(caps.deviceXAddr);
    const bool admin = soap.call(usersPath, req(ns::kDevice, "GetUsers"), true, usersAnswer) == SoapResult::Ok;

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
        m_cameraClock = soap.clock();
        m_info.fill(0);
        m_info[BvOnvifDevInfoChannelByte] = uint8_t(table.states.size());
    }
    // Online before the channel states and the 101 go out: whoever hears them may ask at once.
    const bool connecting = m_needConnect.load() && !m_stop.load();
    if (connecting) {
        m_needConnect.store(false);
        m_online.store(true);
    }
    if (table.states.size() > 1) {
        notify(BvOnvifStatusMultiChannel);
        notify(BvOnvifStatusChannelsEx, channelJson("ChnStatus", true));
    }
    notify(BvOnvifStatusChannels, channelJson("channelstatus"));
    if (connecting) {
        notify(BvOnvifStatusLoggedIn);
        restartLostStreams();
        startEvents(soap);
        // The camera keeps its own clock when it follows NTP; a manual one is set from ours, in
        // UTC with the camera's own zone: "CST" and our offset would read, as a POSIX zone, as
        // that many hours west of UTC, and would drop the zone's daylight-saving rules.
        if (clockInfo.manual) {
            SoapAnswer a;
            soap.call(kDevicePath, setClockRequest(clockInfo, std::time(nullptr)), true, a);
        }
    }
    return true;
}

void OnvifSession::setFailure(const std::string& why)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_failure = why;
}

std::string OnvifSession::lastFailure() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_failure;
}

std::string OnvifSession::reasonJson(const std::string& why)
{
    if (why.empty())
        return std::string();
    std::string s = "{\"reason\":\"";
    for (unsigned char c : why) {
        if (c == '"' || c == '\\')
            s += '\\';
        if (c >= 0x20)
            s += char(c);
    }
    return s + "\"}";
}

std::string OnvifSession::channelJson(const char* key, bool withPtz) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    std::string s = "{\"data\":[";
    for (size_t i = 0; i < m_channels.states.size(); ++i) {
        if (i)
            s += ',';
        s += "{\"" + std::string(key) + "\":" + std::to_string(m_channels.states[i]);
        // A channel can move when the camera has a PTZ service and the channel's main profile a
        // PTZ configuration.
        if (withPtz && !m_caps.ptzXAddr.empty() && i < m_channels.channels.size() &&
            !m_channels.channels[i].profiles.empty() && m_channels.channels[i].profiles[0] < m_profiles.size() &&
            !m_profiles[m_channels.channels[i].profiles[0]].ptzToken.empty())
            s += ",\"Ptz\":1";
        s += "}";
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

void OnvifSession::notifyRecord(uint16_t kind, std::vector<uint8_t> record)
{
    if (m_stop.load())
        return;
    std::weak_ptr<OnvifSession> weak = weak_from_this();
    IoService::instance().post([weak, kind, record = std::move(record)] {
        auto self = weak.lock();
        if (!self)
            return;
        std::lock_guard<std::mutex> lock(self->m_callbackMutex);
        if (self->m_stop.load() || !self->m_messageCb)
            return;
        std::vector<uint8_t> copy = record;  // the receiver may write into what it is given
        self->m_messageCb(kind, copy.data(), uint32_t(copy.size()), self->m_userData);
    });
}

void OnvifSession::startEvents(const SoapClient& soap)
{
    if (!m_subscribeAlarm || m_stop.load())
        return;
    EventTarget t;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        const std::string xaddr = m_caps.eventsXAddr.empty() ? m_services.xaddrOf(ns::kEvents) : m_caps.eventsXAddr;
        if (xaddr.empty())
            return;
        t.eventsPath = servicePath(xaddr);
        t.pullPoint = m_caps.wsPullPoint;
        t.timeZone = m_clockInfo.timeZone;
        for (const Channel& ch : m_channels.channels) {
            std::vector<std::string> tokens{ch.sourceToken};
            for (size_t k : ch.profiles)
                if (k < m_profiles.size()) {
                    tokens.push_back(m_profiles[k].sourceConfigToken);
                    tokens.push_back(m_profiles[k].sourceToken);
                }
            t.channelTokens.push_back(std::move(tokens));
        }
    }
    t.host = m_host;
    t.port = m_port;
    t.user = m_user;
    t.password = m_password;
    t.clock = soap.clock();
    std::lock_guard<std::mutex> lock(m_eventsMutex);
    if (m_events)
        return;  // it renews and subscribes anew by itself
    std::weak_ptr<OnvifSession> weak = weak_from_this();
    m_events = std::make_unique<OnvifEvents>(std::move(t), [weak](uint16_t kind, const std::vector<uint8_t>& record) {
        if (auto self = weak.lock())
            self->notifyRecord(kind, record);
    });
    m_events->start();
}

void OnvifSession::stopEvents()
{
    std::unique_ptr<OnvifEvents> events;
    {
        std::lock_guard<std::mutex> lock(m_eventsMutex);
        events.swap(m_events);
    }
    if (events)
        events->stop();
}

bool OnvifSession::paramTarget(ParamTarget& t) const
{
    if (!m_online.load() || m_stop.load())
        return false;
    std::lock_guard<std::mutex> lock(m_stateMutex);
    // Without the device service nothing can be asked. The other services are needed only by
    // the pages that speak them, and each such page refuses without its own: a camera without
    // analytics still has its network and time pages.
    if (m_caps.deviceXAddr.empty())
        return false;
    t.host = m_host;
    t.port = m_port;
    t.user = m_user;
    t.password = m_password;
    t.clock = m_cameraClock;
    t.devicePath = servicePath(m_caps.deviceXAddr);
    t.mediaPath = servicePath(m_caps.mediaXAddr.empty() ? m_services.xaddrOf(ns::kMedia) : m_caps.mediaXAddr);
    if (m_caps.mediaXAddr.empty() && m_services.xaddrOf(ns::kMedia).empty())
        t.mediaPath.clear();
    t.media2Path = m_services.xaddrOf(ns::kMedia2).empty() ? std::string() : servicePath(m_services.xaddrOf(ns::kMedia2));
    t.media2 = m_media2 && !t.media2Path.empty();
    if (!m_caps.imagingXAddr.empty())
        t.imagingPath = servicePath(m_caps.imagingXAddr);
    if (!m_caps.analyticsXAddr.empty())
        t.analyticsPath = servicePath(m_caps.analyticsXAddr);
    // The first channel's main profile.
    const MediaProfile* main = nullptr;
    if (!m_channels.channels.empty() && !m_channels.channels[0].profiles.empty() &&
        m_channels.channels[0].profiles[0] < m_profiles.size())
        main = &m_profiles[m_channels.channels[0].profiles[0]];
    else if (!m_profiles.empty())
        main = &m_profiles[0];
    if (main) {
        t.sourceConfigToken = main->sourceConfigToken;
        t.sourceToken = main->sourceToken;
        t.analyticsToken = main->analyticsToken;
    }
    for (size_t k = 0; k < 2 && k < m_profiles.size(); ++k) {
        t.streamProfiles[k] = m_profiles[k].token;
        t.streamEncoders[k] = m_profiles[k].encoderToken;
    }
    return true;
}

int OnvifSession::queryParam(const BvNetQueryParamParam& p)
{
    ParamTarget t;
    return paramTarget(t) ? bvonvif::queryParam(t, p, &m_stop) : 0;
}

int OnvifSession::queryParamEx(BvNetQueryParamParamEx& p)
{
    ParamTarget t;
    return paramTarget(t) ? bvonvif::queryParamEx(t, p, &m_stop) : 0;
}

int OnvifSession::setParam(const BvNetSetParamParam& p)
{
    ParamTarget t;
    return paramTarget(t) ? bvonvif::setParam(t, p, &m_stop) : 0;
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
    // A camera without GetServices tells its firmware upgrade in its capabilities only.
    out.firmwareUpgrade = m_services.firmwareUpgrade || m_caps.firmwareUpgrade;
    out.osd = m_services.osd;
}

bool OnvifSession::streamTarget(const BvNetPreviewParam& preview, StreamTarget& target) const
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (preview.channel >= m_channels.channels.size())
            return false;
        const Channel& ch = m_channels.channels[preview.channel];
        if (preview.streamType >= ch.profiles.size() || ch.profiles[preview.streamType] >= m_uris.size())
            return false;
        const std::string& uri = m_uris[ch.profiles[preview.streamType]];
        if (uri.empty())
            return false;
        // An address the check refuses stays empty: the stream then reports that it failed.
        bvstream::checkStreamUri(uri, m_host, target.uri);
        target.utcOffsetSeconds = posixZoneOffsetSeconds(m_clockInfo.timeZone);
        // The encoder's values are read through Media for the main and sub stream only.
        const std::string media1 = m_caps.mediaXAddr.empty() ? m_services.xaddrOf(ns::kMedia) : m_caps.mediaXAddr;
        if (!m_media2 && !media1.empty() && preview.streamType <= 1 &&
            ch.profiles[preview.streamType] < m_profiles.size()) {
            const MediaProfile& prof = m_profiles[ch.profiles[preview.streamType]];
            target.host = m_host;
            target.port = m_port;
            target.clock = m_cameraClock;
            target.mediaPath = servicePath(media1);
            target.encoderToken = prof.encoderToken;
            target.profileToken = prof.token;
        }
    }
    target.user = m_user;
    target.password = m_password;
    return true;
}

int OnvifSession::startVideo(const BvNetPreviewParam& preview)
{
    if (!m_online.load() || m_stop.load())
        return -1;
    StreamTarget target;
    if (!streamTarget(preview, target))
        return -1;
    auto stream = std::make_shared<OnvifStream>(preview, std::move(target));
    std::weak_ptr<OnvifSession> weak = weak_from_this();
    stream->setReconnectHook([weak] {
        if (auto self = weak.lock())
            self->reconnect();
    });
    stream->setRetryHook([weak] {
        if (auto self = weak.lock())
            self->wake();
    });
    int index;
    {
        std::lock_guard<std::mutex> lock(m_streamMutex);
        index = ++g_streamSeq;
        if (index <= 0)
            index = g_streamSeq = 1;
        m_streams[index] = stream;
    }
    stream->start();
    return index;
}

void OnvifSession::stopVideo(int index)
{
    std::shared_ptr<OnvifStream> stream;
    {
        std::lock_guard<std::mutex> lock(m_streamMutex);
        auto it = m_streams.find(index);
        if (it == m_streams.end())
            return;
        stream = it->second;
        m_streams.erase(it);
    }
    stream->stop();
}

void OnvifSession::stopStreams()
{
    std::map<int, std::shared_ptr<OnvifStream>> streams;
    {
        std::lock_guard<std::mutex> lock(m_streamMutex);
        streams.swap(m_streams);
    }
    for (auto& s : streams)
        s.second->stop();
}

void OnvifSession::reconnect()
{
    if (m_stop.load())
        return;
    m_online.store(false);
    m_needConnect.store(true);
    // Posted like every other code rather than called on the RTSP reader's thread: the caller
    // then hears all codes of a connection on one thread and in order (a 2 can never overtake
    // the 101 before it).
    notify(BvOnvifStatusClosed);
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_wakeRequested = true;
    }
    m_wake.notify_all();
}

void OnvifSession::wake()
{
    if (m_stop.load())
        return;
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_wakeRequested = true;
    }
    m_wake.notify_all();
}

void OnvifSession::restartLostStreams(bool dueOnly)
{
    const OnvifStream::Clock::time_point now = OnvifStream::Clock::now();
    std::vector<std::shared_ptr<OnvifStream>> lost;
    {
        std::lock_guard<std::mutex> lock(m_streamMutex);
        for (auto& s : m_streams)
            if (s.second->needReconnect() && (!dueOnly || s.second->retryAt() <= now))
                lost.push_back(s.second);
    }
    for (auto& s : lost) {
        if (m_stop.load())
            return;
        // The address of this login: a camera that restarted may serve its streams elsewhere.
        StreamTarget target;
        if (!streamTarget(s->preview(), target)) {
            // The camera has that stream no more: the stream reports that it failed.
            target.user = m_user;
            target.password = m_password;
        }
        s->restart(std::move(target));
    }
}

std::chrono::milliseconds OnvifSession::untilNextRetry(std::chrono::milliseconds longest)
{
    const OnvifStream::Clock::time_point now = OnvifStream::Clock::now();
    std::chrono::milliseconds wait = longest;
    std::lock_guard<std::mutex> lock(m_streamMutex);
    for (auto& s : m_streams) {
        if (!s.second->needReconnect())
            continue;
        const auto due = std::chrono::duration_cast<std::chrono::milliseconds>(s.second->retryAt() - now);
        wait = std::min(wait, std::max(due, std::chrono::milliseconds(0)));
    }
    return wait;
}

int OnvifSession::ptzControl(unsigned command, const PTZControlReq& request)
{
    if (!m_online.load() || m_stop.load())
        return 0;
    PtzTarget target;
    CameraClock clock;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // The imaging service is needed by the focus commands only (they refuse without it): a
        // camera that moves but has no imaging service still moves.
        if (m_caps.ptzXAddr.empty())
            return 0;
        target.ptzPath = servicePath(m_caps.ptzXAddr);
        if (!m_caps.imagingXAddr.empty())
            target.imagingPath = servicePath(m_caps.imagingXAddr);
        // The channel's main profile, and its video source for the focus.
        const MediaProfile* profile = nullptr;
        if (request.channel < m_channels.channels.size() && !m_channels.channels[request.channel].profiles.empty()) {
            const size_t k = m_channels.channels[request.channel].profiles[0];
            if (k < m_profiles.size())
                profile = &m_profiles[k];
        } else if (!m_profiles.empty()) {
            profile = &m_profiles[0];
        }
        if (!profile)
            return 0;
        target.profileToken = profile->token;
        target.sourceToken = profile->sourceToken;
        clock = m_cameraClock;
    }
    SoapClient soap(m_host, m_port, m_user, m_password, &m_stop);
    soap.setClock(clock);
    PresetTokens presets;
    {
        std::lock_guard<std::mutex> lock(m_presetMutex);
        presets = m_presets[target.profileToken];
    }
    const bool ok = runPtzCommand(soap, target, command, request.value, request.speed, presets);
    {
        std::lock_guard<std::mutex> lock(m_presetMutex);
        m_presets[target.profileToken] = std::move(presets);
    }
    if (!ok)
        std::fprintf(stderr, "onvif: PTZ command %u failed\n", command);
    return ok ? 1 : 0;
}

bool OnvifSession::snapshot(uint32_t channel, const std::string& path, std::function<void(bool)> done)
{
    if (!m_online.load() || m_stop.load() || path.empty())
        return false;
    std::string mediaPath;
    std::string token;
    bool media2 = false;
    CameraClock clock;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        const std::string m2 = m_services.xaddrOf(ns::kMedia2);
        const std::string m1 = m_caps.mediaXAddr.empty() ? m_services.xaddrOf(ns::kMedia) : m_caps.mediaXAddr;
        media2 = m_media2 && !m2.empty();
        mediaPath = servicePath(media2 ? m2 : m1);
        if ((media2 ? m2 : m1).empty() || channel >= m_channels.channels.size())
            return false;
        // The sub stream's profile when there is one, as the smaller picture comes faster.
        const auto& ps = m_channels.channels[channel].profiles;
        for (size_t k : {size_t(1), size_t(0)})
            if (token.empty() && k < ps.size() && ps[k] < m_profiles.size())
                token = m_profiles[ps[k]].token;
        clock = m_cameraClock;
    }
    if (token.empty())
        return false;
    std::weak_ptr<OnvifSession> weak = weak_from_this();
    std::lock_guard<std::mutex> lock(m_snapshotMutex);
    if (m_stop.load())
        return false;
    // The downloads that have ended leave the list, so the bound counts the running ones only:
    // a camera gives a snapshot for every alarm of a login, not for its first sixteen.
    for (auto it = m_snapshots.begin(); it != m_snapshots.end();) {
        if (!it->finished->load() || it->thread.get_id() == std::this_thread::get_id()) {
            ++it;
            continue;
        }
        if (it->thread.joinable())
            it->thread.join();
        it = m_snapshots.erase(it);
    }
    if (m_snapshots.size() >= kMaxSnapshots)
        return false;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    SnapshotThread entry;
    entry.finished = finished;
    entry.thread = std::thread([weak, mediaPath, token, media2, clock, path, done, finished] {
        // Declared first, so it is the last thing the thread does.
        struct Finished
        {
            std::shared_ptr<std::atomic<bool>> flag;
            ~Finished() { flag->store(true); }
        } ended{finished};
        // Whoever waits for the outcome hears it on every way out.
        struct Outcome
        {
            const std::function<void(bool)>& done;
            bool written = false;
            ~Outcome()
            {
                if (done)
                    done(written);
            }
        } outcome{done};
        auto self = weak.lock();
        if (!self)
            return;
        SoapClient soap(self->m_host, self->m_port, self->m_user, self->m_password, &self->m_stop);
        soap.setClock(clock);
        SoapAnswer a;
        const std::string body = req(media2 ? ns::kMedia2 : ns::kMedia, "GetSnapshotUri",
                                     "<ProfileToken>" + xmlEscape(token) + "</ProfileToken>");
        if (soap.call(mediaPath, body, true, a) != SoapResult::Ok || !a.body)
            return;
        std::string target;
        uint16_t port = 80;
        // Only the camera's own address is asked, whatever host the answer names.
        if (!snapshotTarget(readStreamUri(*a.body), target, port))
            return;
        HttpTimeouts t;
        t.connectMs = t.sendMs = t.receiveMs = 30000;
        outcome.written =
            fetchSnapshot(self->m_host, port, target, self->m_user, self->m_password, path, t, &self->m_stop);
    });
    m_snapshots.push_back(std::move(entry));
    return true;
}

}  // namespace bvonvif
