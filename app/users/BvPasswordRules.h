#pragma once
// The local password rules shared by registration, reset and the account editor: 8 to 32
// characters, and at most 32 bytes in UTF-8 (a longer password could not be stored and must
// never silently become an empty one), confirmation equal to the password.
#include <QString>

namespace BvPasswordRules {

constexpr int kMinLength = 8;
constexpr int kMaxBytes = 32;

enum class Verdict { Ok, TooShort, TooLong, Mismatch };

Verdict check(const QString &password, const QString &confirmation);
// The message of a refusal, from the UI texts (empty for Ok). mismatchTextId differs by caller.
QString message(Verdict verdict, int mismatchTextId);

}  // namespace BvPasswordRules
