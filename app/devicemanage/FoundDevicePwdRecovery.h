#pragma once
// Recovering the lost password of a device found on the LAN (not configured here): the same
// requests as for a configured device, sent by the page's own HTTP client to the device's web
// port (HTTPS on 443); without "password_enc" only the methods and the questions are asked.
// The device's answer is shown; nothing is stored, as a found device keeps no password here.
#include "bvAdapter/DevinceInfo.h"
#include "bvAdapter/useRecoverPwdInfo.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <functional>

class Dialog_Base;
class Httparam;
class QWidget;

class FoundDevicePwdRecovery : public QObject
{
    Q_OBJECT
public:
    explicit FoundDevicePwdRecovery(QWidget *dialogParent, QObject *parent = nullptr);

    // Starts the recovery of the found device (a copy is kept for the run).
    void onRecoverPwdClicked(const DevinceInfo &device);
    // "http://ip:port/API/..." or, on web port 443, "https://...".
    static QString urlFor(const DevinceInfo &device, const QString &path);

    // Runs the recovery page's frame; by default modally. Tests fill the form here.
    std::function<int(Dialog_Base &)> runDialog;

signals:
    // The recovery ended: accepted says whether the device took the new password.
    void ended(bool accepted);

private:
    void send(const char *path, const QJsonObject &body, int index);
    void onReply(int result, void *context, int index, const QJsonObject &reply);
    void showUseRecoverPwdPage();
    void recvRecoverPswAuthSet(int result, const QJsonObject &reply);

    Httparam *m_http = nullptr;
    QPointer<QWidget> m_dialogParent;
    DevinceInfo m_device;
    useRecoverPwdInfo m_uinfo;
    int m_replies = 0;
    int m_expected = 0;
    quintptr m_run = 0;
};
