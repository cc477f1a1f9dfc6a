#pragma once
// What the device object's HTTP, upgrade, status and JSON-message parts ask of services that
// live elsewhere (the parameter worker, the face client, the tree's database writes, the
// alarm window, the main window); one hook each, an empty hook does nothing. Installed by
// whoever owns the service. SDK requests go through the parameter worker (bvDevWrap).
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

class DeviceIteminfo;
class QWidget;
class bvChannelData;

struct DeviceObjectPorts
{
    // Face clients: an HTTP API answer of the face and switch indexes (98, 99-108, 122,
    // 133-136, 142, 145).
    std::function<void(DeviceIteminfo *, int index, const QJsonObject &reply, int result)> faceHttpAnswer;
    // Tree model: the AI and face pages refresh their device lists.
    std::function<void()> updateAiConfig;
    // Main window (single-device login): the live page's channel list shows these names.
    std::function<void(const QList<bvChannelData *> &)> setListViewChannelName;
    // Database: the channels' new names are written (their rows).
    std::function<void(DeviceIteminfo *, const QList<bvChannelData *> &)> modChannels;
    // Alarm window: an urgent entry (time, device name, kind text, detail), its log row and
    // the device-exception sound; false when there is no alarm window.
    std::function<bool(DeviceIteminfo *, const QString &time, const QString &text)> addHddAlarm;
    // Device SDK adapter: a face-parameter text over the device's open session; 0 accepted.
    std::function<int(DeviceIteminfo *, const char *text, int length)> sendHumanFaceParam;
    // A toast with the device's own text.
    std::function<void(const QString &)> showMessage;
    // A toast in the failure look (a lost or refused single-device login).
    std::function<void(const QString &)> showFailure;
    // Runs a modal dialog (tests replace it to answer or close it at once).
    std::function<int(QWidget *)> runModal;

    static DeviceObjectPorts &get()
    {
        static DeviceObjectPorts ports;
        return ports;
    }
};

namespace DevicePorts {

// Time-out of the device object's own HTTP API requests.
constexpr int kRequestTimeoutSec = 20;

// Single-device login mode (the services' hook, else the session's login type).
bool singleDeviceLogin();
// An edition flag of the settings (false without settings).
bool edition(int flag);
// A toast with a device's own text; nothing for an empty text.
void toast(const QString &text);
// A simple SDK command of a logged-in device through the parameter worker (its result event
// 1029 is not looked at); nothing while the device is logged out.
void postSimple(DeviceIteminfo *device, int mainType, int subType);

}  // namespace DevicePorts
