#pragma once
// The live page's services for tests: each answer a case may set; an unset one answers as
// nothing were there (no playback page, no talk session, no instant playback, the page's own
// alarm output panel). One object for the test process; fixtures reset it.
#include "preview/LivePageServices.h"

#include <functional>

class BvVideoScreen;
class DeviceIteminfo;
class QByteArray;
class QObject;
class bvItemData;

struct LivePageTestServices : LivePageServices
{
    std::function<void(bvItemData *group)> playbackGroupFn;
    std::function<bool(DeviceIteminfo *dev)> manualAlarmPanel;
    std::function<void *(DeviceIteminfo *dev, const QByteArray &request, QObject *receiver)> startDevTalkFn;
    std::function<void(DeviceIteminfo *dev, void *handle)> stopDevTalkFn;
    std::function<bool(BvVideoScreen *wall)> instantPlaybackRunsFn;

    void playbackGroup(bvItemData *group) override
    {
        if (playbackGroupFn)
            playbackGroupFn(group);
    }
    bool showManualAlarmOutputs(DeviceIteminfo *dev) override { return manualAlarmPanel && manualAlarmPanel(dev); }
    void *startDevTalk(DeviceIteminfo *dev, const QByteArray &request, QObject *receiver) override
    {
        return startDevTalkFn ? startDevTalkFn(dev, request, receiver) : nullptr;
    }
    void stopDevTalk(DeviceIteminfo *dev, void *handle) override
    {
        if (stopDevTalkFn)
            stopDevTalkFn(dev, handle);
    }
    bool instantPlaybackRuns(BvVideoScreen *wall) override
    {
        return instantPlaybackRunsFn && instantPlaybackRunsFn(wall);
    }

    void reset()
    {
        playbackGroupFn = nullptr;
        manualAlarmPanel = nullptr;
        startDevTalkFn = nullptr;
        stopDevTalkFn = nullptr;
        instantPlaybackRunsFn = nullptr;
    }
};

inline LivePageTestServices &liveTestServices()
{
    static LivePageTestServices s;
    return s;
}
