#pragma once
// A parameter page: converts one group of device parameters between the device's records and
// JSON. Pages are shared by all devices; the router writes the device of the current call and
// runs one call of a page at a time. Query operations answer JSON, "err" or "no_right"; save
// operations 1 (done), 2 (no right) or another value (failed).
#include <cstdint>
#include <mutex>
#include <string>

class CBvDevice;

class CParamBase
{
public:
    // The operations a page provides; the router answers -1 for the others.
    enum Operation : uint32_t {
        kQueryAllDefault = 1u << 0,    // QueryAll(bool)
        kQueryAllCondition = 1u << 1,  // QueryAll(std::string)
        kGetAll = 1u << 2,
        kQueryOne = 1u << 3,
        kQueryAll2 = 1u << 4,
        kSaveAll = 1u << 5,
        kSaveOne = 1u << 6,
        kModifyPassword = 1u << 7,
    };

    virtual ~CParamBase() = default;
    virtual std::string QueryAll(bool /*defaults*/) { return "err"; }
    virtual std::string QueryAll(std::string /*condition*/) { return "err"; }
    virtual std::string GetAll() { return "err"; }
    virtual std::string QueryOne(int /*channel*/) { return "err"; }
    virtual std::string QueryNumbered(int /*value*/) { return "err"; }
    virtual std::string QueryAll2() { return "err"; }
    virtual int SaveAll(std::string /*data*/) { return 1; }
    virtual int SaveOne(int /*channel*/, std::string /*data*/) { return 1; }
    virtual int ModifyPassword(std::string /*data*/) { return 1; }
    virtual int SaveSpare(std::string /*data*/) { return 1; }
    virtual uint32_t operations() const = 0;

    // Written by the router before every call, under `callMutex`.
    CBvDevice* m_device = nullptr;
    void* m_deviceHandle = nullptr;
    std::mutex callMutex;
};
