/*
 * Asks the application settings for an edition flag; without settings, none is set.
 */
#include "users/UserEditionFlags.h"

#include "settings/BvAppSettings.h"

namespace UserEditionFlag {

bool isSet(int flag)
{
    const BvAppSettings *s = BvAppSettings::instance();
    return s && s->isEdition(flag);
}

}  // namespace UserEditionFlag
