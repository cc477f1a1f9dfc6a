#pragma once
// A device's password rules as the device states them (lengths, character classes, denied
// passwords, special characters), with the check that names the first broken rule and the tip
// text. Shared by the activation rules and the recovery data, which differ only in defaults.
#include <QJsonObject>
#include <QString>
#include <QStringList>

struct PwdRuleSet
{
    quint32 minLength = 0;
    quint32 maxLength = 0;    // shown, not enforced
    bool digit = false;       // "digit"
    bool lower = false;       // "alpha"
    bool upper = false;       // "ALPHA"
    bool letter = false;      // "Alpha": any letter
    bool special = false;     // "special"
    bool anyLetter = false;   // "ALLAlpha": any letter, from a found device
    bool notSameUser = false;
    quint32 classCount = 0;
    QStringList classes;
    QStringList denied;
    QString specialSet;

    // Reads the rule object of the HTTP API; only ever sets flags.
    void readJson(const QJsonObject &rules);
    void setFlagsFromClasses(bool withAnyLetter);

    // True when the password passes; otherwise message holds the first broken rule's text.
    bool check(const QString &password, const QString &user, QString &message) const;
    QString tips() const;

    // Byte tests over the password's UTF-8 form.
    static bool hasDigit(const QString &p);
    static bool hasLower(const QString &p);
    static bool hasUpper(const QString &p);
    static bool hasLetter(const QString &p);
    bool hasSpecial(const QString &p) const;
};
