// A WS-Discovery datagram as a search reads it. The seeds answer the probe id below.
#include "BvOnvif/OnvifAnswers.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bvonvif::ProbeMatchInfo m;
    bvonvif::readProbeMatch(reinterpret_cast<const char*>(data), size,
                            "urn:uuid:11111111-2222-4333-8444-555555555555", m);
    return 0;
}
