/*
 * Holds the one environment shared by the whole process, behind a mutex, and supplies the default
 * answers for when no other is installed.
 */
#include "users/BvChannelRightEnv.h"

#include <mutex>

namespace {

std::mutex &envMutex()
{
    static std::mutex m;
    return m;
}

// Built on first use, so it is ready even for callers that run during static initialisation. Touch
// it only with envMutex held.
std::shared_ptr<BvChannelRightEnv> &envSlot()
{
    static std::shared_ptr<BvChannelRightEnv> env = std::make_shared<BvChannelRightEnv>();
    return env;
}

}  // namespace

bool BvChannelRightEnv::isCustomGroup(const bvChannelData *) const { return false; }

BvChannelDeviceFacts BvChannelRightEnv::deviceFacts(const bvChannelData *) const { return {}; }

QList<bvChannelData *> BvChannelRightEnv::deviceChannels() const { return {}; }

std::shared_ptr<const BvChannelRightEnv> BvChannelRightEnv::current()
{
    std::lock_guard<std::mutex> lock(envMutex());
    // Returns a shared pointer copy, so the caller's environment stays alive if install replaces
    // it meanwhile.
    return envSlot();
}

void BvChannelRightEnv::install(std::shared_ptr<BvChannelRightEnv> env)
{
    std::lock_guard<std::mutex> lock(envMutex());
    envSlot() = env ? std::move(env) : std::make_shared<BvChannelRightEnv>();
}
