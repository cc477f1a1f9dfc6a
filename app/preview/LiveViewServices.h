#pragma once
// The client's answers to the live page's questions: remote playback through the shell's page
// host, device talk through the device's connection, instant playback asked of the wall.
#include "preview/LivePageServices.h"

class BvPageHost;

class LiveViewServices : public LivePageServices
{
public:
    // The host outlives every page; without one (tests) a group's playback opens nothing.
    explicit LiveViewServices(BvPageHost *host) : m_host(host) {}
    virtual ~LiveViewServices() = default;

    void playbackGroup(bvItemData *group) override;
    // The alarm output page will show them; until then the live page's own panel does.
    bool showManualAlarmOutputs(DeviceIteminfo *) override { return false; }
    void *startDevTalk(DeviceIteminfo *dev, const QByteArray &request, QObject *receiver) override;
    void stopDevTalk(DeviceIteminfo *dev, void *handle) override;
    bool instantPlaybackRuns(BvVideoScreen *wall) override;

private:
    BvPageHost *m_host = nullptr;
};
