#pragma once
// For fuzz targets that turn times into local times: with TZ unset, the C library looks at
// /etc/localtime again on every conversion (half of a target's time went there). TZ naming that
// same file keeps the local time zone and reads it once.
#include <cstdlib>

namespace bvfuzz {

inline void readLocalTimeZoneOnce()
{
    static const bool once = [] { return setenv("TZ", ":/etc/localtime", 0) == 0; }();
    (void)once;
}

}  // namespace bvfuzz
