#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"

#include "sdkwrapper/brevanto/DeviceManager/LiveHandles.h"

LiveHandles<base_instance>& liveSessions()
{
    static LiveHandles<base_instance> s;
    return s;
}

base_instance::base_instance(CBvDevice* device, int kind, const char* name, const char* deviceName, int port)
    : device_(device), device_name_(deviceName ? deviceName : ""), port_(port), kind_(kind), name_(name ? name : "")
{
    liveSessions().add(this);
}

base_instance::~base_instance()
{
    liveSessions().remove(this);
}

base_instance* base_instance::lookup(const void* handle)
{
    return liveSessions().find(handle);
}
