#include "model/bvNodeEnv.h"

bvNodeEnv &bvNodeEnv::get()
{
    static bvNodeEnv env;
    return env;
}

DeviceIteminfo *bvNodeEnv::device(quint64 deviceId)
{
    const bvNodeEnv &e = get();
    if (login() != 0)
        return e.loginDevice ? e.loginDevice() : nullptr;
    return e.deviceById ? e.deviceById(deviceId) : nullptr;
}

DeviceIteminfo *bvNodeEnv::groupDevice(quint64 groupId)
{
    const bvNodeEnv &e = get();
    return e.deviceByGroup ? e.deviceByGroup(groupId) : nullptr;
}

bvGroupData *bvNodeEnv::group(quint64 groupId)
{
    const bvNodeEnv &e = get();
    return e.groupById ? e.groupById(groupId) : nullptr;
}

int bvNodeEnv::login()
{
    const bvNodeEnv &e = get();
    return e.loginType ? e.loginType() : 0;
}

void bvNodeEnv::refresh(bvItemData *node)
{
    const bvNodeEnv &e = get();
    if (e.refreshNode && node)
        e.refreshNode(node);
}
