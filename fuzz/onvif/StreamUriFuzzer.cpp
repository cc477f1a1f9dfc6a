// Stream addresses and authentication challenges as cameras send them: the address check, the
// log redaction and the Digest answer. A zero byte splits the input into the two. The second
// part is also the RTSP byte stream a camera sends the relay: its messages, their challenges and
// the request rewrite.
#include "BvStream.h"
#include "RtspRelay.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t cut = all.find('\0');
    const std::string uri = all.substr(0, cut);
    const std::string challenge = cut == std::string::npos ? all : all.substr(cut + 1);
    std::string out;
    bvstream::checkStreamUri(uri, "10.0.0.5", out);
    bvstream::redactUri(uri);
    std::map<std::string, std::string> fields;
    challenge2auth(challenge.c_str(), "admin", "pw", "10.0.0.5", "/snap.jpg", "GET", out, &fields);
    std::string stream = challenge;
    bvstream::RtspRelay::Message m;
    for (int i = 0; i < 64 && bvstream::RtspRelay::take(stream, m) == 1; ++i) {
        bool basic = false;
        bvstream::RtspRelay::digestChallenge(m.head, basic);
        bvstream::RtspRelay::headerValue(m.head, "CSeq");
        if (!m.frame)
            bvstream::RtspRelay::rewrite(m.head, "rtsp://127.0.0.1:5", "rtsp://10.0.0.5:554");
    }
    return 0;
}
