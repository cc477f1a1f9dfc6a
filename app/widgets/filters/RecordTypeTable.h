#pragma once
// The record types of the playback filters: one row per type box of the record-type pop-up,
// with its bits in the two mask layouts (layout 0 is the one both playback pages use) and its
// local record type. Masks: 0xFFFFFFFF all types, 0 none.
#include <QtGlobal>

#include <array>

namespace RecordTypes {

enum Group { Normal = 0, Alarm = 1, Smart = 2 };

enum Type {
    Manual, NormalRecord, Motion, IO, PIR, FDAttr,
    PEAArea, PEALine, HD, PCC, LPD, AVD, FD, CD, QD, RSD, SoundAlarm, VideoTampering,
    TypeCount
};

struct Entry
{
    Type type;
    Group group;
    int row;
    int column;
    int textId;
    int reloadTextId;  // 0: not re-applied
    quint32 rgb;
    quint32 bitLayout0;
    quint32 bitLayout1;
    int localType;
};

constexpr quint32 AllTypes = 0xFFFFFFFFu;
constexpr quint32 SmartRgb = 0x00B4FF;  // rgb(0,180,255)
constexpr int LocalAll = 400;

constexpr std::array<Entry, TypeCount> kEntries = {{
    {Manual, Normal, 0, 0, 133, 133, 0x7AC943, 0x40000, 0x2000, 200},
    {NormalRecord, Normal, 0, 1, 159, 159, 0x008000, 0x1, 0x1, 100},
    {Motion, Alarm, 1, 0, 146, 146, 0xFFFF00, 0x4, 0x2, 0},
    {IO, Alarm, 1, 1, 1946, 1946, 0xFF3737, 0x8, 0x4, 1},
    {PIR, Alarm, 1, 2, 1947, 1947, 0x9E33FF, 0x10000, 0x400, 8},
    {FDAttr, Alarm, 2, 0, 1945, 1945, 0x00B4FF, 0x400000, 0x4000, 23},
    {PEAArea, Smart, 0, 0, 1154, 1567, SmartRgb, 0x200, 0x40, 5},
    {PEALine, Smart, 0, 1, 1155, 1566, SmartRgb, 0x10, 0x8, 6},
    {HD, Smart, 0, 2, 1950, 1504, SmartRgb, 0x1000, 0x80, 10},
    {PCC, Smart, 1, 0, 1951, 1159, SmartRgb, 0x4000, 0x200, 12},
    {LPD, Smart, 1, 1, 1910, 1910, SmartRgb, 0x2000000, 0x20000, 21},
    {AVD, Smart, 1, 2, 1156, 1156, SmartRgb, 0x20, 0x10, 18},
    {FD, Smart, 2, 0, 1158, 1158, SmartRgb, 0x2000, 0x100, 11},
    {CD, Smart, 2, 1, 1944, 1944, SmartRgb, 0x800000, 0x8000, 19},
    {QD, Smart, 2, 2, 1948, 1948, SmartRgb, 0x1000000, 0x10000, 20},
    {RSD, Smart, 3, 0, 1911, 1911, SmartRgb, 0x4000000, 0x40000, 22},
    {SoundAlarm, Smart, 3, 1, 257, 257, SmartRgb, 0x20000, 0x1000, 14},
    {VideoTampering, Smart, 3, 2, 1949, 0, SmartRgb, 0x100000, 0x100000, 9},
}};

// The order in which the local search lists the checked types (after 400 for the all-box).
constexpr std::array<Type, TypeCount> kLocalOrder = {{
    NormalRecord, Motion, AVD, CD, FDAttr, FD, HD, IO, LPD, Manual, PCC, PEAArea, PEALine, PIR, QD,
    RSD, SoundAlarm, VideoTampering,
}};

inline quint32 bitOf(const Entry &e, bool layout1)
{
    return layout1 ? e.bitLayout1 : e.bitLayout0;
}

// Group values of the summary combo: the bits a whole group stands for per layout, and the
// bits cleared before they are set.
struct GroupBits
{
    quint32 layout0;
    quint32 layout1;
    quint32 clearedByMain;
    quint32 clearedByOne;
};

constexpr std::array<GroupBits, 3> kGroupBits = {{
    {0x40001, 0x2001, 0x42001, 0x40001},          // Normal
    {0x41000C, 0x4406, 0x41440E, 0x41000C},       // Alarm
    {0x7927270, 0x783F8, 0x797F3F8, 0x7927270},   // Intelligent
}};

}  // namespace RecordTypes
