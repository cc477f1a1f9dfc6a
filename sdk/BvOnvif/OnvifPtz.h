#pragma once
// PTZ and focus through the camera's PTZ and imaging services: continuous moves in the generic
// velocity space ended by Stop, presets named by their number and called and removed by the
// token the camera chose for them, preset tours, and a continuous focus move.
#include "SoapCall.h"

#include <map>
#include <string>

namespace bvonvif {

struct PtzTarget
{
    std::string ptzPath;      // PTZ service path at the login address
    std::string imagingPath;  // imaging service path
    std::string profileToken;
    std::string sourceToken;
};

namespace ptzbody {
std::string continuousMove(const std::string& profile, float pan, float tilt, float zoom, bool zoomOnly);
std::string stop(const std::string& profile);
// With a token the camera's preset of that token is set again; without, the camera makes one.
std::string setPreset(const std::string& profile, unsigned number, const std::string& token);
std::string gotoPreset(const std::string& profile, const std::string& token);
std::string removePreset(const std::string& profile, const std::string& token);
std::string getPresets(const std::string& profile);
std::string getPresetTours(const std::string& profile);
std::string operatePresetTour(const std::string& profile, const std::string& tour, int operation);
std::string focusMove(const std::string& source, float speed);
std::string focusStop(const std::string& source);
}  // namespace ptzbody

// The tokens the camera returned for the presets the client set, by preset number, for one
// camera and channel. A number found in neither this book nor among the camera's presets named
// with it is no preset of ours: it is neither called nor removed.
using PresetTokens = std::map<unsigned, std::string>;

// One family command (PTZControlReq: channel, value, speed) carried out: true when the camera
// accepted it. Commands the camera has no operation for answer false.
bool runPtzCommand(SoapClient& soap, const PtzTarget& target, unsigned command, unsigned value, unsigned speed,
                   PresetTokens& presets);

}  // namespace bvonvif
