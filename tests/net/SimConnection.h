#pragma once
// The device simulator and one network-SDK connection to it, for the end-to-end tests.
// Members go in reverse order: the connection stops before the simulator does.
#include "BvNet/BvNet.h"
#include "DevSim.h"
#include "NetRecorder.h"
#include "SimPorts.h"

#include <QStringList>

#include <cstdint>

namespace bvtest {

// Owns a connection handle and stops the connection when it goes.
struct ConnectionGuard
{
    BvNetHandle h = nullptr;

    ConnectionGuard() = default;
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;
    ~ConnectionGuard() { BvNetConnectionStop(&h); }
};

struct SimConnection
{
    DevSim sim;
    StatusRecorder st;
    ConnectionGuard conn;

    // Starts the simulator with `args`, then a connection to it whose statuses `st` records.
    bool start(const QStringList& args, const char* user = "admin", const char* password = "123456",
               bool autoReconnect = true)
    {
        if (!sim.start(args))
            return false;
        auto p = connectionParam(sim.port(), user, password, &st, autoReconnect);
        conn.h = BvNetConnectionStartV1(&p);
        return conn.h != nullptr;
    }

    // A live stream of `channel` on the connection whose frames and statuses `rec` records.
    BvNetHandle startPreview(uint32_t channel, FrameRecorder* rec, uint8_t streamType = 0)
    {
        auto pp = previewParam(channel, rec, streamType);
        return BvNetStartPreviewV1(conn.h, &pp);
    }
};

// Starts the simulator with these options and waits until the connection has logged in.
inline bool StartDevice(SimConnection& dev, const QStringList& args = {})
{
    return dev.start(args) && dev.st.waitFor(BvNetMsgLoginSuccess);
}

// The library's threads (the HTTP client's I/O among them) for as long as it lives.
struct NetRuntime
{
    NetRuntime() { BvNetInit(); }
    ~NetRuntime() { BvNetRelease(); }
    NetRuntime(const NetRuntime&) = delete;
    NetRuntime& operator=(const NetRuntime&) = delete;
};

// The simulator's HTTP API and one connection logged in over it. The runtime goes last, after
// the connection and the simulator.
struct HttpSimConnection
{
    NetRuntime runtime;
    DevSim sim;
    StatusRecorder st;
    ConnectionGuard conn;

    // Starts the simulator with its HTTP API on and `args`, and logs in to it.
    bool start(const QStringList& args)
    {
        if (!sim.start(QStringList{"--http-port", "0", "--http-api", "on"} + args))
            return false;
        const int port = simSidePort(sim, "http");
        if (port <= 0)
            return false;
        auto cp = connectionParam(uint16_t(port), "admin", "123456", &st);
        cp.protocolBits = 2;
        cp.httpLoginCallback = [](int status, const char*, const char*, void* user) {
            StatusRecorder::callback(status, user);
        };
        conn.h = BvNetConnectionStartV1(&cp);
        return conn.h != nullptr && st.waitFor(BvNetMsgHttpLoginSuccess);
    }
};

}  // namespace bvtest
