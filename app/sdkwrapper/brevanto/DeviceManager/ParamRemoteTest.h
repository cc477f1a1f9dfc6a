#pragma once
// Remote tests, one-shot commands and small queries of a device of the family (e-mail, DDNS,
// FTP, disk format, reboot, Wi-Fi scan and join, bandwidth ...). A test kind's JSON request is
// turned into its binary body; the device's answer block into one JSON object that goes back
// through the device (CBvDevice::SendMsgToWeb, message class 7). There is no remote-upgrade
// object beside it: nothing would create one, and firmware upgrades run through the upgrade
// session (upgrade.h).
#include <json/json.h>

#include <cstdint>
#include <mutex>
#include <vector>

class CBvDevice;

namespace remotetest {

enum class Call : uint8_t {
    Send,        // one request, answered once
    AsyncStart,  // the e-mail tests: started and their id kept for a stop
    AsyncStop,   // stops the test the last start began
};

struct Request
{
    uint16_t kind = 0;
    Call call = Call::Send;
    uint32_t timeoutMs = 0;
    std::vector<uint8_t> body;  // empty: no body
};

// The request of a test kind built from its JSON object; false for a kind this client does not
// know (and for kind 436 with a "subType" other than 0 and 1): nothing is sent then.
bool buildRequest(unsigned kind, const Json::Value& request, Request* out);

// The JSON object of a kind's answer. False when the answer is dropped (null, or empty for a
// kind that reports nothing without an answer).
bool decodeAnswer(unsigned kind, const uint8_t* answer, uint32_t length, Json::Value* out);

}  // namespace remotetest

class CParamRemoteTest
{
public:
    explicit CParamRemoteTest(CBvDevice* device) : device_(device) {}
    CParamRemoteTest(const CParamRemoteTest&) = delete;
    CParamRemoteTest& operator=(const CParamRemoteTest&) = delete;

    // 1 sent or started, 0 the network SDK did not send it, -1 refused (unknown kind, no device,
    // or an asynchronous start the SDK gave no id).
    long ParamRemoteTest(int kind, const Json::Value& request);

    static void BvRemoteTestCallback(uint16_t kind, void* answer, uint32_t length, void* user);
    int RemoteTestEventProcess(unsigned kind, const void* answer, int length);

private:
    CBvDevice* device_;
    std::mutex mutex_;    // the test id: starts and stops may come from different threads
    uint32_t test_id_ = 0;
};
