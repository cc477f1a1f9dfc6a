/*
 * Maps view pointers to shared slots, so a renderer that keeps a slot can tell through its target,
 * under the slot's mutex, whether the view is still registered.
 */
#include "RenderTarget.h"

#include <map>

namespace {

std::mutex g_registryMutex;
std::map<void*, std::shared_ptr<RenderTargetSlot>>& registry()
{
    static std::map<void*, std::shared_ptr<RenderTargetSlot>> r;
    return r;
}

}  // namespace

int BvPlayRegisterRenderView(CRenderTarget* view)
{
    if (!view)
        return -1;
    std::lock_guard<std::mutex> lock(g_registryMutex);
    auto& r = registry();
    // Registering twice keeps the first slot, which renderers may already hold, and still returns
    // 0.
    if (r.count(view))
        return 0;
    auto slot = std::make_shared<RenderTargetSlot>();
    slot->target = view;
    r.emplace(view, std::move(slot));
    return 0;
}

int BvPlayUnregisterRenderView(CRenderTarget* view)
{
    std::shared_ptr<RenderTargetSlot> slot;
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        auto& r = registry();
        auto it = r.find(view);
        if (it == r.end())
            return -1;
        // This copy keeps the mutex alive after the erase, and the registry lock ends before the
        // wait below, so a long draw holds up no lookup.
        slot = it->second;
        r.erase(it);
    }
    // Waits for a draw in progress, then no renderer reaches the view again.
    std::lock_guard<std::mutex> lock(slot->mutex);
    slot->target = nullptr;
    return 0;
}

std::shared_ptr<RenderTargetSlot> BvPlayLookupRenderView(void* handle)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    auto& r = registry();
    auto it = r.find(handle);
    return it == r.end() ? nullptr : it->second;
}
