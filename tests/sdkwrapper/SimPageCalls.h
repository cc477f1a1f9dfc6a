#pragma once
// The adapter's parameter pages called against the device simulator: a plain login, a page's
// query and save, and what the simulator printed of a set.
#include "EventSink.h"
#include "SimPlainLogin.h"
#include "net/DevSim.h"

#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "BvNet/BvNet.h"

#include <json/writer.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <string>
#include <vector>

namespace sdkwtest {

// A device of the adapter logged in to the simulator's admin account; login() again logs the
// same device in anew.
struct PlainDevice
{
    void* dev = nullptr;
    std::string json;
    std::atomic<bool> success {false};
    bool login(const bvtest::DevSim& sim)
    {
        BvNetInit();
        if (!dev)
            dev = bv_create_device();
        success = false;
        json = simLoginJson(sim);
        device_login_param p = simLoginParam(dev, json);
        p.user = this;
        p.status_callback = [](const char* text, void* user) {
            if (QJsonDocument::fromJson(text).object().value("status").toString() == BvLoginStatus::Success)
                static_cast<PlainDevice*>(user)->success = true;
        };
        if (bv_device_login_ex(&p) != 0)
            return false;
        return waitUntil([&] { return success.load(); });
    }
    ~PlainDevice()
    {
        if (dev) {
            bv_device_logout(dev);
            bv_destroy_device(dev);
        }
    }
};

inline std::string envelope(int page, int type, const std::string& data = std::string())
{
    Json::Value e(Json::objectValue);
    e["message"] = page;
    e["type"] = type;
    if (!data.empty())
        e["data"] = data;
    return Json::FastWriter().write(e);
}

inline int query(void* dev, int page, int type, std::string* answer, const std::string& data = std::string())
{
    std::vector<char> buf(4 << 20);
    const int r = bv_query_param(dev, envelope(page, type, data).c_str(), buf.data(), int(buf.size()));
    *answer = r == 0 ? std::string(buf.data()) : std::string();
    return r;
}

inline int save(void* dev, int page, const std::string& text, int type = 2000)
{
    return bv_set_param(dev, envelope(page, type).c_str(), text.c_str());
}

// The "records=" value of the simulator's last EVENT line `name` for parameter code `code`.
inline QString lastRecords(bvtest::DevSim& sim, const char* name, int code, const char* extra = "")
{
    QString found;
    const QString head = QString("EVENT %1 ").arg(name);
    for (const QString& l : sim.lines()) {
        if (!l.startsWith(head) || !l.contains(QString(" code=%1 ").arg(code)) || !l.contains(extra))
            continue;
        for (const QString& kv : l.split(' '))
            if (kv.startsWith("records="))
                found = kv.mid(8);
    }
    return found;
}

}  // namespace sdkwtest
