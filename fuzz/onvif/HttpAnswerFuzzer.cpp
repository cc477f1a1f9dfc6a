// A camera's HTTP answer as the SOAP transport and the snapshot GET read it: the head up to its
// blank line, then a chunked body when the head says so.
#include "BvOnvif/HttpPost.h"
#include "BvOnvif/OnvifSnapshot.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string in(reinterpret_cast<const char*>(data), size);
    const size_t e = in.find("\r\n\r\n");
    if (e == std::string::npos || e + 4 > bvonvif::kMaxHttpHead)
        return 0;
    bvonvif::HttpReply reply;
    long length = -1;
    bool chunked = false;
    if (!bvonvif::readHttpHead(in.substr(0, e), bvonvif::kMaxSnapshotBody, reply, length, chunked))
        return 0;
    if (chunked) {
        std::string out;
        bool complete = false;
        bvonvif::dechunkBody(in.substr(e + 4), out, complete, bvonvif::kMaxHttpBody);
    }
    bvonvif::snapshotAuthorization(reply.challenges, "admin", "pw", "10.0.0.5", "/snap.jpg");
    std::string target;
    uint16_t port = 0;
    bvonvif::snapshotTarget(in.substr(e + 4), target, port);
    return 0;
}
