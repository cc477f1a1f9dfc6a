/*
 * Keeps one process-wide log file, a set of topic switches and the log's directory, and formats
 * the lines that are written. An Init function sets the switches and opens the file for appending,
 * provided a switch is on and a path was given. Line writes to the file alone and leaves the
 * switches to its caller; ModuleLine looks up its module's switch itself and prints to standard
 * output too. The mutex guards the file and directory, while the switches are atomics read without
 * it.
 */
#include "NetLog.h"

#include <INIReader.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

namespace bvnet::log {

namespace {

// The position of a name is its Switch value, so the order has to match the enum in NetLog.h.
const char* const kNames[SwitchCount] = {
    "gEnableNetErr", "gEnableBroadcastStatus", "gEnableConnStatus", "gEnableLoginStatus", "gEnableMsgStatus",
    "gEnablePreviewStatus", "gEnableFrameData", "gEnableRecordPlayStatus", "gEnableDualtalkStatus",
    "gEnableDownloadRecordStatus", "gEnableRemoteUpgradeStatus", "gEnableRemoteParamImportStatus",
    "gEnableP2PStatus", "gEnableHttpStatus", "gEnableHttpStreamHeartBeatStatus"};

std::atomic<bool> g_switch[SwitchCount];
std::mutex g_mutex;
FILE* g_file = nullptr;
std::string g_dir;

std::string Stamp()
{
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char b[80];
    std::snprintf(b, sizeof b, "[%04d-%02d-%02d %02d:%02d:%02d] ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return b;
}

bool AnyOn()
{
    for (auto& s : g_switch)
        if (s)
            return true;
    return false;
}

// The caller holds g_mutex. A file that is already open is kept, whatever the new path.
void OpenLocked(const std::string& path)
{
    if (g_file || path.empty() || !AnyOn())
        return;
    g_file = std::fopen(path.c_str(), "a");
    if (!g_file)
        return;
    size_t cut = path.find_last_of('\\');
    if (cut == std::string::npos)
        cut = path.find_last_of('/');
    g_dir = (cut == std::string::npos ? std::string() : path.substr(0, cut)) + "\\";
    if (g_dir.size() > 260)
        g_dir.resize(260);
}

// Takes g_mutex itself, so a caller must not hold it: Line ends the scope of its own lock before
// it comes here.
void Write(const std::string& line, bool toStdout)
{
    std::lock_guard<std::mutex> lk(g_mutex);
    if (g_file) {
        std::fwrite(line.data(), 1, line.size(), g_file);
        std::fflush(g_file);
    }
    if (toStdout)
        std::fwrite(line.data(), 1, line.size(), stdout);
}

}  // namespace

bool Enabled(Switch s) { return s >= 0 && s < SwitchCount && g_switch[s]; }

void InitFromIni(const std::string& path)
{
    INIReader r(path);
    if (r.ParseError() != 0)
        return;
    for (int i = 0; i < SwitchCount; ++i)
        g_switch[i] = r.GetBoolean("BvNetLogConig", kNames[i], false);
    std::lock_guard<std::mutex> lk(g_mutex);
    OpenLocked(r.Get("BvNetLogConig", "log_path", ""));
}

void InitFromSwitches(const char* path, const unsigned char switches[SwitchCount], const char* folder)
{
    std::lock_guard<std::mutex> lk(g_mutex);
    // With a file open the call changes nothing, switches included; Close has to come first.
    if (g_file)
        return;
    for (int i = 0; i < SwitchCount; ++i)
        g_switch[i] = switches[i] != 0;
    OpenLocked(path ? std::string(path, strnlen(path, 256)) : std::string());
    if (folder)
        g_dir = std::string(folder, strnlen(folder, 258)) + "/";
}

void Close()
{
    std::lock_guard<std::mutex> lk(g_mutex);
    if (g_file)
        std::fclose(g_file);
    g_file = nullptr;
}

std::string Directory()
{
    std::lock_guard<std::mutex> lk(g_mutex);
    return g_dir;
}

// The result is at most 1023 bytes: 1022 characters without a newline gain one, while 1030 are cut
// to 1022 and then given one.
std::string FormatPlain(const std::string& stamp, const std::string& text)
{
    std::string line = stamp + text;
    if (line.size() >= 1023)
        return line.substr(0, 1022) + "\n";
    if (line.empty() || line.back() != '\n')
        line += '\n';
    return line;
}

void Line(const char* fmt, ...)
{
    {
        std::lock_guard<std::mutex> lk(g_mutex);
        if (!g_file)
            return;
    }
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    if (n < 0)
        return;
    Write(FormatPlain(Stamp(), text), false);
}

namespace {
// A sw of -1 means that the module has no switch and its lines are written.
const struct { int module; const char* tag; int sw; } kModules[] = {
    {1, "wrapper ", -1}, {2, "live    ", PreviewStatus}, {3, "remote  ", RecordPlayStatus},
    {4, "local   ", LoginStatus}, {5, "download", DownloadRecordStatus}, {6, "talk    ", DualtalkStatus},
    {7, "play    ", LoginStatus}, {8, "lan     ", BroadcastStatus}, {9, "cert    ", -1},
    {10, "devconn ", HttpStatus}, {11, "http cli", HttpStatus}};
}  // namespace

bool ModuleOn(int module)
{
    for (const auto& m : kModules)
        if (m.module == module)
            return m.sw < 0 || g_switch[m.sw];
    return true;
}

void ModuleLine(int module, int level, const char* fmt, ...)
{
    const char* tag = "unknown ";
    for (const auto& m : kModules) {
        if (m.module != module)
            continue;
        if (m.sw >= 0 && !g_switch[m.sw])
            return;
        tag = m.tag;
    }
    static const char* const kLevels[] = {"dbg ", "info", "warn", "err "};
    const char* lv = (level >= 0 && level < 4) ? kLevels[level] : "unknown";
    char text[512];
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    if (n <= 0)
        return;
    std::string line = Stamp();
    // The stamp's trailing space is dropped because the next piece brings its own.
    line.resize(line.size() - 1);
    line += std::string(" [") + lv + "] [" + tag + "] " + text;
    // At most 510 bytes stay, so a cut line is 511 long with its newline.
    if (line.size() > 510)
        line.resize(510);
    if (line.back() != '\n')
        line += '\n';
    Write(line, true);
}

}  // namespace bvnet::log
