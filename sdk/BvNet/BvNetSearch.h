#pragma once
// LAN search of the family's devices and the change of a found device's network settings,
// both as private-protocol messages in UDP datagrams to port 9333 (broadcast or per address).
#include <cstddef>
#include <cstdint>
#ifdef __cplusplus
#include <string>
#include <vector>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)
// One found device (452 bytes, texts zero-terminated within their fields when the device
// plays fair: readers never go past a field).
typedef struct SearchDevRsp
{
    char ip[16];
    char hostName[36];
    char netmask[16];
    char gateway[16];
    char dns1[16];
    char dns2[16];
    uint32_t mediaPort;
    uint32_t webPort;
    int32_t netMode;          // 0 DHCP, 1 PPPoE, 2 static
    char devType[28];
    uint64_t devTypeNumber;   // unaligned
    char devVersion[36];
    uint32_t devNumber;
    char devName[36];
    char mac[36];
    uint32_t channelCount;
    uint8_t recordVersion;
    int8_t netInterface;
    char p2pId[38];
    char manufacturer[32];
    uint16_t rtspPort;
    int8_t analogChannels;
    uint8_t reserved1;
    uint16_t year;
    uint8_t month, day, hour, minute, second;
    uint8_t reserved2;
    int8_t firstLogin;
    uint8_t alarmInputs;
    uint8_t alarmOutputs;
    int8_t twoWayTalk;
    uint8_t reserved3[84];
} SearchDevRsp;

// The change record and body of message 13 (744 bytes; addresses as 4 bytes in text order).
typedef struct BvNetNewDevInfoExParam
{
    char key[16];             // repeated by the device at the start of its reply
    char user[64];
    char password[64];
    uint8_t currentIp[4];
    uint8_t newIp[4];
    uint8_t netmask[4];
    uint8_t gateway[4];
    uint8_t dns1[4];
    uint8_t dns2[4];
    char mac[40];
    uint64_t devTypeNumber;
    int32_t mediaPort;
    int32_t webPort;
    uint8_t netMode;
    uint8_t fixed1;           // 1
    uint8_t fixed0;           // 0
    uint8_t pointToPoint;     // non-zero: sent to the current address instead of broadcast
    uint8_t reserved[516];
} BvNetNewDevInfoExParam;

// The older change record (120 bytes); its first 116 bytes are the body of message 12.
typedef struct BvNetNewDevInfoParam
{
    char key[16];
    char user[10];
    char password[14];
    uint8_t currentIp[4];
    uint8_t newIp[4];
    uint8_t netmask[4];
    uint8_t gateway[4];
    uint8_t dns1[4];
    uint8_t dns2[4];
    uint16_t mediaPort;
    uint16_t webPort;
    uint8_t netMode;
    uint8_t fixed1;
    uint8_t fixed0;
    uint8_t zero;
    uint64_t devTypeNumber;
    char mac[40];
} BvNetNewDevInfoParam;
#pragma pack(pop)

// Called once per found device (record valid during the call), then once with null.
typedef int (*BvNetSearchDevCallback)(const SearchDevRsp* record, void* user);

// The search request (408 bytes, zero-filled by the caller).
typedef struct BvNetSearchDevParam
{
    BvNetSearchDevCallback callback;
    void* user;
    int8_t editionType;       // selects the message type; 0 the family's default
    char pad[3];
    char firstIp[64];         // range of BvNetSearchDevPoint2Point, dotted text
    char lastIp[64];
    char reserved[260];
} BvNetSearchDevParam;

// Broadcast search; results arrive on a pool thread, then the null end.
void BvNetSearchDev(const BvNetSearchDevParam* param);
// Search of every address of [firstIp, lastIp] (last numbers 0, 1 and 255 skipped), ten
// addresses per task. An empty or invalid range, or one of more than 65,536 addresses, gives
// only the null end, on the caller's thread before the call returns.
void BvNetSearchDevPoint2Point(const BvNetSearchDevParam* param);
// 1 when the device confirmed the change on at least one attempt, else 0; blocks up to 10 s.
int BvNetSetNewDevInfoEx(const BvNetNewDevInfoExParam* param);
int BvNetSetNewDevInfo(const BvNetNewDevInfoParam* param);

#ifdef __cplusplus
}

static_assert(sizeof(SearchDevRsp) == 452, "search reply record");
static_assert(offsetof(SearchDevRsp, devTypeNumber) == 156, "device type number offset");
static_assert(offsetof(SearchDevRsp, mac) == 240, "MAC offset");
static_assert(offsetof(SearchDevRsp, p2pId) == 282, "P2P ID offset");
static_assert(offsetof(SearchDevRsp, rtspPort) == 352, "RTSP port offset");
static_assert(offsetof(SearchDevRsp, year) == 356, "clock offset");
static_assert(offsetof(SearchDevRsp, firstLogin) == 364, "first-login offset");
static_assert(sizeof(BvNetNewDevInfoExParam) == 744, "change record");
static_assert(offsetof(BvNetNewDevInfoExParam, currentIp) == 144, "current address offset");
static_assert(offsetof(BvNetNewDevInfoExParam, mac) == 168, "change MAC offset");
static_assert(offsetof(BvNetNewDevInfoExParam, devTypeNumber) == 208, "change type offset");
static_assert(offsetof(BvNetNewDevInfoExParam, pointToPoint) == 227, "point-to-point offset");
static_assert(sizeof(BvNetNewDevInfoParam) == 120, "legacy change record");
static_assert(offsetof(BvNetNewDevInfoParam, mediaPort) == 64, "legacy ports offset");
static_assert(offsetof(BvNetNewDevInfoParam, devTypeNumber) == 72, "legacy type offset");
static_assert(sizeof(BvNetSearchDevParam) == 408, "search request");
static_assert(offsetof(BvNetSearchDevParam, firstIp) == 20, "range start offset");
static_assert(offsetof(BvNetSearchDevParam, lastIp) == 84, "range end offset");

namespace bvnet {
// The search message type of an edition type (values outside -1 to 11 use 11).
uint16_t SearchMainType(int editionType);
// Checks one datagram against the request (main type, sub type 0, sequence) and copies its
// body into `out` (452 bytes, a shorter body zero-padded). False for anything else.
bool ReadSearchReply(const uint8_t* data, size_t len, uint16_t mainType, uint32_t seq, SearchDevRsp* out);
// Whether a datagram answers a change: types and sequence, and a body beginning with the key.
// `result` gets the reply's result code.
bool ReadChangeReply(const uint8_t* data, size_t len, uint16_t mainType, uint32_t seq, const char* key,
                     int* result);
// An IPv4 address of an interface that is up: the interface's name, its flags (IFF_*) and the
// address in host order.
struct LocalAddress
{
    std::string interfaceName;
    unsigned flags = 0;
    uint32_t address = 0;
};
// The local addresses a network change is sent from, one attempt each (host order): for a
// broadcast, the first address of each interface that broadcasts, or of each loopback
// interface when none does; sent to the device's address, the one the route chooses
// (0.0.0.0); 0.0.0.0 too when no interface is up.
std::vector<uint32_t> ChangeSources(const std::vector<LocalAddress>& up, bool broadcast);
}  // namespace bvnet
#endif
