#include "OnvifEventParse.h"

#include "HttpPost.h"

#include <boost/date_time/local_time/local_time.hpp>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

namespace bvonvif {

namespace ns {
const char kEvents[] = "http://www.onvif.org/ver10/events/wsdl";
const char kWsnt[] = "http://docs.oasis-open.org/wsn/b-2";
const char kTopics[] = "http://www.onvif.org/ver10/topics";
}  // namespace ns

namespace {


struct TopicRow
{
    const char* path;  // local names below the ONVIF topic root
    const char* item;  // the data item that carries the state
    uint16_t kind;
    uint8_t diskState;
};

// One table for pulled and pushed events. The disk topics' last step is a vendor's own
// namespace, so only its local name counts there.
const TopicRow kTopicTable[] = {
    {"RuleEngine/CellMotionDetector/Motion", "IsMotion", EventMotion, 0},
    {"VideoSource/MotionAlarm", "State", EventMotion, 0},
    {"Device/Trigger/DigitalInput", "LogicalState", EventInput, 0},
    {"VideoSource/SignalLoss", "State", EventVideoLoss, 0},
    {"VideoSource/GlobalSceneChange/ImagingService", "State", EventTamper, 0},
    {"Device/HardwareFailure/HardDiskFull", "HardDiskNo", EventDisk, 4},
    {"Device/HardwareFailure/HardDiskError", "HardDiskNo", EventDisk, 3},
};

const char* const kSourceItems[] = {"VideoSourceConfigurationToken", "VideoSourceToken", "InputToken", "Source",
                                    "VideoSource", "Input"};


std::string eventTrim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// "tns1:RuleEngine/CellMotionDetector/Motion": the root step's namespace must be the ONVIF
// topic set; the path is the steps' local names.
bool topicPath(const std::string& text, const XmlNode& topic, std::string& path)
{
    const std::string t = eventTrim(text);
    if (t.empty() || t.size() > 512)
        return false;
    size_t start = 0;
    path.clear();
    bool first = true;
    while (start <= t.size()) {
        size_t slash = t.find('/', start);
        if (slash == std::string::npos)
            slash = t.size();
        const std::string step = t.substr(start, slash - start);
        const size_t colon = step.find(':');
        const std::string prefix = colon == std::string::npos ? std::string() : step.substr(0, colon);
        const std::string local = colon == std::string::npos ? step : step.substr(colon + 1);
        if (local.empty())
            return false;
        if (first) {
            const std::string* uri = topic.namespaceOf(prefix);
            if (!uri || *uri != ns::kTopics)
                return false;
            first = false;
        } else {
            path += '/';
        }
        path += local;
        start = slash + 1;
        if (slash == t.size())
            break;
    }
    return !first;
}

std::string itemValue(const XmlNode* holder, const char* name, bool* found = nullptr)
{
    if (found)
        *found = false;
    if (!holder)
        return std::string();
    for (const XmlNode* s : holder->childrenNamed("SimpleItem"))
        if (s->attr("Name") == name) {
            if (found)
                *found = true;
            return s->attr("Value");
        }
    return std::string();
}

void readOne(const XmlNode& note, std::vector<EventNote>& out)
{
    const XmlNode* topic = note.child("Topic");
    const XmlNode* wrapper = note.child("Message");
    const XmlNode* msg = wrapper ? wrapper->child("Message") : nullptr;
    if (!topic || !msg)
        return;
    std::string path;
    if (!topicPath(topic->text, *topic, path))
        return;
    const TopicRow* row = nullptr;
    for (const TopicRow& r : kTopicTable)
        if (path == r.path)
            row = &r;
    if (!row)
        return;
    bool found = false;
    const std::string value = eventTrim(itemValue(msg->child("Data"), row->item, &found));
    if (!found)
        return;
    EventNote e;
    e.kind = row->kind;
    e.utcTime = msg->attr("UtcTime");
    e.initialized = msg->attr("PropertyOperation") == "Initialized";
    if (row->kind == EventDisk) {
        e.diskState = row->diskState;
        e.diskNo = value.substr(0, 32);
        e.active = true;
    } else if (value == "true" || value == "1") {
        e.active = true;
    } else if (value == "false" || value == "0") {
        e.active = false;
    } else {
        return;
    }
    const XmlNode* source = msg->child("Source");
    for (const char* name : kSourceItems) {
        bool has = false;
        const std::string v = eventTrim(itemValue(source, name, &has));
        if (has) {
            e.sourceToken = v;
            break;
        }
    }
    out.push_back(std::move(e));
}

void walk(const XmlNode& n, std::vector<EventNote>& out, int depth)
{
    if (n.name == "NotificationMessage" && n.ns() == ns::kWsnt) {
        readOne(n, out);
    } else if (depth < 64) {
        for (const auto& c : n.children)
            walk(*c, out, depth + 1);
    }
}

bool digitsIn(const std::string& t, size_t& i, int lo, int hi)
{
    const size_t b = i;
    int v = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])) && i - b < 3)
        v = v * 10 + (t[i++] - '0');
    return i > b && v >= lo && v <= hi;
}

}  // namespace

std::string zoneRules(const std::string& rules)
{
    // ",M3.2.0/2,M11.1.0" and the like, checked here: the zone reader asserts on what it cannot
    // read. Each rule gets its time of day, 2:00 when the text leaves it out.
    if (rules.empty() || rules[0] != ',')
        return std::string();
    // The reader takes both rules to be of the first one's kind (M, J or a plain day) and reads
    // past the end of a mixed pair, so both must be of one kind.
    std::string out;
    size_t start = 1;
    int count = 0;
    char kind = 0;
    while (start <= rules.size() && count < 3) {
        size_t comma = rules.find(',', start);
        if (comma == std::string::npos)
            comma = rules.size();
        const std::string rule = rules.substr(start, comma - start);
        ++count;
        const char k = !rule.empty() && (rule[0] == 'M' || rule[0] == 'J') ? rule[0] : 'D';
        if (kind != 0 && k != kind)
            return std::string();
        kind = k;
        size_t i = 0;
        bool ok;
        if (k == 'M') {
            ++i;
            ok = digitsIn(rule, i, 1, 12) && i < rule.size() && rule[i++] == '.' && digitsIn(rule, i, 1, 5) &&
                 i < rule.size() && rule[i++] == '.' && digitsIn(rule, i, 0, 6);
        } else if (k == 'J') {
            ++i;
            ok = digitsIn(rule, i, 1, 365);
        } else {
            ok = digitsIn(rule, i, 0, 365);
        }
        std::string time = "/2";
        if (ok && i < rule.size()) {
            ok = rule[i] == '/';
            const size_t t = ++i;
            ok = ok && digitsIn(rule, i, 0, 24);
            for (int part = 0; ok && part < 2 && i < rule.size(); ++part)
                ok = rule[i++] == ':' && digitsIn(rule, i, 0, 59);
            ok = ok && i == rule.size();
            time = "/" + rule.substr(t);
        }
        if (!ok)
            return std::string();
        out += ',' + rule.substr(0, rule.find('/')) + time;
        start = comma + 1;
    }
    return count == 2 ? out : std::string();
}

namespace {

// A POSIX zone text counts its offsets west of UTC, and an offset without a sign is west too
// ("EST5EDT"); the zone reader counts east and wants plain names. Both offsets are given their
// sign the other way round and "<+0530>"-style names become letters. Empty when unreadable.
std::string eastZone(const std::string& tz)
{
    std::string out;
    size_t i = 0;
    auto name = [&](const char* plain) {
        if (i < tz.size() && tz[i] == '<') {
            const size_t close = tz.find('>', i);
            if (close == std::string::npos)
                return false;
            i = close + 1;
            out += plain;
            return true;
        }
        const size_t b = i;
        while (i < tz.size() && std::isalpha(static_cast<unsigned char>(tz[i])))
            ++i;
        if (i - b < 3)
            return false;
        out.append(tz, b, i - b);
        return true;
    };
    auto offset = [&](bool required) {
        char sign = '+';
        if (i < tz.size() && (tz[i] == '+' || tz[i] == '-'))
            sign = tz[i++];
        const size_t b = i;
        while (i < tz.size() && (std::isdigit(static_cast<unsigned char>(tz[i])) || tz[i] == ':'))
            ++i;
        if (i == b)
            return !required;
        out += sign == '-' ? '+' : '-';
        out.append(tz, b, i - b);
        return true;
    };
    if (!name("STD") || !offset(true))
        return std::string();
    if (i < tz.size() && tz[i] != ',') {
        if (!name("DST") || !offset(false))
            return std::string();
    }
    const std::string rules = zoneRules(tz.substr(i));
    if (rules.empty() && i < tz.size())
        return std::string();
    out += rules;
    return out;
}

}  // namespace

std::string posixToEastZone(const std::string& posixZone) { return eastZone(posixZone); }

std::vector<EventNote> readNotifications(const XmlNode& root)
{
    std::vector<EventNote> out;
    walk(root, out, 0);
    return out;
}

bool readNotificationsXml(const char* data, size_t size, std::vector<EventNote>& out)
{
    const XmlDoc doc = parseXml(data, size);
    if (!doc.ok())
        return false;
    out = readNotifications(*doc.root);
    return true;
}

BvNetDateTime eventTime(const std::string& utcTime, const std::string& posixZone)
{
    BvNetDateTime t{};
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    const int n = std::sscanf(utcTime.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s);
    if (n < 3)
        return t;
    t.year = uint16_t(y);
    t.month = uint8_t(mo);
    t.day = uint8_t(d);
    t.hour = uint8_t(h);
    t.minute = uint8_t(mi);
    t.second = uint8_t(s);
    if (posixZone.empty() || n != 6)
        return t;
    const std::string zone = eastZone(posixZone);
    if (zone.empty())
        return t;
    try {
        namespace lt = boost::local_time;
        namespace pt = boost::posix_time;
        namespace gr = boost::gregorian;
        const lt::time_zone_ptr tz(new lt::posix_time_zone(zone));
        const pt::ptime utc(gr::date(gr::greg_year(uint16_t(y)), gr::greg_month(uint16_t(mo)), gr::greg_day(uint16_t(d))),
                            pt::time_duration(h, mi, s));
        if (utc.is_special() || h > 23 || mi > 59 || s > 60)
            return t;
        const pt::ptime local = lt::local_date_time(utc, tz).local_time();
        t.year = uint16_t(local.date().year());
        t.month = uint8_t(local.date().month());
        t.day = uint8_t(local.date().day());
        t.hour = uint8_t(local.time_of_day().hours());
        t.minute = uint8_t(local.time_of_day().minutes());
        t.second = uint8_t(local.time_of_day().seconds());
    } catch (...) {
        // An unreadable zone or a date that does not exist: the time stays as sent.
    }
    return t;
}

int channelOfToken(const std::string& token, const std::vector<std::vector<std::string>>& channelTokens)
{
    const int count = int(channelTokens.size());
    if (count <= 0 || token.empty())
        return 0;
    for (int i = 0; i < count; ++i)
        for (const std::string& t : channelTokens[size_t(i)])
            if (!t.empty() && t == token)
                return i;
    size_t e = token.size();
    size_t b = e;
    while (b > 0 && std::isdigit(static_cast<unsigned char>(token[b - 1])) && e - b < 6)
        --b;
    if (b == e)
        return 0;
    const int v = std::atoi(token.c_str() + b);
    return v < 32 ? v : 0;
}

std::vector<uint8_t> alarmRecord(uint16_t kind, int channel, bool active, const BvNetDateTime& when)
{
    std::vector<uint8_t> r(552, 0);
    BvNetAlarmRpt rpt{};
    const uint32_t bit = channel >= 0 && channel < 32 ? (1u << channel) : 0u;
    rpt.channelMask = bit;
    rpt.status = int32_t(active ? bit : 0u);
    rpt.alarmTime = when;
    rpt.alarmType = kind;
    std::memcpy(r.data(), &rpt, r.size());
    return r;
}

std::vector<uint8_t> diskRecord(uint8_t state, const std::string& diskNo, const BvNetDateTime& when)
{
    std::vector<uint8_t> r(44, 0);
    r[0] = state;
    std::memcpy(r.data() + 4, diskNo.data(), std::min<size_t>(diskNo.size(), 32));
    std::memcpy(r.data() + 36, &when, sizeof when);
    return r;
}

PushRequestReader::State PushRequestReader::feed(const char* data, size_t size)
{
    if (m_state != NeedMore)
        return m_state;
    // A message that reaches the whole buffer is dropped, whatever it says of its length.
    if (m_buf.size() + size >= m_max) {
        m_status = 413;
        return m_state = Refused;
    }
    m_buf.append(data, size);
    return m_state = step();
}

PushRequestReader::State PushRequestReader::closed()
{
    // Without its length (none, chunked, or not yet all of it) a message is never handed on.
    if (m_state == NeedMore) {
        m_status = 400;
        m_state = Refused;
    }
    return m_state;
}

namespace {

// Where the value of the head's Content-Length line starts: npos while the buffer has no such
// line yet. The name is matched in any case at the start of a line of the head, and the blanks
// after its colon are skipped: HTTP allows both, and a value read at a fixed distance from the
// name ("Content-Length:250" read as "50") would hand a cut message on as whole.
size_t contentLengthValue(const std::string& buf, size_t headEnd)
{
    static const char kName[] = "content-length:";
    const size_t nameSize = sizeof kName - 1;
    const size_t limit = headEnd == std::string::npos ? buf.size() : headEnd + 2;
    for (size_t line = buf.find("\r\n"); line != std::string::npos && line < limit; line = buf.find("\r\n", line + 2)) {
        const size_t at = line + 2;
        if (at + nameSize > buf.size())
            return std::string::npos;
        size_t i = 0;
        while (i < nameSize && char(std::tolower(static_cast<unsigned char>(buf[at + i]))) == kName[i])
            ++i;
        if (i < nameSize)
            continue;
        size_t v = at + nameSize;
        while (v < buf.size() && (buf[v] == ' ' || buf[v] == '\t'))
            ++v;
        return v;
    }
    return std::string::npos;
}

}  // namespace

PushRequestReader::State PushRequestReader::step()
{
    const size_t headEnd = m_buf.find("\r\n\r\n");
    const size_t bodyStart = headEnd == std::string::npos ? m_buf.size() : headEnd + 4;
    const size_t value = contentLengthValue(m_buf, headEnd);
    // No length yet: read on, to the close (then dropped) or the whole buffer (dropped).
    if (value == std::string::npos)
        return NeedMore;
    auto complete = [&](size_t length) {
        m_body = m_buf.substr(bodyStart, std::min(length, m_buf.size() - bodyStart));
        m_status = 200;
        return Complete;
    };
    // The value is at most 10 characters and ends with CR LF. A line still arriving waits for
    // its end; a value without CR LF in those 10 characters (a length of more than ten digits)
    // completes the message with what it holds.
    const size_t crlf = m_buf.find("\r\n", value);
    if (crlf == std::string::npos || crlf - value > kMaxLengthDigits) {
        if (m_buf.size() - value <= kMaxLengthDigits)
            return NeedMore;
        return complete(std::string::npos);
    }
    unsigned long long length = 0;
    for (size_t i = value; i < crlf && std::isdigit(static_cast<unsigned char>(m_buf[i])); ++i)
        length = length * 10 + unsigned(m_buf[i] - '0');
    // A camera's notification is far smaller: a length this large is not waited for, and the
    // message goes on with what came so far.
    if (length >= kWaitedLength)
        return complete(std::string::npos);
    const size_t have = m_buf.size() - bodyStart;
    if (have < length)
        return NeedMore;
    return complete(size_t(length));
}

}  // namespace bvonvif
