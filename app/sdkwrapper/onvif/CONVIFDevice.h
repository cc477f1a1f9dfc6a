#pragma once
// The ONVIF adapter's device object and its entries for the vendor dispatch (vendor 3).
// Device handles come from a handle table: a destroyed device's handle never matches again.
#include "sdkwrapper/OnvifAdapter.h"
#include "sdkwrapper/onvif/OnvifConnection.h"

#include "BvNet/BvNetSearch.h"

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class onvif_preview;

// The PTZ JSON as a library command: 0 carried out, -1 not, -3 not a PTZ request, -12 a preset
// request that was not sent.
struct onvif_ptz_control_impl
{
    int operator()(const char* json, void* library) const;
};

class CONVIFDevice
{
public:
    onvif_connection& connection() { return m_connection; }

    // Live view sessions by their handles (from the adapter's session table).
    void add_session(uint64_t handle);
    bool remove_session(uint64_t handle);
    std::vector<uint64_t> take_sessions();

private:
    onvif_connection m_connection;
    std::mutex m_mutex;  // guards the session set
    std::set<uint64_t> m_sessions;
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
