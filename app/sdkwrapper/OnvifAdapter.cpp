#include "sdkwrapper/OnvifAdapter.h"

#include <atomic>
#include <cstdio>

namespace {

// The "not supported" entries: plain functions of the adapter, registered by start-up until the
// ONVIF support registers its own.
namespace notsupported {
#define BV_ONVIF_NOT_SUPPORTED(ret, name, params, args, none) \
    ret name params                                           \
    {                                                         \
        return none;                                          \
    }
BV_ONVIF_ENTRIES(BV_ONVIF_NOT_SUPPORTED)
#undef BV_ONVIF_NOT_SUPPORTED
}  // namespace notsupported

// Written once at start-up before any device exists; read by the dispatch on any thread.
std::atomic<const OnvifEntries*> s_entries{nullptr};

void reportUnregistered()
{
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        std::fprintf(stderr, "ONVIF adapter: no entries registered, answering \"not supported\"\n");
}

}  // namespace

namespace {

// Without ONVIF support a search finds nothing and ends at once, so whoever waits for the end
// of a search (an empty result) is not left waiting.
int searchEndsAtOnce(const char*, bv_status_callback cb, void* user)
{
    if (!cb)
        return -1;
    cb("{}", user);
    return 0;
}

}  // namespace

OnvifEntries onvifNotSupportedEntries()
{
    OnvifEntries e;
#define BV_ONVIF_SET(ret, name, params, args, none) e.name = &notsupported::name;
    BV_ONVIF_ENTRIES(BV_ONVIF_SET)
#undef BV_ONVIF_SET
    e.search_device_start = &searchEndsAtOnce;
    return e;
}

bool registerOnvifEntries(const OnvifEntries& entries)
{
#define BV_ONVIF_CHECK(ret, name, params, args, none) \
    if (!entries.name)                                \
        return false;
    BV_ONVIF_ENTRIES(BV_ONVIF_CHECK)
#undef BV_ONVIF_CHECK
    // Kept for the life of the process: a dispatch on another thread may still hold the old set.
    s_entries.store(new OnvifEntries(entries), std::memory_order_release);
    return true;
}

#define BV_ONVIF_FORWARD(ret, name, params, args, none)                   \
    ret onvif_##name params                                                \
    {                                                                      \
        if (const OnvifEntries* e = s_entries.load(std::memory_order_acquire)) \
            return e->name args;                                           \
        reportUnregistered();                                              \
        return none;                                                       \
    }
BV_ONVIF_ENTRIES(BV_ONVIF_FORWARD)
#undef BV_ONVIF_FORWARD
