#pragma once
// What the first-login and the password-recovery flows of a configured device share: the
// device they run for, its HTTP requests with their one-shot replies, the dialog runner, and
// the hooks that store a changed password and log the device in again.
#include "devices/DeviceIteminfo.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class Dialog_Base;
class QWidget;

class DevicePwdFlowBase : public QObject
{
    Q_OBJECT
public:
    explicit DevicePwdFlowBase(QWidget *dialogParent, QObject *parent = nullptr);

    // Runs a dialog frame and returns its result; by default modally. Tests fill the form here.
    std::function<int(Dialog_Base &)> runDialog;
    // Writes the device's stored row (TDevice) after its password changed; by default the queued
    // update of the device table. The page may route it through the registry instead.
    std::function<void(DeviceIteminfo *)> storeDevice;
    // Logs the device in again with its new password; by default its delayed re-login.
    std::function<void(DeviceIteminfo *)> relogin;

    DeviceIteminfo *device() const { return m_device; }

    // The key exchange ("/API/Login/TransKey/Get"): the request for one key type, and the first
    // key item of its answer.
    static QJsonObject keyRequest(const char *type);
    static QJsonObject keyItem(const QJsonObject &reply);

signals:
    // The flow ended: stored says whether the device now holds a new password.
    void ended(bool stored);

protected:
    using Receiver = void (DevicePwdFlowBase::*)(const QJsonObject &reply, int result);
    using ReplySignal = void (DeviceIteminfo::*)(int, QJsonObject, int);

    // Begins a new run for the device: replies of an earlier run are dropped from now on. Without
    // the device's HTTP client the run ends at once (false): every step talks to its HTTP API.
    bool begin(DeviceIteminfo *device);
    // Posts one request (20 s) and hands its one reply of this run to the receiver.
    bool post(const QString &path, const QJsonObject &body, int index, ReplySignal signal,
              const std::function<void(const QJsonObject &, int)> &receiver);
    int exec(Dialog_Base &frame);
    // Keeps the new password on the device object and in its stored row.
    void storePassword(const QString &password);
    void reloginDevice();
    void finish(bool stored);
    // The reply's "result" is "success"; otherwise its "reason" is shown.
    static bool succeeded(const QJsonObject &reply);
    // The device accepted the request: an answer came and says "success". Otherwise the flow
    // ends unstored (an unanswered request only writes a debug line).
    bool accepted(const QJsonObject &reply, int result, const char *what);

    QPointer<DeviceIteminfo> m_device;
    QPointer<QWidget> m_dialogParent;
    int m_run = 0;
};
