/*
 * Reads a device's password rules, tests a password against them and words the tip shown to the
 * user. The class list is the source for the flags: setFlagsFromClasses turns its words into the
 * booleans that check counts, while tips reads the list itself. Code that fills the members
 * directly must therefore call setFlagsFromClasses afterwards.
 */
#include "bvAdapter/PwdRuleSet.h"

#include "base/XmlLanguage.h"

#include <QJsonArray>

namespace {

quint32 unsignedOf(const QJsonValue &v) { return v.isDouble() && v.toDouble() > 0 ? quint32(v.toDouble()) : 0; }

QStringList textsOf(const QJsonValue &v)
{
    QStringList out;
    // A value that is no array gives an empty list, and an element that is no string gives an
    // empty text.
    for (const QJsonValue &e : v.toArray())
        out << e.toString();
    return out;
}

template <typename Pred> bool anyByte(const QString &p, Pred pred)
{
    // The predicate gets unsigned bytes, so those of a non-ASCII letter are 128 or more and match
    // none of the ASCII ranges.
    const QByteArray b = p.toUtf8();
    for (char c : b)
        if (pred(uchar(c)))
            return true;
    return false;
}

}  // namespace

void PwdRuleSet::readJson(const QJsonObject &rules)
{
    // Absent lengths and counts are overwritten with 0 here, unlike the flags, which stay set from
    // an earlier call.
    minLength = unsignedOf(rules.value(QStringLiteral("min_length")));
    maxLength = unsignedOf(rules.value(QStringLiteral("max_length")));
    classCount = unsignedOf(rules.value(QStringLiteral("character_combinations_num")));
    notSameUser = rules.value(QStringLiteral("not_same_username")).toBool();
    classes = textsOf(rules.value(QStringLiteral("character_combinations")));
    denied = textsOf(rules.value(QStringLiteral("deny_password")));
    specialSet = rules.value(QStringLiteral("special")).toString();
    setFlagsFromClasses(false);
}

void PwdRuleSet::setFlagsFromClasses(bool withAnyLetter)
{
    if (classes.contains(QStringLiteral("ALPHA")))
        upper = true;
    if (classes.contains(QStringLiteral("alpha")))
        lower = true;
    if (classes.contains(QStringLiteral("digit")))
        digit = true;
    if (classes.contains(QStringLiteral("special")))
        special = true;
    // The two sources spell "any letter" differently, and each word has its own flag so that check
    // can count it.
    if (withAnyLetter) {
        if (classes.contains(QStringLiteral("ALLAlpha")))
            anyLetter = true;
    } else if (classes.contains(QStringLiteral("Alpha"))) {
        letter = true;
    }
}

bool PwdRuleSet::hasDigit(const QString &p) { return anyByte(p, [](uchar c) { return c >= '0' && c <= '9'; }); }
bool PwdRuleSet::hasLower(const QString &p) { return anyByte(p, [](uchar c) { return c >= 'a' && c <= 'z'; }); }
bool PwdRuleSet::hasUpper(const QString &p) { return anyByte(p, [](uchar c) { return c >= 'A' && c <= 'Z'; }); }
bool PwdRuleSet::hasLetter(const QString &p) { return hasLower(p) || hasUpper(p); }

bool PwdRuleSet::hasSpecial(const QString &p) const
{
    const QByteArray b = p.toUtf8();
    for (char c : b) {
        // A byte widened as a signed value: bytes of non-ASCII characters land at U+FF80 and
        // above, so they never count as special.
        const QChar ch(ushort(short(static_cast<signed char>(c))));
        // For example '#' stays U+0023, while byte 0xC3 becomes U+FFC3.
        if (specialSet.contains(ch))
            return true;
    }
    return false;
}

bool PwdRuleSet::check(const QString &password, const QString &user, QString &message) const
{
    // Length is counted in UTF-16 units, not in the UTF-8 bytes the class tests walk over.
    if (quint32(password.length()) < minLength) {
        message = LoadStringFromID(1888).arg(minLength).arg(maxLength);
        return false;
    }
    if (notSameUser && password == user) {
        message = LoadStringFromID(1889);
        return false;
    }
    if (!denied.isEmpty() && denied.contains(password)) {
        message = LoadStringFromID(1890) + denied.join(QLatin1Char(','));
        return false;
    }
    // A class adds one only when the rules name it and the password has it. With digit, lower and
    // upper set and classCount 2, "abc123" counts 2 and passes, while "abcdef" counts 1 and fails.
    // A classCount of 0 passes here whatever the password holds.
    quint32 count = 0;
    count += special && hasSpecial(password);
    count += digit && hasDigit(password);
    count += lower && hasLower(password);
    count += upper && hasUpper(password);
    count += anyLetter && hasLetter(password);
    count += letter && hasLetter(password);
    if (count >= classCount)
        return true;
    message = LoadStringFromID(1891).arg(classCount).arg(classes.size());
    return false;
}

QString PwdRuleSet::tips() const
{
    const QString a = LoadStringFromID(1892).arg(minLength).arg(maxLength);
    QString b = LoadStringFromID(1893).arg(classCount);
    const QString c = LoadStringFromID(1894).arg(specialSet);
    const QString d = LoadStringFromID(1895);
    // Cuts the phrase of a class the device does not list out of the class sentence.
    auto drop = [&b](int id) {
        const QString phrase = LoadStringFromID(id);
        if (!phrase.isEmpty())
            b.remove(phrase, Qt::CaseSensitive);
    };
    // "Alpha" allows letters of either case, so both letter phrases stay when it is listed.
    if (!classes.contains(QStringLiteral("Alpha"))) {
        if (!classes.contains(QStringLiteral("alpha")))
            drop(1896);
        if (!classes.contains(QStringLiteral("ALPHA")))
            drop(1897);
    }
    if (!classes.contains(QStringLiteral("digit")))
        drop(1898);
    if (specialSet.isEmpty())
        drop(1899);
    QString t;
    if (minLength && maxLength)
        t += a;
    if (!classes.isEmpty())
        t += b;
    if (!specialSet.isEmpty())
        t += c;
    if (notSameUser)
        t += d;
    // Lines of 40 characters, at most ten breaks.
    for (int k = 0, pos = 40; k < 10 && pos < t.length(); ++k, pos += 41)
        t.insert(pos, QLatin1Char('\n'));
    // The breaks sit at 40, 81, 122 and so on, because each inserted one shifts the rest by a
    // character: 90 characters give lines of 40, 40 and 10.
    return t;
}
