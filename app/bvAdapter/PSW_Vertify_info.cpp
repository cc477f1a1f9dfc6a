#include "bvAdapter/PSW_Vertify_info.h"

#include "bvAdapter/X25519EncDec.h"

PSW_Vertify_info::PSW_Vertify_info() : m_handle(createX25519())
{
    m_ownKey = getPublicKey(m_handle, true);
    reset();
}

PSW_Vertify_info::PSW_Vertify_info(const PSW_Vertify_info &other) : m_handle(createX25519())
{
    m_ownKey = getPublicKey(m_handle, true);
    copyFrom(other);
}

PSW_Vertify_info &PSW_Vertify_info::operator=(const PSW_Vertify_info &other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

PSW_Vertify_info::~PSW_Vertify_info() { destroyX25519(m_handle); }

void PSW_Vertify_info::copyFrom(const PSW_Vertify_info &other)
{
    seq = other.seq;
    m_rules = other.m_rules;
    m_received = other.m_received;
    m_password = other.m_password;
    m_user = other.m_user;
    m_sealed = other.m_sealed;
    m_deviceKey = other.m_deviceKey;
}

void PSW_Vertify_info::reset()
{
    seq = 0;
    m_rules = PwdRuleSet();
    m_received = false;
    m_password.clear();
    m_deviceKey.clear();
}

void PSW_Vertify_info::setPswObj(const QJsonObject &rules)
{
    m_received = true;
    // Only ever sets class flags: reset() is what clears them.
    m_rules.readJson(rules);
}

void PSW_Vertify_info::initData(const DevinceInfo &device)
{
    m_rules.minLength = device.pwdMinLength;
    m_rules.maxLength = device.pwdMaxLength;
    m_rules.classes = device.pwdClasses;
    m_rules.classCount = device.pwdClassCount;
    m_rules.specialSet = device.pwdSpecialSet;
    m_rules.setFlagsFromClasses(true);
}

void PSW_Vertify_info::setPublicKeyAndSeq(const std::string &deviceKey, int keySeq)
{
    m_deviceKey = deviceKey;
    seq = keySeq;
}

QString PSW_Vertify_info::setPassWord(const QString &password)
{
    m_password = password;
    std::string sealed;
    const QByteArray plain = password.toUtf8();
    if (encrypt(m_handle, m_deviceKey, plain.toStdString(), sealed, true))
        m_sealed = QString::fromStdString(sealed);
    else
        m_sealed.clear();
    return m_sealed;
}

bool PSW_Vertify_info::isPassWordOk(QString &message) const { return m_rules.check(m_password, m_user, message); }

QString PSW_Vertify_info::getTips() const { return m_rules.tips(); }
