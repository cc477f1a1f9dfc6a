// A camera's SOAP answer through the bounded reader and every extraction the library makes of
// it, plus the JSON view and the write-back of whatever was read.
#include "BvOnvif/OnvifAnswers.h"
#include "BvOnvif/OnvifParams.h"
#include "BvOnvif/XmlDom.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace bvonvif;
    const XmlDoc doc = parseXml(reinterpret_cast<const char*>(data), size);
    if (!doc.ok())
        return 0;
    (void)xmlToJson(*doc.root);
    (void)doc.root->toXml();
    const XmlNode* body = doc.root->child("Body");
    const XmlNode* answer = nullptr;
    if (body && !body->children.empty())
        answer = body->children.front().get();
    if (!answer)
        return 0;
    Capabilities caps;
    readCapabilities(*answer, caps);
    Services services;
    readServices(*answer, services);
    const std::vector<MediaProfile> profiles = readProfiles(*answer);
    std::vector<std::string> uris(profiles.size(), readStreamUri(*answer));
    buildChannelTable(profiles, uris, caps.videoSources);
    readClockInfo(*answer);
    readPresetToken(*answer);
    readPresets(*answer);
    // The stream encoding of an options answer and of the first profile's encoder, then written
    // back into the encoder configuration of a GetVideoEncoderConfiguration answer.
    BvNetParamStreamEncoding r{};
    const XmlNode* profile = answer->child("Profiles");
    readStreamEncoding(answer->child("Options"), profile ? profile->child("VideoEncoderConfiguration") : nullptr, r);
    if (const XmlNode* cfg = answer->child("Configuration")) {
        XmlNode& writable = const_cast<XmlNode&>(*cfg);
        applyStreamEncoding(writable, r, (size & 1) != 0);
        (void)writable.toXml();
    }
    return 0;
}
