// The P2P record of the wrapper's start-up settings reaches the network SDK, whose live
// streams then wait 30 s for data under OEM kind 9 and 15 s otherwise; the wrapper's P2P
// online check and its other P2P entries.
#include "BvNet/BvNet.h"
#include "BvNet/DevPreview.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

void ResetP2PServerInfo()
{
    BvNetP2PServerInfo none;
    std::memset(&none, 0, sizeof none);
    BvNetInitP2PServerInfo(&none);
}

TEST(P2PServerInfo, StartUpSettingsSetTheStreamRecvTimeout)
{
    ResetP2PServerInfo();
    // In order: each row starts from the time-out the previous one left.
    const struct
    {
        const char* json;
        int result;
        int timeoutMs;
    } rows[] = {
        {R"({"oem type": "tarvo"})", 0, 30000},
        // Nothing of the P2P record set: the SDK keeps what it had.
        {R"({"oem type": "Tarvo", "max hardware decode num": null})", 0, 30000},
        {R"({"region": "region_eu", "qj main server port": 7000})", 0, 30000},
        {"not json", -3, 30000},
        // A record handed over without the kind clears it.
        {R"({"region": "region_us"})", 0, 15000},
        {R"({"oem type": "tarvo", "bv_p2p_callback_msg": "m"})", 0, 30000},
        {R"({"qj main server addr": "p2p.example", "qj main server port": 7000})", 0, 15000},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(bv_sdk_wrapper_init(r.json), r.result) << r.json;
        EXPECT_EQ(bvnet::StreamRecvTimeoutMs(), r.timeoutMs) << r.json;
    }
    BvNetInitP2PServerInfo(nullptr);  // does nothing
    EXPECT_EQ(bvnet::StreamRecvTimeoutMs(), 15000);
}

TEST(P2PServerInfo, TheCallersValuesAloneHandTheRecordOver)
{
    BvNetP2PServerInfo kind9;
    std::memset(&kind9, 0, sizeof kind9);
    kind9.oemKind = 9;
    char text[] = "gone after the call";
    kind9.callbackMsg = text;
    BvNetInitP2PServerInfo(&kind9);
    std::memset(text, 0, sizeof text);  // the SDK kept its own copy
    EXPECT_EQ(bvnet::StreamRecvTimeoutMs(), 30000);

    int marker = 0;
    _wrapper_init_param_ p;
    std::memset(&p, 0, sizeof p);
    p.json = "{}";
    p.value1 = &marker;
    EXPECT_EQ(bv_sdk_wrapper_init_v1(&p), 0);
    EXPECT_EQ(bvnet::StreamRecvTimeoutMs(), 15000);
    // Without a text the two values are still handed over.
    BvNetInitP2PServerInfo(&kind9);
    p.json = nullptr;
    EXPECT_EQ(bv_sdk_wrapper_init_v1(&p), 0);
    EXPECT_EQ(bvnet::StreamRecvTimeoutMs(), 15000);
    ResetP2PServerInfo();
}

}  // namespace

namespace {

// The online check refuses what the request cannot carry before asking the SDK, whose check
// answers "offline" (-1) without calling back.
TEST(P2POnlineCheck, RequestChecks)
{
    const std::string id63(63, 'a');
    const std::string id64(64, 'a');
    const struct
    {
        std::string json;
        int result;
    } rows[] = {
        {"not json", -3},
        {R"({"p2p id": "", "p2p type": "bv", "time out": 5000})", -14},
        {R"({"p2p id": "x", "p2p type": "", "time out": 5000})", -14},
        {R"({"p2p id": "x", "p2p type": "bv"})", -14},
        {R"({"p2p id": ")" + id64 + R"(", "p2p type": "bv", "time out": 5000})", -14},
        {R"({"p2p id": ")" + id63 + R"(", "p2p type": "bv", "time out": 5000})", -1},
        {R"({"p2p id": "x", "p2p type": "TUTK", "time out": 5000})", -1},
    };
    int calls = 0;
    const bv_status_callback cb = [](const char*, void* user) { ++*static_cast<int*>(user); };
    for (const auto& r : rows)
        EXPECT_EQ(bv_check_p2p_status(r.json.c_str(), cb, &calls), r.result) << r.json;
    EXPECT_EQ(bv_check_p2p_status(R"({"p2p id": "x", "p2p type": "bv", "time out": 5000})", nullptr, nullptr), -14);
    EXPECT_EQ(calls, 0);
}

TEST(P2PServerInfo, OtherP2PEntries)
{
    // The network SDK's P2P services do nothing here: the requests that pass their checks
    // answer -1, the switch and the background release 0.
    const std::pair<const char*, int> rows[] = {
        {"not json", -3}, {"{}", -14}, {R"({"p2p type": ""})", -14}, {R"({"p2p type": "bv"})", -1},
        {R"({"p2p type": "TUTK"})", -1}};
    for (const auto& [json, result] : rows)
        EXPECT_EQ(bv_init_p2p_resource_manual(json), result) << json;
    EXPECT_EQ(bv_init_p2p_resource_manual(nullptr), -3);
    const bv_status_callback cb = [](const char*, void*) {};
    EXPECT_EQ(bv_register_p2p_process_callback(cb, nullptr), -1);
    EXPECT_EQ(bv_enable_tutk_many_connection(true), 0);
    EXPECT_EQ(bv_destroy_p2p_resource_enter_background(), 0);
}

}  // namespace
