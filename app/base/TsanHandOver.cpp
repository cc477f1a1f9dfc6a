/*
 * Forwards the key unchanged, so marks made through either namespace pair up.
 */
#include "base/TsanHandOver.h"

#include "Common/TsanAnnotations.h"

namespace BvHandOver {
void release(const void *key) { bvcommon::handOverRelease(key); }
void acquire(const void *key) { bvcommon::handOverAcquire(key); }
}  // namespace BvHandOver
