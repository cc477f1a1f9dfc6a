#pragma once
// The ONVIF adapter's device object and its entries for the vendor dispatch (vendor 3).
// Device handles come from a handle table: a destroyed device's handle never matches again.
#include "sdkwrapper/OnvifAdapter.h"
#include "sdkwrapper/onvif/OnvifConnection.h"

#include "BvNet/BvNetSearch.h"

#include <string>

#include <mutex>

class CONVIFDevice
{
public:
    onvif_connection& connection() { return m_connection; }

private:
    onvif_connection m_connection;
};

// The entries the ONVIF support registers in place of the "not supported" set.
OnvifEntries onvifSupportEntries();

// The WS-Discovery search of the device list: one search at a time, results as the family's
// search-result JSON, one text per camera, then a null text at the end.
struct onvif_search_modify
{
    static int search_device_start(const char* json, bv_status_callback callback, void* user);
    static int search_device_stop();
    // One found camera as the search-result JSON.
    static std::string result_json(const SearchDevRsp& record);
};
