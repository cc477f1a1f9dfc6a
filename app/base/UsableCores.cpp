/*
 * Asks bvcommon on each call and keeps no count here.
 */
#include "base/UsableCores.h"

#include "Common/UsableCores.h"

namespace BvCores {
int usable() { return bvcommon::usableCores(); }
}  // namespace BvCores
