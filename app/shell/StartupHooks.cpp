#include "shell/StartupHooks.h"

#include "devices/DeviceIteminfo.h"
#include "localplayback/LocalPlaybackLog.h"
#include "model/NodeDeviceStates.h"
#include "model/bvNodeEnv.h"
#include "userpages/DeviceLoginEnv.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoControlBarManager.h"

#include <functional>
#include <utility>

// Every hook of each table. A table holds hooks only, so its size tells whether a hook was
// added to it and not here: the build stops at the static_assert below.
#define BV_DEVICE_LOGIN_HOOKS(X)                                                                           \
    X(loginDevice) X(resetDevLogin) X(fillDevParam) X(history) X(classify) X(firstPassword)               \
    X(recoverPassword) X(passwordForm)

#define BV_LIVE_BAR_HOOKS(X)                                                                               \
    X(isStreamOpen) X(isRecording) X(isTalkOpen) X(isPlayback) X(capture) X(record)      \
    X(talk) X(addTag) X(fisheye) X(playback) X(right) X(toast) X(cursor)

#define BV_HOOK_COUNT(name) +1
#define BV_HOOK_CHECK(type, list)                                                                          \
    static_assert(sizeof(type) == (0 list(BV_HOOK_COUNT)) * sizeof(std::function<void()>),                \
                  "a hook of " #type " is missing from its list in StartupHooks.cpp")

BV_HOOK_CHECK(DeviceLoginEnv, BV_DEVICE_LOGIN_HOOKS);
BV_HOOK_CHECK(VideoControlBarManager::WindowHooks, BV_LIVE_BAR_HOOKS);

namespace StartupHooks {

QStringList empty()
{
    QStringList out;
#define BV_HOOK_EMPTY(name)                                                                                \
    if (!table.name)                                                                                       \
        out << prefix + QStringLiteral(#name);
    // The device objects' services and what the tree nodes ask are interfaces: a concern
    // counts as empty until installed.
    for (const QString &concern : DeviceObjectServices::notInstalled())
        out << QStringLiteral("DeviceObjectServices.") + concern;
    const std::pair<bool, const char *> nodeConcerns[] = {
        {NodeRegistry::installed(), "NodeRegistry"},   {NodeSession::installed(), "NodeSession"},
        {NodeTreeModel::installed(), "NodeTreeModel"}, {NodeLiveView::installed(), "NodeLiveView"},
        {NodeAlarms::installed(), "NodeAlarms"},       {NodeTheme::installed(), "NodeTheme"},
        {NodeDeviceStates::installed(), "NodeDeviceStates"},
        {LocalPlaybackLog::installed(), "LocalPlaybackLog"},
    };
    for (const auto &concern : nodeConcerns)
        if (!concern.first)
            out << QString::fromLatin1(concern.second);
    {
        const DeviceLoginEnv &table = DeviceLoginEnv::get();
        const QString prefix = QStringLiteral("DeviceLoginEnv.");
        BV_DEVICE_LOGIN_HOOKS(BV_HOOK_EMPTY)
    }
    {
        const VideoControlBarManager::WindowHooks &table = VideoControlBarManager::hooks();
        const QString prefix = QStringLiteral("VideoControlBarManager::WindowHooks.");
        BV_LIVE_BAR_HOOKS(BV_HOOK_EMPTY)
    }
#undef BV_HOOK_EMPTY
    return out;
}

}  // namespace StartupHooks
