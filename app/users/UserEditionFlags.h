#pragma once
// The edition test of the users' dialogs; the flags themselves are named in the one edition
// table (settings/EditionFlags.h).
#include "settings/EditionFlags.h"

namespace UserEditionFlag {

bool isSet(int flag);

}  // namespace UserEditionFlag
