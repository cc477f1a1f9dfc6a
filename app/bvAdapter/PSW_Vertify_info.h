#pragma once
// One device's password rules with the check, the tip text and the sealing of an accepted
// password for the device's key (own key pair for the object's life).
#include "bvAdapter/DevinceInfo.h"
#include "bvAdapter/OwnKeyPair.h"
#include "bvAdapter/PwdRuleSet.h"

#include <QJsonObject>
#include <QString>

#include <string>

class PSW_Vertify_info
{
public:
    // Copies take everything but the key pair: each object seals with its own.
    PSW_Vertify_info() { reset(); }

    void reset();
    void setPswObj(const QJsonObject &rules);
    void initData(const DevinceInfo &device);
    void setPublicKeyAndSeq(const std::string &deviceKey, int seq);
    std::string getMypbk() const { return m_keys.text(); }
    // Stores the password and seals it for the device key; the sealed text, or "" when it could
    // not be sealed (never an earlier text, which may be sealed for another device).
    QString setPassWord(const QString &password);
    bool isPassWordOk(QString &message) const;
    QString getTips() const;

    bool isDigit() const { return PwdRuleSet::hasDigit(m_password); }
    bool isLowerCase() const { return PwdRuleSet::hasLower(m_password); }
    bool isUpperCase() const { return PwdRuleSet::hasUpper(m_password); }
    bool isLetter() const { return PwdRuleSet::hasLetter(m_password); }
    bool isSpecialChar() const { return m_rules.hasSpecial(m_password); }

    bool rulesReceived() const { return m_received; }
    const PwdRuleSet &rules() const { return m_rules; }
    QString sealedPassword() const { return m_sealed; }

    int seq = 0;  // the device key's sequence, sent back as "seq"

private:
    PwdRuleSet m_rules;
    bool m_received = false;
    QString m_password;
    QString m_user = QStringLiteral("admin");
    QString m_sealed;
    std::string m_deviceKey;
    OwnKeyPair m_keys;
};
