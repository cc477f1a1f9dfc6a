#pragma once
// What the login dialog's device page needs from outside its module, installed by the shell:
// the single-device-login device object and its refill, the direct-login history, the
// classification of an address or P2P ID, and the device password flows of device management
// (first password with its recovery set-up, and recovery of a lost password). An empty hook
// makes the page say that the step is not available.
#include <QString>

#include <functional>

class BvDevForCMSLogins;
class DeviceIteminfo;
class Dialog_Base;
class QWidget;

// One run of a device password flow started from the login dialog.
struct DeviceLoginPwdRun
{
    QWidget *dialog = nullptr;        // parent of the flow's dialogs and owner of the flow
    DeviceIteminfo *device = nullptr;
    std::function<int(Dialog_Base &)> runDialog;   // empty: modal
    // The device accepted a new password (already on the device object): the page logs in again.
    std::function<void(DeviceIteminfo *)> relogin;
    std::function<void(bool stored)> ended;
};

// The new-password form that page 2 shows for a device changing its password through its user
// list: it checks lengths only and hands the new password to `confirmed` (an empty text on
// Cancel). Owned by the dialog's page.
struct DeviceLoginPwdForm
{
    QWidget *widget = nullptr;
    std::function<void(const QString &)> setTips;  // a red line in place of the form's guidance
    std::function<void()> restoreTips;
};

struct DeviceLoginEnv
{
    std::function<DeviceIteminfo *()> loginDevice;
    // Makes the single-device-login device objects when missing.
    std::function<void()> resetDevLogin;
    // Refills them: the address (blanks removed) as name and address, port, user and password.
    std::function<void(const QString &address, int port, const QString &user, const QString &password)> fillDevParam;
    std::function<BvDevForCMSLogins *()> history;
    // The P2P type number of a typed address or ID (0 for an address); trims the text in place.
    std::function<int(QString &text)> classify;
    std::function<void(const DeviceLoginPwdRun &)> firstPassword;
    std::function<void(const DeviceLoginPwdRun &)> recoverPassword;
    std::function<DeviceLoginPwdForm(QWidget *parent, int maxLength, int minLength,
                                     std::function<void(const QString &)> confirmed)>
        passwordForm;

    static DeviceLoginEnv &get();
};
