/*
 * Asks a camera's Media service for the picture size and frame rate of one profile. Two SOAP calls
 * are combined: the first lists the H.264 resolutions the encoder offers, the second gives the
 * profile's current settings, and the size is reported only when it is in that list.
 */
#include "OnvifStreamValues.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace bvonvif {

namespace {

// A missing element, a negative number or one above 65535 gives 0, so 0 means unknown: "25" gives
// 25, "70000" gives 0.
int intOf(const XmlNode* n, const char* path)
{
    const XmlNode* v = n ? n->path(path) : nullptr;
    if (!v)
        return 0;
    const long x = std::strtol(v->value().c_str(), nullptr, 10);
    return x > 0 && x <= 65535 ? int(x) : 0;
}

// `inner` goes in as it is, so callers must escape the text they put into it.
std::string op(const char* name, const std::string& inner)
{
    return std::string("<") + name + " xmlns=\"" + ns::kMedia + "\">" + inner + "</" + name + ">";
}

}  // namespace

bool queryStreamValues(SoapClient& soap, const std::string& mediaPath, const std::string& encoderToken,
                       const std::string& profileToken, StreamValues& out)
{
    out = StreamValues();
    SoapAnswer a;
    if (soap.call(mediaPath,
                  op("GetVideoEncoderConfigurationOptions", "<ConfigurationToken>" + xmlEscape(encoderToken) +
                                                                "</ConfigurationToken><ProfileToken>" +
                                                                xmlEscape(profileToken) + "</ProfileToken>"),
                  true, a) != SoapResult::Ok ||
        !a.body)
        return false;
    // Holds the first eight offered sizes at most; without H.264 options it stays empty and only
    // the frame rate can be filled in.
    std::vector<std::pair<int, int>> offered;
    if (const XmlNode* h264 = a.body->path("Options/H264"))
        for (const XmlNode* r : h264->childrenNamed("ResolutionsAvailable"))
            if (offered.size() < 8)
                offered.emplace_back(intOf(r, "Width"), intOf(r, "Height"));
    SoapAnswer p;
    if (soap.call(mediaPath, op("GetProfiles", std::string()), true, p) != SoapResult::Ok || !p.body)
        return false;
    for (const XmlNode* prof : p.body->childrenNamed("Profiles")) {
        if (prof->attr("token") != profileToken)
            continue;
        const XmlNode* vec = prof->child("VideoEncoderConfiguration");
        if (!vec)
            return false;
        out.frameRate = intOf(vec, "RateControl/FrameRateLimit");
        const int w = intOf(vec, "Resolution/Width"), h = intOf(vec, "Resolution/Height");
        // An encoder set to 1280x720 while only 1920x1080 is offered keeps the default size; the
        // frame rate stands and the result is still true.
        for (const auto& r : offered)
            if (r.first == w && r.second == h) {
                out.width = w;
                out.height = h;
                break;
            }
        return true;
    }
    return false;
}

}  // namespace bvonvif
