#pragma once
// A parameter page: converts one group of device parameters between the device's records and
// JSON. Pages are shared by all devices; the router writes the device of the current call and
// runs one call of a page at a time. Query operations answer JSON, "err" or "no_right"; save
// operations 1 (done), 2 (no right) or another value (failed).
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CBvDevice;

// The login record's fields that pages read, as the device sent them.
struct LoginFields
{
    uint64_t devType = 0;
    uint8_t videoFormat = 0;   // 0 PAL, 1 NTSC
    uint8_t alarmOutNum = 0;
    uint8_t uiType = 0;        // raw: 52 stays 52
    uint8_t analogChNum = 0;
    uint32_t pageControl = 0;
};
LoginFields login_fields(const uint8_t* info, size_t length);

// What a page keeps of one device between calls (records of its last query, buffers, counts).
struct HeldState
{
    virtual ~HeldState() = default;
};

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

    // Marks what the page holds of `device` to be dropped (its logout). Takes no call lock: a
    // logout must not wait for another device's call into the page.
    void forget(const CBvDevice* device)
    {
        std::lock_guard<std::mutex> lock(forgetMutex_);
        forgotten_.push_back(device);
    }
    // Drops what was marked; the router calls it under `callMutex` before every call, so no
    // call sees the state of a device logged out since.
    void dropForgotten()
    {
        std::vector<const CBvDevice*> gone;
        {
            std::lock_guard<std::mutex> lock(forgetMutex_);
            gone.swap(forgotten_);
        }
        for (const CBvDevice* d : gone)
            held_.erase(d);
    }

protected:
    // The login fields of the call's device (zeros without a device).
    LoginFields loginFields() const;
    // The held state of the call's device, or null when no query of it has succeeded since
    // its login: a save or single-channel call then has nothing to work on.
    template <typename T>
    T* held() const
    {
        auto it = held_.find(m_device);
        return it == held_.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }
    // Drops what the page held of the call's device: a failed or refused query leaves nothing
    // for a save to send.
    void release() { held_.erase(m_device); }
    // Keeps `state` for the call's device, replacing what was held.
    template <typename T>
    T& hold(std::unique_ptr<T> state)
    {
        T& r = *state;
        held_[m_device] = std::move(state);
        return r;
    }

private:
    // By device: the page object is shared, and no device's records may reach another.
    std::map<const CBvDevice*, std::unique_ptr<HeldState>> held_;
    std::mutex forgetMutex_;
    std::vector<const CBvDevice*> forgotten_;
};
