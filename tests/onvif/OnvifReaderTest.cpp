// The bounded reader of camera answers, its JSON view, the UsernameToken digest, and what the
// library reads out of answers (service paths, ProbeMatches, channel tables).
#include "BvOnvif/OnvifAnswers.h"
#include "BvOnvif/SoapCall.h"
#include "BvOnvif/XmlDom.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace bvonvif;

namespace {

// Parse errors stay in the returned document, so each test has to check ok() or error before it
// follows root.
XmlDoc fixture(const char* name) { return parseXml(bvtest::readFixture(QString("onvif/") + name).toStdString()); }

}  // namespace

TEST(OnvifReader, RefusesDoctypeEntitiesAndExternalReferences)
{
    for (const char* name : {"doctype.xml", "billion-laughs.xml", "external-entity.xml"}) {
        SCOPED_TRACE(name);
        const XmlDoc d = fixture(name);
        EXPECT_FALSE(d.ok());
        // Checking the exact error matters: a file turned down merely for broken syntax would give
        // Malformed and hide a missing ban.
        EXPECT_EQ(d.error, XmlError::Forbidden);
    }
    // An entity never declared is malformed, never looked up anywhere.
    EXPECT_EQ(fixture("undeclared-entity.xml").error, XmlError::Malformed);
}

TEST(OnvifReader, DepthSizeAndCountLimits)
{
    // The outermost element counts as level one: nested(2) gives <a><a></a></a>.
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += "<a>";
        for (int i = 0; i < depth; ++i)
            s += "</a>";
        return s;
    };
    // Both sides of the limit are pinned: 64 levels parse and the 65th is refused.
    EXPECT_TRUE(parseXml(nested(64)).ok());
    EXPECT_EQ(parseXml(nested(65)).error, XmlError::TooDeep);

    const std::string head = "<a>", tail = "</a>";
    // The tags take 3 and 4 bytes, so 1048569 letters fill the text up to exactly 1048576 bytes,
    // the largest size accepted.
    std::string exact = head + std::string(1024 * 1024 - head.size() - tail.size(), 'x') + tail;
    EXPECT_TRUE(parseXml(exact).ok());
    // Position 3 lies just behind <a>, so the longer text is still well formed and its one extra
    // byte is the only ground for refusal.
    EXPECT_EQ(parseXml(exact.insert(3, "y")).error, XmlError::TooLarge);

    std::string many = "<r>";
    // With the root this makes 50001 elements in 200007 bytes and two levels, so neither the size
    // nor the depth limit can answer first.
    for (int i = 0; i < 50000; ++i)
        many += "<e/>";
    many += "</r>";
    EXPECT_EQ(parseXml(many).error, XmlError::TooManyElements);
    EXPECT_EQ(parseXml("<a><b></a>").error, XmlError::Malformed);
}

TEST(OnvifReader, MatchesByNamespaceWhateverThePrefix)
{
    const XmlDoc d = fixture("odd-prefixes.xml");
    ASSERT_TRUE(d.ok());
    // Lookup takes the local name and the namespace URI; the prefix used in the file plays no
    // part. A failed lookup gives null, hence the ASSERT before each pointer is followed.
    const XmlNode* body = d.root->child("Body", ns::kSoapEnv);
    ASSERT_TRUE(body);
    const XmlNode* resp = body->child("GetCapabilitiesResponse", ns::kDevice);
    ASSERT_TRUE(resp);
    Capabilities caps;
    ASSERT_TRUE(readCapabilities(*resp, caps));
    EXPECT_EQ(caps.mediaXAddr, "http://10.0.0.9/onvif/Media");
    EXPECT_EQ(caps.deviceXAddr, "http://10.0.0.9/onvif/device_service");
    EXPECT_EQ(caps.videoSources, 4);
    // The same local name under another namespace must not match, otherwise answers of two
    // services could be mixed up.
    EXPECT_FALSE(body->child("GetCapabilitiesResponse", ns::kMedia));
}

TEST(OnvifReader, KeepsUnknownElementsForWriteBack)
{
    const XmlDoc d = fixture("unknown-elements.xml");
    ASSERT_TRUE(d.ok());
    const XmlNode* secret = d.root->child("Secret", "urn:vendor:x");
    ASSERT_TRUE(secret);
    // Attribute values and text come back with their entities decoded.
    EXPECT_EQ(secret->attr("mode"), "a&b");
    EXPECT_EQ(secret->value(), "kept <as is>");
    const std::string again = d.root->toXml();
    // Writing has to escape the decoded characters again and keep the prefix v, or the output
    // would no longer parse to the same tree.
    EXPECT_NE(again.find("<v:Secret mode=\"a&amp;b\">kept &lt;as is&gt;</v:Secret>"), std::string::npos) << again;
    EXPECT_NE(again.find("<tt:Extension><v:More/></tt:Extension>"), std::string::npos);
    // What was written back reads the same.
    const XmlDoc d2 = parseXml(again);
    ASSERT_TRUE(d2.ok());
    // Comparing the second output with the first shows that a round trip is stable: nothing is
    // escaped twice or lost.
    EXPECT_EQ(d2.root->toXml(), again);
}

TEST(OnvifReader, JsonView)
{
    // The rows fix the mapping: attributes get "@", text beside attributes or children becomes
    // "#text", an element with text alone becomes a plain string, an empty one null, and repeated
    // names an array. Values such as true and 25 stay strings.
    struct Case
    {
        const char* xml;
        const char* json;
    } cases[] = {
        {"<a x=\"1\">t</a>", R"({"a":{"#text":"t","@x":"1"}})"},
        {"<a><b>1</b><b>2</b><c/></a>", R"({"a":{"b":["1","2"],"c":null}})"},
        // Members stay where their name first occurred.
        {"<a><b>1</b><c>x</c><b>2</b></a>", R"({"a":{"b":["1","2"],"c":"x"}})"},
        {"<a><b>1</b><c>x</c><d>y</d><b>2</b></a>", R"({"a":{"b":["1","2"],"c":"x","d":"y"}})"},
        {"<a y=\"z\"/>", R"({"a":{"@y":"z"}})"},
        {"<a>t<b>u</b></a>", R"({"a":{"#text":"t","b":"u"}})"},
        {"<a on=\"true\" n=\"25\"/>", R"({"a":{"@on":"true","@n":"25"}})"},
        {"<s:Envelope xmlns:s=\"urn:s\"><s:Body/></s:Envelope>", R"({"Envelope":{"@xmlns:s":"urn:s","Body":null}})"},
        // White space that only lies between tags is no text; other text keeps its blanks.
        {"<a>\n  </a>", R"({"a":null})"},
        {"<a x=\"1\"> </a>", R"({"a":{"@x":"1"}})"},
        {"<a> t </a>", R"({"a":" t "})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        const XmlDoc d = parseXml(std::string(c.xml));
        ASSERT_TRUE(d.ok());
        // The comparison is by exact text, so member order counts too: "#text" comes before the
        // attributes, and those before the children.
        EXPECT_EQ(xmlToJson(*d.root), c.json);
    }
}

TEST(OnvifSoap, PasswordDigestVectors)
{
    // Computed with Python's hashlib: base64(sha1(nonce + created + password)).
    struct Case
    {
        // A std::string with an explicit length, because two of the nonces contain zero bytes at
        // which a C string would end.
        std::string nonce;
        const char* created;
        const char* password;
        const char* digest;
    } cases[] = {
        {std::string(16, '\0'), "2026-12-19T10:00:00Z", "admin123", "0TMGgmtmxd7eGoUnPrh7WO5wx74="},
        {std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f", 16), "2010-01-01T00:00:00Z",
         "pass word&<", "RiV9NxHTn5qqr6s+x/ocHqij1xA="},
        {"nonce-nonce-nonc", "2026-01-02T03:04:05Z", "", "YADBR1xvDQhgTrv5Z/I9U4fmSYU="},
    };
    // The last row has an empty password, which must still give a digest, over nonce and created
    // alone.
    for (const Case& c : cases)
        EXPECT_EQ(passwordDigest(c.nonce, c.created, c.password), c.digest) << c.created;
    EXPECT_EQ(utcText(0), "1970-01-01T00:00:00Z");
    // The prefix "urn:uuid:" has 9 characters and the UUID with its hyphens 36, together 45.
    EXPECT_EQ(newUuidUrn().size(), 45u);
    EXPECT_NE(newUuidUrn(), newUuidUrn());
}

TEST(OnvifSoap, ServicePathKeepsCase)
{
    EXPECT_EQ(servicePath("http://10.1.1.1:8080/onvif/Media_Service"), "/onvif/Media_Service");
    // The scheme is matched in any case, while the path is returned exactly as written.
    EXPECT_EQ(servicePath("HTTP://cam/ONVIF/ptz"), "/ONVIF/ptz");
    // An address without a path gives the root path, not an empty string.
    EXPECT_EQ(servicePath("http://10.1.1.1"), "/");
    // Of several addresses separated by a blank, the first one counts.
    EXPECT_EQ(servicePath("http://a/x http://b/y"), "/x");
    EXPECT_EQ(servicePath("rtsp://a/x"), "/");
}

TEST(OnvifSearchAnswer, ProbeMatch)
{
    const QByteArray text = bvtest::readFixture("onvif/probe-match.xml");
    // This must equal the id that the fixture answers to, since readProbeMatch drops answers to
    // other probes.
    const std::string id = "urn:uuid:11111111-2222-4333-8444-555555555555";
    ProbeMatchInfo m;
    ASSERT_TRUE(readProbeMatch(text.constData(), size_t(text.size()), id, m));
    EXPECT_STREQ(m.record.ip, "192.168.1.64");
    EXPECT_EQ(m.record.webPort, 8080u);
    // Without a mediaport scope the media port follows the web port; the 10554 row below shows the
    // scope overriding it.
    EXPECT_EQ(m.record.mediaPort, 8080u);
    EXPECT_STREQ(m.record.mac, "00-16-3e-10-00-00");
    EXPECT_STREQ(m.record.devName, "Simcam");
    EXPECT_STREQ(m.record.manufacturer, "Simcam 0");
    EXPECT_EQ(m.record.channelCount, 1u);
    // An answer to another probe is dropped.
    EXPECT_FALSE(readProbeMatch(text.constData(), size_t(text.size()), "urn:uuid:other", m));

    // Each row swaps address and scopes in the fixture. A missing port means 80, the name scope
    // selects devName, and the rows with no path, with https or with port 99999 must be refused.
    struct Case
    {
        const char* xaddrs;
        const char* scopes;
        bool ok;
        const char* ip;
        unsigned web, media;
        const char* vendor;
    } cases[] = {
        {"http://10.0.0.5/onvif/device_service", "onvif://www.onvif.org/name/x", true, "10.0.0.5", 80, 80, "IPC"},
        {"http://10.0.0.5/onvif/device_service", "onvif://www.onvif.org/name/HIKVISION%20DS", true, "10.0.0.5", 80, 80,
         "HIK-IPC"},
        {"http://10.0.0.6:8000/d", "onvif://www.onvif.org/name/Brevanto-ipc onvif://www.onvif.org/mediaport/10554", true,
         "10.0.0.6", 8000, 10554, "Private"},
        {"http://10.0.0.7", "", false, "", 0, 0, ""},
        {"https://10.0.0.7/x", "", false, "", 0, 0, ""},
        {"http://10.0.0.7:99999/x", "", false, "", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xaddrs);
        std::string t = text.toStdString();
        // The length replaced is that of the full address with port and path, so the fixture has
        // to contain exactly that address.
        t.replace(t.find("http://192.168.1.64"), std::string("http://192.168.1.64:8080/onvif/device_service").size(),
                  c.xaddrs);
        // The tag <d:Scopes> is 10 characters long, so s is where its content starts. It is
        // searched after the address was replaced, because that can shift it.
        const size_t s = t.find("<d:Scopes>") + 10;
        t.replace(s, t.find("</d:Scopes>") - s, c.scopes);
        ProbeMatchInfo r;
        ASSERT_EQ(readProbeMatch(t.data(), t.size(), id, r), c.ok);
        if (!c.ok)
            continue;
        EXPECT_STREQ(r.record.ip, c.ip);
        EXPECT_EQ(r.record.webPort, c.web);
        EXPECT_EQ(r.record.mediaPort, c.media);
        EXPECT_STREQ(r.record.devName, c.vendor);
    }
}

TEST(OnvifSearchAnswer, ChannelTables)
{
    auto profile = [](const char* token, const char* source) {
        MediaProfile p;
        p.token = token;
        p.sourceToken = source;
        return p;
    };
    // Four sources, two profiles each, one address missing: still four channels.
    std::vector<MediaProfile> ps;
    std::vector<std::string> uris;
    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < 2; ++k) {
            // Profiles are appended source by source, so source s and stream k land at index 2 * s
            // + k.
            ps.push_back(profile(("p" + std::to_string(s) + std::to_string(k)).c_str(), ("src" + std::to_string(s)).c_str()));
            // Source 2, stream 1 gets the empty address, which is index 5.
            uris.push_back(s == 2 && k == 1 ? "" : "rtsp://x/" + std::to_string(s) + std::to_string(k));
        }
    ChannelTable t = buildChannelTable(ps, uris, 4);
    ASSERT_EQ(t.states, (std::vector<int>{2, 2, 2, 2}));
    // The numbers are indexes into ps: channel 2 keeps 2 * 2 + 0 = 4 and loses 5, yet its state
    // stays 2 because one address is enough.
    EXPECT_EQ(t.channels[2].profiles, (std::vector<size_t>{4}));
    EXPECT_EQ(t.channels[3].profiles, (std::vector<size_t>{6, 7}));

    // Five profiles of one source: one channel, three streams kept.
    ps.clear();
    uris.clear();
    for (int k = 0; k < 5; ++k) {
        ps.push_back(profile(("p" + std::to_string(k)).c_str(), "only"));
        uris.push_back("rtsp://x/" + std::to_string(k));
    }
    t = buildChannelTable(ps, uris, 1);
    ASSERT_EQ(t.states, std::vector<int>{2});
    // Profiles beyond the third are left out of the channel.
    EXPECT_EQ(t.channels[0].profiles.size(), 3u);

    // No source named: "ch" and two digits, two addresses per channel; channel 2 has none.
    ps = {profile("a", ""), profile("b", ""), profile("c", ""), profile("d", "")};
    uris = {"rtsp://x/ch01/0", "rtsp://x/ch01/1", "rtsp://x/ch03/0", "rtsp://x/ch03/1"};
    t = buildChannelTable(ps, uris, 3);
    // The digits count from 1 and the table from 0: ch01 fills entry 0, ch03 fills entry 2, and
    // entry 1 without an address gets -1.
    EXPECT_EQ(t.states, (std::vector<int>{2, -1, 2}));
}
