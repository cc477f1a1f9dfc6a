#pragma once
// The live picture session of one channel that an AI page shows: the preview it holds on the
// device's session (the sub stream where the channel has one), its pictures handed to the
// callback at most every `minIntervalMs` (scaled to width x height when given).
#include "sdkwrapper/DevParams.h"

class DeviceIteminfo;
class QObject;

class LivePictureStream
{
public:
    // Stops a running one first; false when the device has no session or no such channel.
    bool start(DeviceIteminfo *device, int channel, QObject *owner, bv_picture_callback callback, int minIntervalMs,
               int width = 0, int height = 0);
    // device: the page's current device; with none, or with its session gone, the preview is
    // only forgotten (the session took it down with itself).
    void stop(const DeviceIteminfo *device);
    bool active() const { return m_preview != nullptr; }

private:
    void *m_preview = nullptr;
    void *m_conn = nullptr;  // the device session the preview belongs to
};
