#pragma once
// Recovering the lost password of a device found on the LAN (not configured here): the same
// requests as for a configured device, sent by the page's own HTTP client. HTTPS comes first:
// a device whose web port is not 443 is asked its login range on port 443 with its pinned
// certificate, and when it answers, the recovery goes there and takes "password_enc" from that
// answer. Plain HTTP on the web port is left for a device that never answered over HTTPS; one
// that did and now does not is refused. Without "password_enc" only the methods and the
// questions are asked. The device's answer is shown; nothing is stored, as a found device keeps
// no password here.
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

    // The port HTTPS is tried on first.
    quint16 httpsPort = 443;

    // Runs the recovery page's frame; by default modally. Tests fill the form here.
    std::function<int(Dialog_Base &)> runDialog;

signals:
    // The recovery ended: accepted says whether the device took the new password.
    void ended(bool accepted);

private:
    void onHttpsProbe(int result, const QJsonObject &reply);
    void askRecoveryData();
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
    bool m_https = false;  // this run goes over HTTPS on httpsPort
};
