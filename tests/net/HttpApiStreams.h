#pragma once
// What the HTTP-API stream tests share: a recorder of a stream's texts and frames, a guard
// that stops a stream an assertion left running, the stream key asked for as a live stream
// asks, and a start text.
#include "BvNet/HttpAPI/HttpApiSession.h"
#include "BvNet/HttpAPI/bv_http_client.h"
#include "BvNet/HttpAPI/bv_net_stream.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace httpapitest {

struct StreamRecorder
{
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> statuses;
    std::vector<std::vector<uint8_t>> frames;
    int endMarkers = 0;
    bool full = false;  // the data callback answers "full" from now on

    static void onStatus(const char* text, void* user)
    {
        auto* self = static_cast<StreamRecorder*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        self->statuses.emplace_back(text);
        self->cv.notify_all();
    }
    static bool onData(const char* data, int len, void* user)
    {
        auto* self = static_cast<StreamRecorder*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        if (!data || len == 0)
            ++self->endMarkers;
        else
            self->frames.emplace_back(data, data + len);
        self->cv.notify_all();
        return !self->full;
    }
    int count(const std::string& status)
    {
        std::lock_guard<std::mutex> lk(m);
        int n = 0;
        for (const auto& s : statuses)
            n += s.find("\"" + status + "\"") != std::string::npos;
        return n;
    }
    bool waitStatus(const std::string& status, int times = 1, int ms = 15000)
    {
        std::unique_lock<std::mutex> lk(m);
        return cv.wait_for(lk, std::chrono::milliseconds(bvtest::scaledMs(ms)), [&] {
            int n = 0;
            for (const auto& s : statuses)
                n += s.find("\"" + status + "\"") != std::string::npos;
            return n >= times;
        });
    }
    bool waitFrames(size_t n, int ms = 15000)
    {
        std::unique_lock<std::mutex> lk(m);
        return cv.wait_for(lk, std::chrono::milliseconds(bvtest::scaledMs(ms)), [&] { return frames.size() >= n; });
    }
    std::vector<std::vector<uint8_t>> framesCopy()
    {
        std::lock_guard<std::mutex> lk(m);
        return frames;
    }
    std::vector<std::string> statusCopy()
    {
        std::lock_guard<std::mutex> lk(m);
        return statuses;
    }
};

// Stops a stream a failed assertion left running, before its recorder goes.
struct StopAtEnd
{
    bv_net_stream_handle& h;
    int (*stop)(bv_net_stream_handle);
    ~StopAtEnd()
    {
        if (h)
            stop(h);
    }
};

struct StreamKey
{
    std::string id, key;
};

// The key a stream needs, asked for as the live stream asks: after the web login,
// POST {"number":1} with the session's cookie and token.
inline StreamKey KeyFor(int port)
{
    bvnet::HttpApiSession session(bv::text_http_client::create());
    bvnet::HttpApiLoginParam p;
    p.host = "127.0.0.1";
    p.port = port;
    p.user = "admin";
    p.password = "123456";
    p.protocolMask = 2;
    bvnet::HttpApiSessionData data;
    EXPECT_EQ(bvnet::lr_http_success, session.Login(p, data, nullptr));
    std::string body;
    EXPECT_TRUE(session.Request("/API/Web/Get_Private_Key", "{\"number\":1}", body));
    Json::Value v;
    Json::Reader().parse(body, v);
    return {v["id_keys"][0]["id"].asString(), v["id_keys"][0]["key"].asString()};
}

inline std::string StartText(int port, const StreamKey& k, const char* version, int channel, const std::string& extra = "")
{
    Json::Value v;
    v["id"] = k.id;
    v["key"] = k.key;
    v["ip"] = "127.0.0.1";
    v["media port"] = port;
    v["version"] = version;
    v["channel"] = channel;
    v["stream type"] = "main stream";
    v["session_index"] = 1;
    std::string text = Json::FastWriter().write(v);
    if (!extra.empty())
        text = text.substr(0, text.rfind('}')) + "," + extra + "}";
    return text;
}

}  // namespace httpapitest
