#pragma once
// Upgrade state of one device object: how the device is upgraded, whether the check running now
// is the automatic one after login, and the notice that check found; plus the reading of the
// device's FTP upgrade answer.
#include <QJsonObject>

class bvUpgrade
{
public:
    // The "NewFtpUpgradeFile" value under "data" when "msgType" is "getFtpUpgradeInfo"
    // (0: no newer file); -1 for any other message, or when the value is missing or not a number.
    static int analysisData(const QJsonObject &info);

    // The device is upgraded through the FTP remote-test channel rather than its HTTP API.
    bool isFtpMode() const { return m_ftpMode; }
    void setFtpMode(bool ftp) { m_ftpMode = ftp; }

    // Set when the device object starts its automatic check after login; cleared by the first
    // click on the title bar's upgrade button and by every manual check.
    bool isAutoCheck() const { return m_autoCheck; }
    void setAutoCheck(bool autoCheck) { m_autoCheck = autoCheck; }

    // The last information that announced newer firmware during an automatic check.
    QJsonObject storedNotice() const { return m_notice; }
    bool hasStoredNotice() const { return !m_notice.isEmpty(); }
    void setStoredNotice(const QJsonObject &notice) { m_notice = notice; }

private:
    bool m_ftpMode = false;
    bool m_autoCheck = false;
    QJsonObject m_notice;
};
