#pragma once
// "Remember password" without keeping the password: a successful login that asks to remember
// stores a random token with the user (in LastLoginPwd, beside the password hash it was made
// for). The login dialog presents the token instead of a password; a token is valid only while
// the user's password is unchanged since that login.
//
// Older databases kept LastLoginPwd as the reversible form of the password; such a value is
// still honoured once (the login rewrites it).
#include <QString>

class BvUser;

namespace BvRememberToken {

// The value to store in LastLoginPwd for a new token bound to the user's current Password.
QString make(const BvUser &user);
// The token held for the user, empty when none or when the password changed since.
QString tokenOf(const BvUser &user);
// The typed password an older database remembered (empty when it holds none or it is stale).
QString legacyPassword(const BvUser &user);
// True when the user has a remembered credential that is still valid.
bool isValid(const BvUser *user);
// Constant-time check of a presented token against the user's.
bool matches(const BvUser &user, const QString &token);

}  // namespace BvRememberToken
