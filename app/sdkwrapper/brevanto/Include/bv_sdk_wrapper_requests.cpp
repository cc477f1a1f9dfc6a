// Wrapper functions of the log set-up, the device's commands and asynchronous JSON requests.
// Like every wrapper function they never let an exception out to their caller.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"
#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"

#include "BvNet/BvNet.h"
#include "Common/JsonRead.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace jr = bvcommon::json;

namespace {

// The log file's path, at most 255 characters; an old file larger than maxSize goes first.
std::string logPath(const std::string& directory, const char* name, int64_t maxSize)
{
    std::string path = directory + name;
    if (path.size() > 255)
        path.resize(255);
    struct stat st {};
    if (maxSize != 0 && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && int64_t(st.st_size) > maxSize)
        std::remove(path.c_str());
    return path;
}

}  // namespace

int bv_init_log(const char* json)
{
    try {
        Json::Value v;
        if (!jr::parse(json, &v))
            return BV_ERR_JSON;
        const std::string directory = jr::textMember(v, "directory");
        const int64_t maxSize = jr::intMember<int64_t>(v, "max size");
        BvNetLogParam net;
        std::memset(&net, 0, sizeof net);
        const std::string netPath = logPath(directory, "/BvNetLog.txt", maxSize);
        std::memcpy(net.logPath, netPath.c_str(), netPath.size());
        net.switches[0] = jr::boolMember(v, "enable net log") ? 1 : 0;         // net errors
        net.switches[3] = jr::boolMember(v, "enable main loop log") ? 1 : 0;   // login
        net.switches[12] = jr::boolMember(v, "enable p2p log") ? 1 : 0;        // P2P
        net.switches[13] = jr::boolMember(v, "enable http log") ? 1 : 0;       // HTTP
        net.logFolder = directory.c_str();
        BvNetInitLog(&net);
        // The play library keeps no log file of its own here; its old file follows the same size rule.
        logPath(directory, "/BvPlayLog.txt", maxSize);
        return BV_OK;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_init_log_ex(const init_log_ex_param* param)
{
    if (!param)
        return BV_ERR_FAIL;
    const int r = param->json ? bv_init_log(param->json) : BV_ERR_FAIL;
    sdk_wrapper_set_log_callback(param->callback);
    return r;
}

int bv_sdk_wrapper_uninit(const char*)
{
    // The parameter pages are not destroyed: the parameter worker's last call may still run on
    // one (ParamRouter keeps them to the process's end). Nothing in the client calls this.
    sdk_wrapper_close_log_file();
    return BV_OK;
}

uint32_t bv_start_async_query_json(void* device, const async_query_json_param* param)
{
    try {
        CBvDevice* d = CBvDevice::get_device(device);
        return d ? d->start_async_query_json(param) : 0;
    } catch (...) {
        return 0;
    }
}

uint32_t bv_start_async_set_json(void* device, const async_set_json_param* param)
{
    try {
        CBvDevice* d = CBvDevice::get_device(device);
        return d ? d->start_async_set_json(param) : 0;
    } catch (...) {
        return 0;
    }
}

int bv_stop_async_json(void* device, uint32_t id)
{
    try {
        CBvDevice* d = CBvDevice::get_device(device);
        if (!d || id == 0)
            return BV_ERR_NO_SESSION;
        return d->stop_async_json(id);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}
