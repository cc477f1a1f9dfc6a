#pragma once
// What the library reads out of camera answers: capabilities, services, media profiles, stream
// addresses, the clock mode, and WS-Discovery ProbeMatches. Pure functions over the bounded
// DOM, so that each can be driven by a fuzzer with the raw answer text.
#include "BvNet/BvNetSearch.h"
#include "XmlDom.h"

#include <string>
#include <vector>

namespace bvonvif {

struct Capabilities
{
    std::string analyticsXAddr, deviceXAddr, eventsXAddr, imagingXAddr, mediaXAddr, ptzXAddr;
    int videoSources = -1;  // Extension/DeviceIO/VideoSources; -1 when absent
    bool firmwareUpgrade = false;
    bool rtpMulticast = false, rtpTcp = false, rtpRtspTcp = false;
    bool wsPullPoint = false, wsSubscriptionPolicy = false;
};

struct ServiceEntry
{
    std::string ns;
    std::string xaddr;
};

struct Services
{
    std::vector<ServiceEntry> list;
    bool firmwareUpgrade = false;
    bool osd = false;
    std::string xaddrOf(const char* nsUri) const;
};

struct MediaProfile
{
    std::string token, name;
    std::string sourceConfigToken, sourceToken;
    std::string encoderToken, encoding;
    int width = 0, height = 0;
    std::string audioEncoderToken;
    std::string analyticsToken;  // the video analytics configuration
    std::string ptzToken;        // the PTZ configuration: the profile's source can move
    bool hasMetadata = false;
};

struct ClockInfo
{
    bool manual = false;
    bool daylightSavings = false;
    std::string timeZone;
};

// The body element of each answer, as SoapClient hands it out.
bool readCapabilities(const XmlNode& body, Capabilities& out);
void readServices(const XmlNode& body, Services& out);
std::vector<MediaProfile> readProfiles(const XmlNode& body);  // Media and Media2 alike
std::string readStreamUri(const XmlNode& body);              // MediaUri/Uri or Uri
ClockInfo readClockInfo(const XmlNode& body);
// The token of SetPresetResponse ("" when the camera named none).
std::string readPresetToken(const XmlNode& body);
// GetPresetsResponse: each preset's token and name, in order, at most 256.
struct PresetEntry
{
    std::string token, name;
};
std::vector<PresetEntry> readPresets(const XmlNode& body);

// The channels of a camera: its video sources, in the order profiles first name them, each
// with up to three profile positions (main, sub, mobile) whose stream address is known. When
// no profile names a source, the stream addresses are paired two per channel with the "ch"
// and two digits in each address telling the channel.
// Every profile is kept and grouped by the source it names, rather than the first three
// profiles standing for the camera and addresses 2k and 2k+1 for channel k: cameras give each
// source one, two or three profiles and rarely write "ch" and the channel in their addresses,
// so the pairing put one source's mobile stream on the next channel, and the first three
// profiles (all of source 1 on such a camera) sent the other channels' settings, PTZ and
// snapshots to channel 1. The profile's video source is what ties a profile to its channel.
struct Channel
{
    std::string sourceToken;
    std::vector<size_t> profiles;  // indexes into the profile list
};
struct ChannelTable
{
    std::vector<Channel> channels;
    std::vector<int> states;  // 2 present, -1 absent, one per channel (at most 30)
};
ChannelTable buildChannelTable(const std::vector<MediaProfile>& profiles, const std::vector<std::string>& uris,
                               int videoSources);

// One ProbeMatch as the search reports it.
struct ProbeMatchInfo
{
    std::string endpoint;
    SearchDevRsp record;
};
// Reads a ProbeMatches datagram answering the probe with this MessageID; false for anything
// else (malformed, refused by the reader, another RelatesTo, no usable XAddr).
bool readProbeMatch(const char* data, size_t size, const std::string& messageId, ProbeMatchInfo& out);

}  // namespace bvonvif
