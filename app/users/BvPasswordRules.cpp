/*
 * Checks a new password and picks the text for the result.
 */
#include "users/BvPasswordRules.h"

#include "base/XmlLanguage.h"

namespace BvPasswordRules {

// The first failing rule wins, so a short password that also differs reports TooShort. The minimum
// counts UTF-16 units and the maximum UTF-8 bytes: twenty "é" are 20 units but 40 bytes.
Verdict check(const QString &password, const QString &confirmation)
{
    if (password.size() < kMinLength)
        return Verdict::TooShort;
    if (password.toUtf8().size() > kMaxBytes)
        return Verdict::TooLong;
    if (password != confirmation)
        return Verdict::Mismatch;
    return Verdict::Ok;
}

QString message(Verdict verdict, int mismatchTextId)
{
    switch (verdict) {
    case Verdict::Ok: return QString();
    case Verdict::TooShort: return LoadStringFromID(1323);
    case Verdict::TooLong: return LoadStringFromID(1888).arg(kMinLength).arg(kMaxBytes);
    case Verdict::Mismatch: return LoadStringFromID(mismatchTextId);
    }
    // Reached only by a value outside the enum.
    return QString();
}

}  // namespace BvPasswordRules
