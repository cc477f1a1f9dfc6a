#pragma once
// A stream's picture size and frame rate as its encoder reports them before the stream opens
// (Media service: the encoder's offered resolutions and the profile's current configuration), so
// that the first frames carry them before any SPS was read.
#include "SoapCall.h"

#include <string>

namespace bvonvif {

struct StreamValues
{
    int width = 0, height = 0, frameRate = 0;
};

// False (and zeros) when a call fails or the profile is not found; the current resolution counts
// only when it is among the first eight the encoder offers.
bool queryStreamValues(SoapClient& soap, const std::string& mediaPath, const std::string& encoderToken,
                       const std::string& profileToken, StreamValues& out);

}  // namespace bvonvif
