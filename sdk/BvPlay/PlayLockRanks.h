#pragma once
// Lock order of the play library (see docs/threads.md): a thread takes these in rising
// rank only. The picture, time, capture-request, renderer-holder and picture-pool mutexes
// are taken alone or innermost; the task pool's own mutex is innermost of all.
namespace bvplay {
constexpr int kRankInstance = 100;  // a stream instance's main mutex
constexpr int kRankTimer = 200;     // the time-line timer manager
}  // namespace bvplay
