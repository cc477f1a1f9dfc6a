#pragma once
// What the live page asks of the rest of the client, handed to the page at construction: the
// client's implementation is LiveViewServices; a test fixture brings its own. Every question is
// a pure virtual, so a client without an answer does not build. GUI thread only.
class BvVideoScreen;
class DeviceIteminfo;
class QByteArray;
class QObject;
class bvItemData;

class LivePageServices
{
public:
    // Remote playback: opens and activates that page, then hands it the group node (or null).
    virtual void playbackGroup(bvItemData *group) = 0;
    // Shows the manual alarm outputs of a device elsewhere; false leaves them to the page's own
    // panel in a dialog.
    virtual bool showManualAlarmOutputs(DeviceIteminfo *dev) = 0;
    // Device talk: starts a session (request JSON, receiver of the talk events, whose user value
    // is the device's ID) and answers its handle, or null; stops one.
    virtual void *startDevTalk(DeviceIteminfo *dev, const QByteArray &request, QObject *receiver) = 0;
    virtual void stopDevTalk(DeviceIteminfo *dev, void *handle) = 0;
    // Instant playback runs in some cell of the wall.
    virtual bool instantPlaybackRuns(BvVideoScreen *wall) = 0;

protected:
    ~LivePageServices() = default;
};
