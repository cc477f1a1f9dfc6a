#pragma once
// What the alarm centre asks of the services around it (the tree, the live windows, the
// session), one hook each, installed by the shell; an empty hook answers "nothing". The clock
// is one for the whole centre: receive times, the sweep and the time of JSON reports read it,
// so tests can move it.
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class DeviceIteminfo;
class bvChannelData;

struct AlarmCentreHooks
{
    // 0 tree mode, 1 single-device login.
    std::function<int()> loginType;
    // The device's channels with that number, custom-group copies excluded (tree mode: every
    // channel of the group model; single-device login: the device's own list).
    std::function<QList<bvChannelData *>(DeviceIteminfo *, quint64 chNo)> channelsOf;
    // Every channel object showing that number of the device, custom-group copies included
    // (-1: all of the device's channels): the ones whose alarm icons and live windows follow.
    std::function<QList<bvChannelData *>(DeviceIteminfo *, qint64 chNo)> previewChannelsOf;
    // The channel with that database ID (tree mode) or number (single-device login), or null.
    std::function<bvChannelData *(quint64 key)> channelByKey;
    // Live windows of a channel: video lost or back, an alarm overlay on or off.
    std::function<void(bvChannelData *, bool lost)> liveVideoLoss;
    std::function<void(bvChannelData *, int code, int status)> livePreviewPic;
    // The ID of the user who is logged in (the log rows' UserID).
    std::function<qint64()> currentUserId;
    // The start-up splash screen is hidden (the list may open popups from then on).
    std::function<bool()> splashHidden;
    // Plays a sound file; the answer tells later whether it has finished. Empty: nothing plays.
    std::function<std::function<bool()>(const QString &file)> playSound;
    // The sound file of a settings key ("sound/motiondetection" ...); the default file when the
    // key is missing or empty.
    std::function<QString(const QString &key)> soundFile;
    // The setting "function-customize/AlarmSound".
    std::function<bool()> soundSetting;
    // The text of a device log event's "Operation" code (the device log's operation texts);
    // empty when the code has none.
    std::function<QString(int operation)> operationText;
    // Linked actions handed on (empty: not done).
    // The local recorder's alarm recording of a channel: begun, or joined while one runs; the
    // recorder reports the file to alarm_tablemodel::setRecordResult by the entry's ID.
    std::function<void(bvChannelData *, int kind, quint64 entryId)> alarmRecord;
    // Path of a new alarm snapshot of the channel; empty when none can be made.
    std::function<QString(bvChannelData *)> alarmCaptureFile;
    // The popup shows the channel for that alarm (the caller has checked the switch and the
    // ready flag).
    std::function<void(bvChannelData *, quint64 entryId, int kind, const QDateTime &alarmTime)> alarmPopup;
    // The popup switch of the distributor.
    std::function<bool()> popupSwitch;
    // The device records the channel itself and the edition downloads that recording instead
    // of recording locally; the download of [start, end] of an ended alarm.
    std::function<bool(bvChannelData *)> deviceRecordsChannel;
    std::function<void(bvChannelData *, const QDateTime &begin, const QDateTime &end, quint64 entryId)> alarmDownload;
    // The clock (local time); empty: the system clock.
    std::function<QDateTime()> clock;

    static AlarmCentreHooks &get();
    static QDateTime now();
    static bool singleDeviceLogin();
};
