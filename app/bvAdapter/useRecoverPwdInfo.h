#pragma once
// The data of recovering a device's password: the methods the device accepts, the length
// limits, the questions set up earlier, the device's password rules, its key and salt; seals the
// new password, hashes the answers and builds the request of each method.
#include "bvAdapter/OwnKeyPair.h"
#include "bvAdapter/PwdRuleSet.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <string>

class useRecoverPwdInfo
{
public:
    useRecoverPwdInfo();
    // A copy has its own key pair and starts without a new password.
    useRecoverPwdInfo(const useRecoverPwdInfo &other);
    useRecoverPwdInfo &operator=(const useRecoverPwdInfo &other);

    void AnalysisAuthRange(const QJsonObject &reply);
    void AnalysisAuthGet(const QJsonObject &reply);
    void setPswObj(const QJsonObject &rules);
    void setBasex(const std::string &key, int seq);
    void setSalt(const std::string &keyBase64, int seq, int iter);
    bool isPasswordOk(QString &message) const;
    QString getTips() const;
    bool isSpecialChar() const { return m_rules.hasSpecial(m_newPassword); }
    bool isDigit() const { return PwdRuleSet::hasDigit(m_newPassword); }
    bool isLowerCase() const { return PwdRuleSet::hasLower(m_newPassword); }
    bool isUpperCase() const { return PwdRuleSet::hasUpper(m_newPassword); }
    bool isLetter() const { return PwdRuleSet::hasLetter(m_newPassword); }
    std::string getMyPbk() const { return m_keys.text(); }
    // The new password sealed for the device key; "" when it cannot be sealed.
    std::string enc_baseX(const std::string &text);
    // Base64 of PBKDF2-HMAC-SHA256 of the answer; "" when the salt is not 32 bytes or the
    // iteration count is outside what iterationsUsable takes (1 to 1 000 000).
    std::string enc_salt(const std::string &answer) const;
    // The salt and iteration count can hash answers (what enc_salt needs, within the floor and
    // the cap of iterationsUsable).
    bool saltUsable() const;
    // The same for any thread, from the salt and count alone (seconds of work at the cap).
    static std::string hashAnswer(const std::string &salt, int iterations, const std::string &answer);
    // Whether the device's count can be used at all (the floor and the cap).
    bool iterationsUsable() const;
    QPair<std::string, int> getBasex() const;
    QPair<std::string, int> getSalt() const;
    void reset();

    void setNewPassword(const QString &p) { m_newPassword = p; }
    QString newPassword() const { return m_newPassword; }
    void setPwdLength(int max, int min);

    const QStringList &modes() const { return m_modes; }
    const QList<int> &questions() const { return m_questions; }
    int maxAnswer() const { return m_maxAnswer; }
    int minAnswer() const { return m_minAnswer; }
    int maxCertificate() const { return m_maxCert; }
    int minCertificate() const { return m_minCert; }
    int maxSuperCode() const { return m_maxSuper; }
    int minSuperCode() const { return m_minSuper; }
    int maxPassword() const { return int(m_rules.maxLength); }
    int minPassword() const { return int(m_rules.minLength); }
    int iterations() const { return m_iter; }

    // The request data of a recovery: mode "Answer" (proofs: the three answers), "Certificate"
    // (the certificate text) or "SuperPwd" (the super code), with the new password. Sealed: the
    // answers hashed and the password sealed; false when that fails, and nothing is to be sent.
    // `hashed`, when given, holds the answers already hashed (off the GUI thread) in order.
    bool useResult(const QString &mode, const QStringList &proofs, bool sealed, QJsonObject &out,
                   const QStringList *hashed = nullptr);

private:
    void copyFrom(const useRecoverPwdInfo &other);
    void resetRules();

    QStringList m_modes;
    QList<int> m_questions;
    int m_maxAnswer = 64, m_minAnswer = 1;
    int m_maxCert = 128, m_minCert = 1;
    int m_maxSuper = 16, m_minSuper = 1;
    OwnKeyPair m_keys;
    std::string m_basex;
    std::string m_salt;
    int m_keySeq = 0;
    int m_saltSeq = 0;
    int m_iter = 0;
    PwdRuleSet m_rules;
    QString m_newPassword;
    QString m_user = QStringLiteral("admin");
};
