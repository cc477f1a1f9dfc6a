#pragma once
// Library-wide state of the play library (one copy per process).
#include <atomic>
#include <cstdint>
#include <mutex>

namespace bvplay {

extern std::atomic<int32_t> g_appType;
extern std::atomic<int32_t> g_drawType;
extern std::atomic<int64_t> s_total_player;
extern std::atomic<int64_t> s_lack_resource;
extern bool s_has_send_to_app;
extern std::mutex s_mutex_has_send_to_app;

// Sets s_has_send_to_app; true when it was clear (the caller sends message 21).
bool takeShortageReport();

}  // namespace bvplay
