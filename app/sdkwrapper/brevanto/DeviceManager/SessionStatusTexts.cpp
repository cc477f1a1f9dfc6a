#include "sdkwrapper/brevanto/DeviceManager/SessionStatusTexts.h"

#include "sdkwrapper/BvStatusTexts.h"

#include <json/json.h>

using namespace BvSessionStatus;

const char* preview_net_status_text(int code)
{
    switch (code) {
    case 201: return StartOpenStream;
    case 202: return OpenStreamSuccess;
    case 203: return OpenStreamFailed;
    case 204: return PreviewClosed;
    case 208: return MaxPreviewNumber;
    case 209: return NetworkFrameArrived;
    case 306: return DevicePlayback;
    case 308: return NotEnoughBandwidth;
    case 309: return NoAuthority;
    case 323: return PreviewActiveFailed;
    case 326: return FourKFrame;
    default: return "";
    }
}

const char* preview_play_message_text(unsigned code)
{
    switch (code) {
    case 21: return CreateDecoderFailed;
    // A local recording of a live view that cannot write its file says so, as a playback's
    // does: the live window and the recorder end the recording on it (a write error is
    // reported at once) instead of recording into nothing.
    case 31: return FileCreateFailed;
    case 32: return FileWriteFailed;
    case 34: return FisheyeFrame;
    case 35: return NormalFrame;
    default: return UnknownError;
    }
}

std::string session_status_json(const char* text)
{
    Json::Value v(Json::objectValue);
    v["status"] = text;
    Json::StreamWriterBuilder builder;
    return Json::writeString(builder, v);
}
