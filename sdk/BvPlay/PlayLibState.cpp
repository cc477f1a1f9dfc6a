#include "PlayLibState.h"

namespace bvplay {

std::atomic<int32_t> g_appType {0};
std::atomic<int32_t> g_drawType {0};
std::atomic<int64_t> s_total_player {0};
std::atomic<int64_t> s_lack_resource {0};
bool s_has_send_to_app = false;
std::mutex s_mutex_has_send_to_app;

bool takeShortageReport()
{
    std::lock_guard<std::mutex> lock(s_mutex_has_send_to_app);
    const bool wasClear = !s_has_send_to_app;
    s_has_send_to_app = true;
    return wasClear;
}

}  // namespace bvplay
