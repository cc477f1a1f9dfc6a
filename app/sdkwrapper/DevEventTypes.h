#pragma once
// QEvent type numbers that the device layer posts to the objects that asked.
#include <QEvent>

namespace DevEvent {
enum Type : int {
    Connect = 1000,           // login or connection status JSON of a device
    LanSearch = 1001,
    Preview = 1003,           // live-view session status
    RecordByDay = 1004,
    RecordByMonth = 1005,
    RemotePlay = 1006,
    BinaryAlarm = 1007,       // QAlaramEvent
    Upgrade = 1008,
    DownloadByFile = 1009,
    DownloadByTime = 1010,
    TalkToDevice = 1013,
    TalkToChannel = 1014,
    FaceAlarm = 1033,
    FaceParam = 1034,
    RemoteTest = 1038,
    JsonReportOther = 1043,   // JSON report of a device of another vendor
    JsonReport = 1044,        // JSON report of a device of the family
    P2PNetStatus = 1051,
};
}

// Text payloads and binary alarm blocks are cut here; nothing the wrapper produces is longer.
constexpr int kDevEventTextLimit = 4 * 1024 * 1024;
