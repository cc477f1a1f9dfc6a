#pragma once
// The ThreadSanitizer hand-over marks (Common/TsanAnnotations.h) for the modules above base,
// which do not reach the device libraries' headers. A queued call posted to another thread's
// object is ordered by Qt's own locks, which TSan does not see: the poster marks release(key)
// right before posting, the taker acquire(key) before it reads what the poster wrote. Without
// TSan both do nothing.
namespace BvHandOver {
void release(const void *key);
void acquire(const void *key);
}  // namespace BvHandOver
