#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"

#include <set>

namespace {
std::mutex& sessionSetMutex()
{
    static std::mutex m;
    return m;
}
std::set<const void*>& liveSessions()
{
    static std::set<const void*> s;
    return s;
}
}  // namespace

base_instance::base_instance(CBvDevice* device, int kind, const char* name, const char* deviceName, int port)
    : device_(device), device_name_(deviceName ? deviceName : ""), port_(port), kind_(kind), name_(name ? name : "")
{
    std::lock_guard<std::mutex> lock(sessionSetMutex());
    liveSessions().insert(this);
}

base_instance::~base_instance()
{
    std::lock_guard<std::mutex> lock(sessionSetMutex());
    liveSessions().erase(this);
}

base_instance* base_instance::lookup(const void* handle)
{
    if (!handle)
        return nullptr;
    std::lock_guard<std::mutex> lock(sessionSetMutex());
    if (!liveSessions().count(handle))
        return nullptr;
    return static_cast<base_instance*>(const_cast<void*>(handle));
}
