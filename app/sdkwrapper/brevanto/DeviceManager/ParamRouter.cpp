#include "sdkwrapper/brevanto/DeviceManager/ParamRouter.h"

#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"
#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"
#include "sdkwrapper/brevanto/parampages/PageTable.h"

#include <atomic>

#include "Common/JsonRead.h"

#include <cstring>
#include <map>
#include <memory>

namespace jr = bvcommon::json;

namespace {

using Registry = std::map<int, std::unique_ptr<CParamBase>>;

Registry& registry()
{
    // Pages live until the process ends; the registry is never destroyed under a late caller.
    static Registry* r = new Registry;
    return *r;
}

std::once_flag g_built;
std::atomic<bool> g_ready {false};

void add(int id, std::unique_ptr<CParamBase> page)
{
    registry().emplace(id, std::move(page));  // an id already present keeps its page
}

bool provides(const CParamBase& page, uint32_t op) { return (page.operations() & op) != 0; }

}  // namespace

void init_global_param_page()
{
    std::call_once(g_built, [] {
        for (const auto& row : parampages::pageTable()) {
            std::unique_ptr<CParamBase> page = row.make();
            // A field table that reaches outside its record would convert wrong bytes of
            // every device: such a page stays unbuilt.
            const std::string why = parampages::checkPage(*page);
            if (!why.empty()) {
                sdk_wrapper_log("parameter %s\n", why.c_str());
                continue;
            }
            add(row.id, std::move(page));
        }
        g_ready = true;
    });
}

void forget_param_state(const CBvDevice* device)
{
    if (!g_ready)
        return;
    for (auto& entry : registry())
        entry.second->forget(device);
}

CParamBase* find_param_page(int id)
{
    init_global_param_page();
    auto it = registry().find(id);
    return it == registry().end() ? nullptr : it->second.get();
}

std::string route_query(CParamBase& page, CBvDevice* device, void* handle, int type, const std::string& data)
{
    std::lock_guard<std::mutex> lock(page.callMutex);
    page.dropForgotten();
    page.m_device = device;
    page.m_deviceHandle = handle;
    try {
        const unsigned u = unsigned(type);
        if (type == 900)
            return provides(page, CParamBase::kQueryAllCondition) ? page.QueryAll(data) : "err";
        if (type == 1000 || type == 1200)
            return provides(page, CParamBase::kQueryAllDefault) ? page.QueryAll(type == 1200) : "err";
        if (type == 1100)
            return provides(page, CParamBase::kQueryAll2) ? page.QueryAll2() : "err";
        if (type == 1300)
            return provides(page, CParamBase::kGetAll) ? page.GetAll() : "err";
        if (u <= 254)
            return provides(page, CParamBase::kQueryOne) ? page.QueryOne(type) : "err";
        return "err";  // the spare numbered queries (300 to 554) and every other value
    } catch (...) {
        return "err";
    }
}

int route_set(CParamBase& page, CBvDevice* device, void* handle, int type, const std::string& data)
{
    std::lock_guard<std::mutex> lock(page.callMutex);
    page.dropForgotten();
    page.m_device = device;
    page.m_deviceHandle = handle;
    // A save the page does not provide fails: the base's 1 would report a write that never happened.
    try {
        if (type == 800)
            return provides(page, CParamBase::kModifyPassword) ? page.ModifyPassword(data) : -1;
        if (type == 2000)
            return provides(page, CParamBase::kSaveAll) ? page.SaveAll(data) : -1;
        if (unsigned(type) <= 254)
            return provides(page, CParamBase::kSaveOne) ? page.SaveOne(type, data) : -1;
        return -1;  // 801 (the spare save) included
    } catch (...) {
        return -1;
    }
}

int copy_query_answer(const std::string& text, char* answer, int answerSize)
{
    if (text == "err")
        return -1;
    if (text == "no_right")
        return -18;
    if (text.empty() || answerSize <= 0 || text.size() >= size_t(answerSize))
        return -6;
    if (!answer)
        return -14;
    std::memcpy(answer, text.c_str(), text.size() + 1);
    return 0;
}
