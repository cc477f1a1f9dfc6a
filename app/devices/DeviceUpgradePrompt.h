#pragma once
// What a manual firmware check found, as the user is to be told. The device object states it;
// the shell, which owns the conversation with the user, shows it (DeviceShellPort::
// showUpgradePrompt) through DeviceUpgradeDialog, the prompt wired to its device.
#include <QMetaObject>
#include <QString>

#include <memory>

class DeviceIteminfo;
class Dialog_Base;

struct DeviceUpgradePrompt
{
    bool ftp = false;            // the prompt's FTP look
    bool offer = false;          // its yes starts the upgrade, and the upgrade's progress shows in it
    bool paramProgress = false;  // the parameter worker's upgrade states show in it too
    QString info;                // an info page's text; when empty, the question page's lines
    QString lines[4];
};

class DeviceUpgradeDialog
{
public:
    DeviceUpgradeDialog(DeviceIteminfo *dev, const DeviceUpgradePrompt &prompt);
    ~DeviceUpgradeDialog();
    DeviceUpgradeDialog(const DeviceUpgradeDialog &) = delete;
    DeviceUpgradeDialog &operator=(const DeviceUpgradeDialog &) = delete;

    // The dialog to run modally.
    Dialog_Base *dialog() const { return m_dialog.get(); }

private:
    std::unique_ptr<Dialog_Base> m_dialog;
    QMetaObject::Connection m_progress;
};
