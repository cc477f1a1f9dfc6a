#include "bvAdapter/useRecoverPwdInfo.h"

#include "bvAdapter/Pbkdf2.h"
#include "bvAdapter/X25519EncDec.h"
#include "bvAdapter/recoverPwdInfo.h"

#include <QJsonArray>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMulticast)

namespace {
constexpr size_t kSaltLength = 32;
}

useRecoverPwdInfo::useRecoverPwdInfo() { resetRules(); }

useRecoverPwdInfo::useRecoverPwdInfo(const useRecoverPwdInfo &other) { copyFrom(other); }

useRecoverPwdInfo &useRecoverPwdInfo::operator=(const useRecoverPwdInfo &other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

void useRecoverPwdInfo::copyFrom(const useRecoverPwdInfo &other)
{
    // Not the key pair, the new password nor the user name: the copy seals with its own pair.
    m_modes = other.m_modes;
    m_questions = other.m_questions;
    m_maxAnswer = other.m_maxAnswer;
    m_minAnswer = other.m_minAnswer;
    m_maxCert = other.m_maxCert;
    m_minCert = other.m_minCert;
    m_maxSuper = other.m_maxSuper;
    m_minSuper = other.m_minSuper;
    m_basex = other.m_basex;
    m_salt = other.m_salt;
    m_keySeq = other.m_keySeq;
    m_saltSeq = other.m_saltSeq;
    m_iter = other.m_iter;
    m_rules = other.m_rules;
}

void useRecoverPwdInfo::resetRules()
{
    m_rules = PwdRuleSet();
    m_rules.minLength = 8;
    m_rules.maxLength = 15;
}

void useRecoverPwdInfo::AnalysisAuthRange(const QJsonObject &reply)
{
    m_modes.clear();
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    for (const QJsonValue &v : data.value(QStringLiteral("mode")).toObject().value(QStringLiteral("items")).toArray())
        m_modes << v.toString();
    if (const auto first = firstAnswerItem(data)) {
        m_maxAnswer = first->value(QStringLiteral("max_len")).toInt();
        m_minAnswer = first->value(QStringLiteral("min_len")).toInt();
    }
    const QJsonObject cert = data.value(QStringLiteral("certificate")).toObject();
    m_maxCert = cert.value(QStringLiteral("max_len")).toInt();
    m_minCert = cert.value(QStringLiteral("min_len")).toInt();
    const QJsonObject super = data.value(QStringLiteral("super_pwd")).toObject();
    m_maxSuper = super.value(QStringLiteral("max_len")).toInt();
    m_minSuper = super.value(QStringLiteral("min_len")).toInt();
}

void useRecoverPwdInfo::AnalysisAuthGet(const QJsonObject &reply)
{
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    if (data.value(QStringLiteral("mode")).toString() != QLatin1String("Answer"))
        return;
    for (const QJsonValue &v : data.value(QStringLiteral("questions")).toArray())
        m_questions << v.toInt();
}

void useRecoverPwdInfo::setPswObj(const QJsonObject &rules) { m_rules.readJson(rules); }

void useRecoverPwdInfo::setBasex(const std::string &key, int seq)
{
    m_basex = key;
    m_keySeq = seq;
}

void useRecoverPwdInfo::setSalt(const std::string &keyBase64, int seq, int iter)
{
    std::string salt;
    if (!X25519EncDec::base64_decode(keyBase64, salt))
        salt.clear();
    m_salt = salt;
    m_saltSeq = seq;
    m_iter = iter;
    qCDebug(lcMulticast) << "setSalt" << "size of saltBase64: " << m_salt.size();
}

bool useRecoverPwdInfo::isPasswordOk(QString &message) const { return m_rules.check(m_newPassword, m_user, message); }

QString useRecoverPwdInfo::getTips() const { return m_rules.tips(); }

std::string useRecoverPwdInfo::enc_baseX(const std::string &text) { return m_keys.seal(m_basex, text); }

bool useRecoverPwdInfo::saltUsable() const
{
    return m_salt.size() == kSaltLength && iterationsUsable();
}

std::string useRecoverPwdInfo::hashAnswer(const std::string &salt, int iterations, const std::string &answer)
{
    if (salt.size() != kSaltLength)
        return std::string();
    std::string hash, text;
    if (!bvcrypto::pbkdf2Sha256(answer, salt, iterations, 32, hash))
        return std::string();
    X25519EncDec::base64_encode(hash, text);
    return text;
}

std::string useRecoverPwdInfo::enc_salt(const std::string &answer) const
{
    qCDebug(lcMulticast) << "enc_salt" << "size of dev_salt: " << m_salt.size();
    return hashAnswer(m_salt, m_iter, answer);
}

bool useRecoverPwdInfo::iterationsUsable() const
{
    return m_iter >= bvcrypto::kMinPbkdf2Iterations && m_iter <= bvcrypto::kMaxPbkdf2Iterations;
}

QPair<std::string, int> useRecoverPwdInfo::getBasex() const
{
    return m_basex.empty() ? qMakePair(std::string(), 0) : qMakePair(m_basex, m_keySeq);
}

QPair<std::string, int> useRecoverPwdInfo::getSalt() const
{
    return m_salt.empty() ? qMakePair(std::string(), 0) : qMakePair(m_salt, m_saltSeq);
}

void useRecoverPwdInfo::reset()
{
    m_maxAnswer = 64;
    m_minAnswer = 1;
    m_maxCert = 128;
    m_minCert = 1;
    m_maxSuper = 16;
    m_minSuper = 1;
    resetRules();
    m_modes.clear();
    m_questions.clear();
}

void useRecoverPwdInfo::setPwdLength(int max, int min)
{
    m_rules.maxLength = quint32(qMax(0, max));
    m_rules.minLength = quint32(qMax(0, min));
}

bool useRecoverPwdInfo::useResult(const QString &mode, const QStringList &proofs, bool sealed, QJsonObject &out,
                                  const QStringList *hashedAnswers)
{
    QJsonObject data{{"mode", mode}};
    if (mode == QLatin1String("Answer")) {
        if (sealed) {
            QJsonArray hashed;
            for (int i = 0; i < proofs.size(); ++i) {
                const std::string h = hashedAnswers ? hashedAnswers->value(i).toStdString()
                                                    : enc_salt(proofs[i].toUtf8().toStdString());
                if (h.empty())
                    return false;
                hashed << QString::fromStdString(h);
            }
            data.insert(QStringLiteral("enc_answers"), QJsonObject{{"seq", m_saltSeq}, {"cipher", hashed}});
        } else {
            data.insert(QStringLiteral("answers"), QJsonArray::fromStringList(proofs));
        }
    } else if (mode == QLatin1String("Certificate")) {
        data.insert(QStringLiteral("certificate"), proofs.value(0));
    } else {
        data.insert(QStringLiteral("super_pwd"), proofs.value(0));
    }
    if (sealed) {
        const std::string cipher = enc_baseX(m_newPassword.toUtf8().toStdString());
        if (cipher.empty())
            return false;
        data.insert(QStringLiteral("base_enc_password"),
                    QJsonObject{{"seq", m_keySeq}, {"peer_key", QString::fromStdString(m_keys.text())},
                                {"cipher", QString::fromStdString(cipher)}});
    } else {
        data.insert(QStringLiteral("password"), m_newPassword);
    }
    out = QJsonObject{{"version", "1.0"}, {"data", data}};
    return true;
}
