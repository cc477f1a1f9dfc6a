#pragma once
// The vocabulary of recordings that the playback pages and their time bar share: the
// system's 8-byte time record, one record as a day search reports it, the segment of a window
// row and the time-bar colour of a record type. Device times are the device's wall clock read
// as UTC fields, so no zone of this machine moves them. (The device library has a record of
// its own with the same fields, PbRecordDetail is the page's copy.)
#include "base/DateTime.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QTime>

#include <cstdint>

class bvChannelData;

struct PbRecordDetail
{
    quint32 length = 28;
    DateTime begin;
    DateTime end;
    qint32 type = 0;
    qint32 size = 0;
};

struct _recfile_info_t
{
    qint32 downloadState = 0;
    quint32 index = 0;
    qint32 downloadProgress = 0;
    QColor colour;
    PbRecordDetail detail;
    quint64 reserved = 0;
};

// One clip to download by time: a window's range on the selected day and a copy of its row's
// records (the estimate reads them; the row may change while the dialog runs).
struct BvDownload_Cut
{
    qint32 windowIndex = 0;
    DateTime end;
    DateTime begin;
    qint32 reserved1 = 0;
    bvChannelData *channel = nullptr;
    QList<_recfile_info_t> records;
    qint32 streamType = 0;
    qint32 reserved2 = 0;
};

namespace PlaybackRecords {

// The colour of records a smart search found, whatever their type.
inline QColor smartColour() { return QColor(0, 85, 255); }

DateTime toDateTime(const QDateTime &t);
// Invalid for an impossible date; always a UTC QDateTime holding the wall fields.
QDateTime fromDateTime(const DateTime &t);
QTime timeOf(const DateTime &t);
QDate dateOf(const DateTime &t);
// -1, 0 or 1 over year, month, day, hour, minute, second.
int compare(const DateTime &a, const DateTime &b);

// The time-bar colour of a reported type value, compared as a whole (never bit by bit).
QColor fillColour(quint64 type, bool edition2);

// Keeps and clips a record to the searched day `day` and times [t0, t1]: false drops it. A
// record that begins the day before starts at 00:00:00; one that runs past midnight into the
// next day is clipped to t1, not dropped (a day's last span would vanish otherwise).
bool clipToDay(PbRecordDetail &r, const QDate &day, const QTime &t0, const QTime &t1);

// Narrows a clip [begin, end] to the part the records cover: from the first record that
// overlaps it to the last one's end. False when no record overlaps it (nothing to clip).
bool clipToRecords(const QList<_recfile_info_t> &records, DateTime &begin, DateTime &end);

// "yyyy-MM-dd hh:mm:ss - yyyy-MM-dd hh:mm:ss" into two times; false when either is unreadable.
bool parseSpan(const QString &text, DateTime &begin, DateTime &end);

}  // namespace PlaybackRecords
