#pragma once
// The SDK's optional text log: switches read from "BvNet.ini" beside the
// executable (section "BvNetLogConig") or set by BvNetInitLog, and the two line
// writers. Nothing is written while every switch is off or no file is named.
#include <atomic>
#include <string>

namespace bvnet::log {

enum Switch {
    NetErr, BroadcastStatus, ConnStatus, LoginStatus, MsgStatus, PreviewStatus, FrameData, RecordPlayStatus,
    DualtalkStatus, DownloadRecordStatus, RemoteUpgradeStatus, RemoteParamImportStatus, P2PStatus, HttpStatus,
    HttpStreamHeartBeatStatus, SwitchCount
};

bool Enabled(Switch s);
// Reads the ini file at `path`; opens the log file when a switch is on and a path is given.
void InitFromIni(const std::string& path);
// The record form: 15 switch bytes and a path.
void InitFromSwitches(const char* path, const unsigned char switches[SwitchCount], const char* folder);
void Close();
std::string Directory();

// "[yyyy-mm-dd hh:mm:ss] text", at most 1023 bytes with its newline; file only.
void Line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// "[time] [level] [module] text": to the file when open and always to standard
// output, unless the module's switch is off.
void ModuleLine(int module, int level, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
// Whether a module line of `module` is written (its switch is on, or it has none).
bool ModuleOn(int module);

// The text a line gets (for tests): the plain form of `text` after its time stamp.
std::string FormatPlain(const std::string& stamp, const std::string& text);

}  // namespace bvnet::log
