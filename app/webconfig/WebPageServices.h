#pragma once
// What the configuration window asks of the shell and the desktop, one hook each, installed by
// the shell at start-up; tests put their own. An empty hook answers nothing (no file chosen,
// no browser opened).
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

struct WebPageServices
{
    // The edition's company name and the UI language code, passed to the pages.
    std::function<QString()> companyName;
    std::function<QString()> languageCode;
    // 0 after a normal login, 1 in single-device login mode.
    std::function<int()> loginType;
    // The Tarvo edition's flag (main stream for some models).
    std::function<bool()> tarvoEdition;
    // The SMTP relay that an e-mail test set to "Auto" goes through (settings; empty: none).
    std::function<QString()> relayHost, relayUser, relayPassword, relaySender;
    // Whether this device may be given the relay account (it keeps it): the operator's choice
    // for that device, asked with a warning the first time. Empty: never.
    std::function<bool(qint64 deviceId, const QString &deviceName)> relayAllowed;
    // Choosers: file mode as QFileDialog::FileMode (1 one file, 2 a folder), the start folder
    // and the name filter; the chosen paths, empty when cancelled.
    std::function<QStringList(int mode, const QString &folder, const QString &filter)> choose;
    // The save chooser opened in a folder: the chosen path, empty when cancelled.
    std::function<QString(const QString &folder)> chooseSave;
    // The system's default browser.
    std::function<void(const QUrl &)> openUrl;
    // The operator's yes before a page's link leaves the window. Empty: never.
    std::function<bool(const QUrl &)> confirmOpen;
    // A toast of 3000 ms telling a failure.
    std::function<void(const QString &)> toast;

    static WebPageServices &get();
};
