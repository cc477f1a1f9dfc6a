// The network SDK released while HTTP-API sessions are in the middle of their
// requests, as at the client's termination: large bodies still being written,
// replies being read, long polls waiting, over HTTP and HTTPS. The release and
// the sessions' own stops (from other threads) may come in any order; nothing
// may touch freed memory, no request may be answered twice or never, and no
// session thread may stay blocked. Run under scripts/asan.sh's configuration too.
#include "BvNet/BvNet.h"
#include "BvNet/HttpAPI/bv_http_client.h"
#include "BvNet/HttpAPI/bv_io_service.h"
#include "BvNet/NetTesting.h"
#include "DevSim.h"
#include "SimPorts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// A JSON body of about `bytes`, large enough that its write spans many socket writes.
std::string HttpApiShutdownBody(size_t bytes) { return "{\"pad\":\"" + std::string(bytes, 'x') + "\"}"; }

bv::client_info HttpApiShutdownInfo(const char* target, size_t bytes, bool ssl)
{
    bv::client_info i;
    i.target = target;
    i.body = HttpApiShutdownBody(bytes);
    i.is_ssl = ssl;
    return i;
}

std::shared_ptr<bv::text_http_client> HttpApiShutdownClient(int port)
{
    auto c = bv::text_http_client::create();
    bv::login_param p;
    p.host = "127.0.0.1";
    p.port = port;
    p.trust_on_first_use = true;
    c->set_login_param(std::move(p));
    return c;
}

}  // namespace

// How a round ends: whether the sessions' stoppers run while the release is under way.
struct HttpApiShutdownCase
{
    const char* name;
    bool stopsDuringRelease;
};

class HttpApiShutdownTest : public ::testing::TestWithParam<HttpApiShutdownCase>
{
protected:
    // The simulators take port 0: one on a port an earlier case's had is a new device.
    void SetUp() override { bvnet::testing::ForgetCertPinsInMemory(); }
};

TEST_P(HttpApiShutdownTest, ReleaseWithRequestsInFlight)
{
    const HttpApiShutdownCase& c = GetParam();
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--http-port", "0", "--https-port", "0"}));
    const int ports[2] = {bvtest::simSidePort(sim, "http"), bvtest::simSidePort(sim, "https")};
    ASSERT_GT(ports[0], 0);
    ASSERT_GT(ports[1], 0);

    std::mt19937 rng(20261217);
    constexpr int kRounds = 12;
    constexpr int kSessions = 6;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        BvNetInit();
        std::vector<std::shared_ptr<bv::text_http_client>> clients;
        for (int i = 0; i < kSessions + 2; ++i)
            clients.push_back(HttpApiShutdownClient(ports[i % 2]));

        // Session loops: blocking requests one after another, as the keep-alive does,
        // until one is refused; each must be answered exactly once.
        std::atomic<int> doubleAnswers{0};
        std::atomic<int> requests{0};
        std::vector<std::future<void>> loops;
        for (int i = 0; i < kSessions; ++i) {
            loops.push_back(std::async(std::launch::async, [&, i] {
                for (int n = 0;; ++n) {
                    int calls = 0;
                    boost::system::error_code got;
                    const bool ssl = i % 2 == 1;
                    clients[size_t(i)]->post(
                        HttpApiShutdownInfo(n % 3 == 2 ? "/API/Event/Check" : "/API/echo", (n % 4 + 1) * 200000,
                                            ssl),
                        [&](boost::system::error_code res, boost::system::error_code, const bv::string_response&) {
                            ++calls;
                            got = res;
                        },
                        false);
                    ++requests;
                    if (calls != 1)
                        ++doubleAnswers;
                    if (got == bv::make_error(bv::http_err::app_stopped))
                        return;
                }
            }));
        }
        // Two clients with asynchronous requests: one waits for a reply that never comes,
        // the other's large body is still on its way.
        std::atomic<int> asyncAnswers{0};
        auto counted = [&](boost::system::error_code, boost::system::error_code, const bv::string_response&) {
            ++asyncAnswers;
        };
        clients[kSessions]->async_post(HttpApiShutdownInfo("/stall", 1000, false), counted);
        clients[kSessions + 1]->async_post(HttpApiShutdownInfo("/API/echo", 900000, true), counted);

        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 250)(rng)));
        auto stopAll = [&] {
            for (auto& cl : clients)
                cl->stop();
        };
        // As a connection's stop does, again and again until the loop has ended.
        std::atomic<bool> released{false};
        std::future<void> stopper;
        const int stopDelayUs = std::uniform_int_distribution<int>(0, 3000)(rng);
        if (c.stopsDuringRelease)
            stopper = std::async(std::launch::async, [&] {
                std::this_thread::sleep_for(std::chrono::microseconds(stopDelayUs));
                do
                    stopAll();
                while (!released);
            });
        BvNetRelease();
        released = true;
        if (stopper.valid())
            stopper.get();
        stopAll();

        bool allEnded = true;
        for (auto& l : loops)
            allEnded = l.wait_for(std::chrono::seconds(20)) == std::future_status::ready && allEnded;
        ASSERT_TRUE(allEnded) << "a session stayed blocked in its request after the release";
        EXPECT_EQ(doubleAnswers.load(), 0);
        EXPECT_GE(requests.load(), kSessions);
        EXPECT_EQ(asyncAnswers.load(), 2);
        // Released: every later request is refused at once.
        int calls = 0;
        clients[0]->post(HttpApiShutdownInfo("/API/echo", 10, false),
                         [&](boost::system::error_code res, boost::system::error_code, const bv::string_response&) {
                             ++calls;
                             EXPECT_EQ(res, bv::make_error(bv::http_err::app_stopped));
                         },
                         false);
        EXPECT_EQ(calls, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, HttpApiShutdownTest,
                         ::testing::Values(HttpApiShutdownCase{"ReleaseThenSessionStops", false},
                                           HttpApiShutdownCase{"SessionStopsDuringRelease", true}),
                         [](const ::testing::TestParamInfo<HttpApiShutdownCase>& i) { return i.param.name; });
