#pragma once
// What the local playback page asks of the three local indexes (scheduled day tables, alarm day
// tables, manual clips) and the vocabulary of its windows that needs no widget: the searches a
// record-type choice issues, a day's rows of one index, a month's record days, the play request
// over a window's rows, the speed series and the time-bar look of a row. The searches read the
// "Local" database and wait for it: they run on a worker thread, never on the GUI thread.
#include "database/BvLocalManualRecordFileInfoTable.h"

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

namespace LocalPlaybackIndex {

enum Kind
{
    Alarm = 0,
    Scheduled = 1,
    Manual = 2,
};

// The record-type code of scheduled recordings and of manual clips; every other code is an
// alarm kind.
constexpr int kScheduledCode = 100;
constexpr int kManualCode = 200;

// The searches one channel's day search issues for the chosen codes, in order: the alarm search
// always first (with the alarm codes, possibly none), then one search per 100 or 200 in list
// order (a code given twice searches twice).
QList<Kind> searchesFor(const QList<int> &codes);
// The alarm kinds among the codes.
QList<int> alarmCodes(const QList<int> &codes);

// Worker thread only. The rows of one index for a channel whose recording lies in [begin, end],
// in the order the index keeps them, each with its AlarmType (-1 scheduled, -2 manual, the
// alarm kind otherwise). Files no longer on disk are left out.
QList<BvLocalRecordFileInfo> searchDay(Kind kind, quint64 channelId, const QDateTime &begin, const QDateTime &end,
                                       const QList<int> &alarmKinds = {});
// Worker thread only. Bit d - 1 set for every day d of the month of `month` on which one of the
// three indexes holds a recording of the channel.
quint32 monthDays(quint64 channelId, const QDate &month);

// Microseconds of the wall-clock fields taken as UTC, less half a second: the play library's
// bounds of a file in a play request.
quint64 playTimeValue(const QDateTime &t);
// The play request over the rows with times, in list order: {"file list":[{"begin time",
// "end time","path"}...],"sync play":b} as compact text ended by a line feed. Empty when no row
// has times.
QByteArray playRequest(const QList<BvLocalRecordFileInfo> &rows, bool syncPlay);

// Speeds by code 1 to 9 (5 normal): the popup's label, the faster/slower buttons' label and
// the play library's mode text. A code outside 1 to 9 reads as 5.
struct Speed
{
    const char *label;
    const char *stepLabel;
    const char *mode;
};
const Speed &speed(int code);
// The next step of the faster (6..9) or slower (1..4) series from step `from`; restart starts
// the series again. Faster runs 2x, 4x, 8x, 16x, 2x ...; slower 1/2, 1/4, 1/8, 1/16, 1/2 ...
int nextFaster(int from, bool restart);
int nextSlower(int from, bool restart);
// {"operation type":mode} as compact text.
QByteArray modeRequest(const char *mode);

// The time-bar look of a row by its AlarmType.
struct RowLook
{
    quint32 bits;
    QColor colour;
};
RowLook rowLook(int alarmType);

// A seek to `t` goes out unless it is the time sought last.
bool isNewSeek(const QString &lastSeek, const QTime &t);

}  // namespace LocalPlaybackIndex
