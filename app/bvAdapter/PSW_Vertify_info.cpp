/*
 * Keeps one device's password rules together with the password under test and the device key it is
 * sealed for. Rules arrive through setPswObj or initData, the key through setPublicKeyAndSeq. The
 * key has to be set before setPassWord, which seals at once, and isPassWordOk judges the password
 * stored last.
 */
#include "bvAdapter/PSW_Vertify_info.h"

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
    // With true, "ALLAlpha" is the any-letter word, the one classWord gives for found devices.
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
    m_sealed = QString::fromStdString(m_keys.seal(m_deviceKey, password.toUtf8().toStdString()));
    return m_sealed;
}

bool PSW_Vertify_info::isPassWordOk(QString &message) const { return m_rules.check(m_password, m_user, message); }

QString PSW_Vertify_info::getTips() const { return m_rules.tips(); }
