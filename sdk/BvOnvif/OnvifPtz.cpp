/*
 * Turns a numbered command into SOAP requests: small builders make the request bodies as text, and
 * runPtzCommand picks one, sends it to the PTZ or imaging path and reports whether the call
 * succeeded. Moves and focus read the command's value as a stop flag, while preset commands read
 * it as the preset number. The preset commands share the caller's token map, which is filled by
 * lookups and successful sets and loses an entry after a successful removal. Preset tours and
 * numbers missing from the map cost an extra listing request before the real one.
 */
#include "OnvifPtz.h"
#include "OnvifAnswers.h"

#include <cmath>
#include <cstdio>

namespace bvonvif {

namespace {

const char kPtz[] = "http://www.onvif.org/ver20/ptz/wsdl";
const char kImaging[] = "http://www.onvif.org/ver20/imaging/wsdl";
const char kPanTiltVelocityGeneric[] = "http://www.onvif.org/ver10/tptz/PanTiltSpaces/VelocityGenericSpace";
const char kZoomVelocityMm[] = "http://www.onvif.org/ver10/tptz/ZoomSpaces/VelocitySpaceMillimeter";

// At most six significant digits without trailing zeros, so 0.5f becomes "0.5" and 1.0f becomes
// "1".
std::string num(float v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%g", double(v));
    return b;
}

// The service namespace is the default one, so children without an xmlns inherit it; that is why
// elements of the ONVIF schema carry their own. The inner text goes in as it stands, so tokens
// must be escaped beforehand.
std::string op(const char* nsUri, const char* name, const std::string& inner)
{
    return std::string("<") + name + " xmlns=\"" + nsUri + "\">" + inner + "</" + name + ">";
}

std::string profileTag(const std::string& profile) { return "<ProfileToken>" + xmlEscape(profile) + "</ProfileToken>"; }

}  // namespace

namespace ptzbody {

std::string continuousMove(const std::string& profile, float pan, float tilt, float zoom, bool zoomOnly)
{
    const std::string tt = ns::kSchema;
    std::string v;
    if (!zoomOnly) {
        float x = 0, y = 0;
        // The two axes are judged together: pan 0.5 with tilt 0.0005 keeps both values, and only
        // when neither exceeds 0.001 are both sent as 0.
        if (std::fabs(pan) > 0.001f || std::fabs(tilt) > 0.001f) {
            x = pan;
            y = tilt;
        }
        v += "<PanTilt xmlns=\"" + tt + "\" x=\"" + num(x) + "\" y=\"" + num(y) + "\" space=\"" +
             kPanTiltVelocityGeneric + "\"/>";
    }
    // Zoom is sent even for a pure pan or tilt, then with speed 0.
    v += "<Zoom xmlns=\"" + tt + "\" x=\"" + num(std::fabs(zoom) > 0.001f ? zoom : 0.0f) + "\"/>";
    return op(kPtz, "ContinuousMove", profileTag(profile) + "<Velocity>" + v + "</Velocity>");
}

std::string stop(const std::string& profile)
{
    return op(kPtz, "Stop", profileTag(profile) + "<PanTilt>true</PanTilt><Zoom>true</Zoom>");
}

std::string setPreset(const std::string& profile, unsigned number, const std::string& token)
{
    // An empty token leaves the whole element out, since an empty PresetToken would still name a
    // preset to overwrite.
    return op(kPtz, "SetPreset",
              profileTag(profile) + "<PresetName>" + std::to_string(number) + "</PresetName>" +
                  (token.empty() ? std::string() : "<PresetToken>" + xmlEscape(token) + "</PresetToken>"));
}

std::string gotoPreset(const std::string& profile, const std::string& token)
{
    const std::string tt = ns::kSchema;
    return op(kPtz, "GotoPreset",
              profileTag(profile) + "<PresetToken>" + xmlEscape(token) + "</PresetToken><Speed><PanTilt xmlns=\"" + tt +
                  "\" x=\"0\" y=\"0\" space=\"" + kPanTiltVelocityGeneric + "\"/><Zoom xmlns=\"" + tt +
                  "\" x=\"0\" space=\"" + kZoomVelocityMm + "\"/></Speed>");
}

std::string removePreset(const std::string& profile, const std::string& token)
{
    return op(kPtz, "RemovePreset", profileTag(profile) + "<PresetToken>" + xmlEscape(token) + "</PresetToken>");
}

std::string getPresets(const std::string& profile) { return op(kPtz, "GetPresets", profileTag(profile)); }

std::string getPresetTours(const std::string& profile) { return op(kPtz, "GetPresetTours", profileTag(profile)); }

std::string operatePresetTour(const std::string& profile, const std::string& tour, int operation)
{
    static const char* names[] = {"Start", "Stop", "Pause", "Extended"};
    // The mask keeps the index inside the four names; 5, for example, gives 1, Stop.
    return op(kPtz, "OperatePresetTour",
              profileTag(profile) + "<PresetTourToken>" + xmlEscape(tour) + "</PresetTourToken><Operation>" +
                  names[operation & 3] + "</Operation>");
}

std::string focusMove(const std::string& source, float speed)
{
    const std::string tt = ns::kSchema;
    return op(kImaging, "Move",
              "<VideoSourceToken>" + xmlEscape(source) + "</VideoSourceToken><Focus><Continuous xmlns=\"" + tt +
                  "\"><Speed>" + num(speed) + "</Speed></Continuous></Focus>");
}

std::string focusStop(const std::string& source)
{
    return op(kImaging, "Stop", "<VideoSourceToken>" + xmlEscape(source) + "</VideoSourceToken>");
}

}  // namespace ptzbody

namespace {

// Tours listed without a token are passed over, because they could not be operated; an empty
// result means no usable tour.
std::string firstTourToken(const XmlNode& body)
{
    for (const XmlNode* c : body.childrenNamed("PresetTour")) {
        const std::string t = c->attr("token");
        if (!t.empty())
            return t;
    }
    return std::string();
}

// The token of our preset `number`: the one the camera returned when we set it, else that of the
// camera's preset named with the number (set by us before this session); "" when there is none.
std::string presetToken(SoapClient& soap, const PtzTarget& t, unsigned number, PresetTokens& presets)
{
    const auto known = presets.find(number);
    if (known != presets.end())
        return known->second;
    SoapAnswer a;
    // A failed listing gives the same empty result as a number that is not found.
    if (soap.call(t.ptzPath, ptzbody::getPresets(t.profileToken), true, a) != SoapResult::Ok || !a.body)
        return std::string();
    const std::string name = std::to_string(number);
    // The name must equal the plain decimal text, so preset 7 matches "7" but not "07". The first
    // match is stored in the map, which spares the next call for this number the listing.
    for (const PresetEntry& e : readPresets(*a.body))
        if (e.name == name)
            return presets[number] = e.token;
    return std::string();
}

}  // namespace

bool runPtzCommand(SoapClient& soap, const PtzTarget& t, unsigned command, unsigned value, unsigned speed,
                   PresetTokens& presets)
{
    // Speed is a percentage: 50 becomes 0.5 and 100 the full 1.0 of the generic space. A speed of
    // 0 falls under the threshold in continuousMove and is sent as zero velocity.
    const float s = float(speed) / 100.0f;
    const bool stopMove = value != 0;
    SoapAnswer a;
    // Moves and presets carry the standard action of their operation; the rest go without one.
    auto ptz = [&](const std::string& body, const char* op = nullptr) {
        return soap.call(t.ptzPath, body, true, a, op ? std::string(kPtz) + "/" + op : std::string()) ==
               SoapResult::Ok;
    };
    auto move = [&](float pan, float tilt, float zoom, bool zoomOnly) {
        // Stopping ignores the direction: the one Stop request ends pan, tilt and zoom together,
        // whichever move command carries it.
        if (stopMove)
            return ptz(ptzbody::stop(t.profileToken), "Stop");
        return ptz(ptzbody::continuousMove(t.profileToken, pan, tilt, zoom, zoomOnly), "ContinuousMove");
    };
    switch (command) {
    // Positive pan is right and positive tilt is up, so command 5 at speed 50 sends x -0.5 and y
    // 0.5, up and to the left.
    case 1: return move(0, s, 0, false);
    case 2: return move(0, -s, 0, false);
    case 3: return move(-s, 0, 0, false);
    case 4: return move(s, 0, 0, false);
    case 5: return move(-s, s, 0, false);
    case 6: return move(s, s, 0, false);
    case 7: return move(-s, -s, 0, false);
    case 8: return move(s, -s, 0, false);
    case 11: return move(0, 0, s, true);
    case 12: return move(0, 0, -s, true);
    // Focus belongs to the video source, not the profile, and goes to the imaging service, so it
    // is refused when that path is empty. The two commands differ only in the sign of the speed.
    case 13:
    case 14: {
        if (t.imagingPath.empty())
            return false;
        const std::string body = stopMove ? ptzbody::focusStop(t.sourceToken)
                                          : ptzbody::focusMove(t.sourceToken, command == 13 ? -s : s);
        return soap.call(t.imagingPath, body, true, a) == SoapResult::Ok;
    }
    case 21: return move(-s, 0, 0, false);
    // No tour token is kept between calls, so stopping lists the tours again just as starting
    // does, and both act on the first one with a token.
    case 51: {
        if (!ptz(ptzbody::getPresetTours(t.profileToken)) || !a.body)
            return false;
        const std::string tour = firstTourToken(*a.body);
        if (tour.empty())
            return false;
        SoapAnswer b;
        return soap.call(t.ptzPath, ptzbody::operatePresetTour(t.profileToken, tour, stopMove ? 1 : 0), true, b) ==
               SoapResult::Ok;
    }
    // The lookup comes first so that setting a number the camera already has overwrites that
    // preset instead of adding a second one with the same name.
    case 91: {
        const std::string known = presetToken(soap, t, value, presets);
        if (!ptz(ptzbody::setPreset(t.profileToken, value, known), "SetPreset") || !a.body)
            return false;
        const std::string token = readPresetToken(*a.body);
        if (token.empty() && known.empty())
            return false;  // the camera kept a preset that we could never find again
        // An answer without a token keeps the one that was sent in the request.
        presets[value] = token.empty() ? known : token;
        return true;
    }
    case 92: {
        const std::string token = presetToken(soap, t, value, presets);
        if (token.empty() || !ptz(ptzbody::removePreset(t.profileToken, token), "RemovePreset"))
            return false;
        // The entry goes only after the camera accepted the removal; a failed attempt keeps the
        // token for another try.
        presets.erase(value);
        return true;
    }
    case 93: {
        const std::string token = presetToken(soap, t, value, presets);
        return !token.empty() && ptz(ptzbody::gotoPreset(t.profileToken, token), "GotoPreset");
    }
    default: return false;
    }
}

}  // namespace bvonvif
