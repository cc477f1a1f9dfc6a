#pragma once
// A local tunnel to a device reached by address or P2P ID, asked of the network SDK. It belongs
// to no device: the caller owns the session and stops it. Its state reports reach the caller's
// callback as {"status"} texts ("port" with the tunnel's local port once it is up).
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include <cstdint>
#include <string>

// The SDK's tunnel report: state, local port, and the session that asked.
struct BvNetP2PReport
{
    int32_t state;
    int32_t port;
    uint8_t reserved[8];
    void* user;
};

class p2p_tunnel : public base_instance
{
public:
    p2p_tunnel();
    ~p2p_tunnel() override;

    // The session, or null for a request that is not JSON or a tunnel the SDK did not open
    // (this SDK opens none).
    static p2p_tunnel* start(const char* json, bv_status_callback callback, void* user);
    int stop() override;

    // The SDK's code for a "p2p type" text (0 for an unknown one).
    static int32_t typeCode(const std::string& type);
    // The report text for a tunnel state and local port.
    static std::string reportText(int32_t state, int32_t port);
    static void BvNetP2PTunnelCallbackFunction(const BvNetP2PReport* report);

private:
    void* handle_ = nullptr;
    bv_status_callback callback_ = nullptr;
    void* user_ = nullptr;
};
