#pragma once
// Login of the adapter's plain functions to the device simulator's admin account.
#include "net/DevSim.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include <cstring>
#include <string>

namespace sdkwtest {

// The login text for the simulator on loopback.
inline std::string simLoginJson(const bvtest::DevSim& sim)
{
    return R"({"ip or id": "127.0.0.1", "port": )" + std::to_string(sim.port()) +
           R"(, "user": "admin", "password": "123456"})";
}

// Parameters that log `dev` in with `json` (which must outlive the call); everything else zero.
inline device_login_param simLoginParam(void* dev, const std::string& json)
{
    device_login_param p;
    std::memset(&p, 0, sizeof p);
    p.device = dev;
    p.json = json.c_str();
    return p;
}

}  // namespace sdkwtest
