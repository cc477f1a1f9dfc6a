#pragma once
// Edition flags the users' dialogs test (see settings/EditionFlags.h for the table of editions).
#include "settings/EditionFlags.h"

namespace UserEditionFlag {

constexpr int kAnyAnswerChars = 79;    // registration answers may hold any characters
constexpr int kAnyUserNameChars = 79;  // user names may hold any characters
constexpr int kCopyRights = 8;         // "DOVIX": the account editor offers Copy

bool isSet(int flag);

}  // namespace UserEditionFlag
