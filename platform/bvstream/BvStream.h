#pragma once
// The RTSP client of the ONVIF library: streams opened by FFmpeg's libavformat, one reader
// thread per stream, units handed out one by one (a video NAL unit without its start code, a
// JPEG picture, an audio packet) with the codec's name; also the HTTP Digest answer and Base64
// of the library's HTTP client.
//
// Threads: status and media callbacks run on the stream's reader thread. bv_stop_live555_stream
// ends and joins it: no callback of that stream runs once it has returned. A callback must not
// stop its own stream.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#ifdef __cplusplus
extern "C" {
#endif

// What a media callback's unit is.
typedef struct MediaData
{
    int32_t width;       // picture size and frame rate from the session description; 0 when absent
    int32_t height;
    int32_t frameRate;
    char codec[16];      // "H264", "H265", "JPEG"; "PCMA", "PCMU", "G726-16" ... "G726-40", "G722", "DVI4", "GSM"
    char medium[8];      // "video" for video units
    char medium2[8];     // "audio" for audio units
} MediaData;

// Stream status codes (the network SDK's preview codes).
enum {
    BvStreamOpening = 201,
    BvStreamOpened = 202,
    BvStreamOpenFailed = 203,  // also a stream address that is refused
    BvStreamLost = 204,        // an open stream ended; bv_live555_getReconnect then answers 1
    BvStreamRefusedBasic = 210,  // the camera offers only Basic over plain RTSP: refused, then 203
};

typedef void (*bv_stream_status_callback)(int32_t code, void* user);
// `last` is 1 on the last unit of an access unit (the units of one picture), else 0. `time` is
// the unit's time in microseconds on the camera's wall clock written as if it were UTC.
typedef void (*bv_stream_media_callback)(const MediaData* media, const uint8_t* data, uint32_t length, uint32_t last,
                                         uint64_t time, void* user);

typedef struct bv_live555_param
{
    bv_stream_status_callback statusCallback;
    bv_stream_media_callback mediaCallback;
    void* user;
    const char* userName;
    const char* password;
    const char* url;              // rtsp:// only
    int32_t utcOffsetSeconds;     // the camera's zone, added to the UTC times of the stream
    uint8_t udp;                  // 1: RTP over UDP; 0: interleaved in the RTSP connection
    int32_t readTimeoutMs;        // 0: 10 s without data ends the stream
    // Run on the stream's thread before it opens (null: none); the stop waits for it, so it must
    // watch its own cancel flag.
    void (*prepare)(void* user);
} bv_live555_param;

void bv_live555_Init(void);
void bv_live555_Release(void);
// A handle at once (the stream opens in the background), or null for a null record.
void* bv_start_live555_stream(const bv_live555_param* param);
void bv_stop_live555_stream(void* handle);
// 1 when the stream was lost and must be started again.
int bv_live555_getReconnect(void* handle);
// Why the camera's stream was refused before it opened ("the camera offers only Basic
// authentication, ..."): 1 with the reason in `out`, 0 when none is known.
int bv_live555_getRefusal(void* handle, char* out, int size);

#ifdef __cplusplus
}

namespace bvstream {

// The address libavformat may open: rtsp:// only, user information dropped, the port kept (554
// when none), the host replaced by `host` (the camera's login address). False when refused.
bool checkStreamUri(const std::string& uri, const std::string& host, std::string& out);
// The address with its user information removed, for logs.
std::string redactUri(const std::string& text);
// The units of an Annex B buffer (start codes of three or four bytes), each without its start
// code and the zero bytes before the next one; a buffer without a start code is one unit.
void splitUnits(const uint8_t* data, size_t size, const std::function<void(const uint8_t*, size_t)>& unit);
// 1 for the first slice of a picture, 0 for a later slice, -1 for a unit that is no slice.
int firstSliceOfPicture(const uint8_t* unit, size_t size, bool h265);

}  // namespace bvstream

// The complete Authorization value answering a Digest challenge (RFC 7616: MD5, SHA-256 and
// their -sess forms, qop "auth" or none): 0 done, -1 a challenge that cannot be answered.
// `fields` receives the challenge's parameters.
int challenge2auth(const char* challenge, const char* user, const char* password, const char* host, const char* path,
                   const char* method, std::string& out, std::map<std::string, std::string>* fields);

class CBvBase64
{
public:
    // Standard Base64 of `length` bytes, NUL-terminated; `out` holds 4 * ((length + 2) / 3) + 1
    // bytes. Answers the text's length.
    static int base64_bits_to_64(unsigned char* out, const unsigned char* in, int length);
};
#endif
