#pragma once
// One HTTP(S) request of the UI to any URL (the login dialog, the device objects), outside any
// device: the network SDK's reply text goes to the caller's callback unchanged. The caller owns
// the session and stops it; no reply comes after the stop has returned.
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

struct BvNetHttpClientInfoReport;

class bv_wrapper_http_client : public base_instance
{
public:
    bv_wrapper_http_client();
    ~bv_wrapper_http_client() override;

    // The session, or null for a request text that is not JSON or a request the SDK refused.
    static bv_wrapper_http_client* start(const http_client_param* param);
    int stop() override;

private:
    static void BvNetHttpClientCallbackFunction(BvNetHttpClientInfoReport* report);

    void* handle_ = nullptr;
    bv_status_callback callback_ = nullptr;
    void* user_ = nullptr;
};
