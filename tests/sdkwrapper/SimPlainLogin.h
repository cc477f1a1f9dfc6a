#pragma once
// Login of the adapter's plain functions to the device simulator's admin account.
#include "net/DevSim.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"
#include "sdkwrapper/devBase.h"

#include <QJsonDocument>
#include <QJsonObject>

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

// Starts the device object's login to the simulator's admin account; the connection reports
// go to `owner`.
inline void startObjectLogin(devBase* dev, const bvtest::DevSim& sim, QObject* owner)
{
    const QByteArray json = QJsonDocument(QJsonObject{{"ip or id", "127.0.0.1"},
                                                      {"media port", int(sim.port())},
                                                      {"user", "admin"},
                                                      {"password", "123456"}})
                                .toJson(QJsonDocument::Compact);
    _Connect_Params_ p;
    p.owner = owner;
    p.json = json.constData();
    dev->startConnect(p);
}

// A remote playback of the device object drawn into `window`, reporting to `owner`.
inline void* startRemoteIn(devBase* dev, QObject* owner, const char* json, void* window)
{
    _Stream_Params_ sp;
    sp.owner = owner;
    sp.json = json;
    sp.window = window;
    return dev->startRemotePlay(sp);
}

}  // namespace sdkwtest
