#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"

#include <atomic>
#include <cstdarg>
#include <ctime>
#include <mutex>

namespace {
std::atomic<bv_log_line_callback> g_logCallback{nullptr};
std::atomic<FILE*> g_logFile{nullptr};
std::mutex g_logMutex;
constexpr size_t kLogLineSize = 256;
}  // namespace

void sdk_wrapper_set_log_callback(bv_log_line_callback callback) { g_logCallback = callback; }
void sdk_wrapper_set_log_file(FILE* file) { g_logFile = file; }

void sdk_wrapper_close_log_file()
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (FILE* f = g_logFile.exchange(nullptr))
        std::fclose(f);
}

void sdk_wrapper_log(const char* format, ...)
{
    if (!g_logCallback.load() && !g_logFile.load())
        return;
    char line[kLogLineSize] = {};
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    int head = std::snprintf(line, sizeof line, "[%04d-%02d-%02d %02d:%02d:%02d] ", local.tm_year + 1900,
                             local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    if (head <= 0 || size_t(head) >= sizeof line)
        return;
    va_list args;
    va_start(args, format);
    int body = std::vsnprintf(line + head, sizeof line - size_t(head), format, args);
    va_end(args);
    if (body <= 0)
        return;
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (bv_log_line_callback cb = g_logCallback.load())
        cb(line, 0);
    if (FILE* f = g_logFile.load()) {
        std::fputs(line, f);
        std::fflush(f);
    }
}
