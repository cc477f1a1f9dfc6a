#pragma once
// Settings of a shell test process: one settings file per process under a temporary folder.
#include "common/SettingsFileSupport.h"
#include "common/TestSupport.h"
#include "settings/BvAppSettingItem.h"
#include "settings/GlobalArg.h"

#include <functional>

namespace shelltest {

inline void useTemporarySettings()
{
    bvtest::processSettingsFolder();
}

// Handles events until the condition holds or the time is up.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    return bvtest::waitUntil(condition, timeoutMs);
}

}  // namespace shelltest
