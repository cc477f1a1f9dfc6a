#pragma once
// The backup of found logs, and opening one again. Two formats with one header, "Group Name",
// "Channel Name", "Type", "Time", "Details", and one row per log:
//   .xlsx  one worksheet, every cell a text cell (a text starting with "=" stays that text);
//   .csv   UTF-8, fields quoted where they must be (RFC 4180); a text that a spreadsheet would
//          take for a formula (=, +, -, @, tab, CR or ') gets a leading ', taken off on reading.
// A file is written under a temporary name and renamed when whole: a failed backup leaves no
// partial file.
//
// Opening reads exactly those five columns, all texts, and refuses the whole file at its first
// fault (nothing partial): more than 64 MiB, more than 100 000 rows, a text beyond 4096
// characters, text that is not UTF-8, broken quoting, another header or column count, a number
// cell, a workbook the bounded reader refuses.
#include "log/BvLogSearch.h"

#include <QByteArray>
#include <QString>

namespace BvLogBackup {

constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;
constexpr int kMaxRows = 100000;  // the header included
constexpr int kMaxText = 4096;

enum class Format { Xlsx, Csv };

// The format a chosen name asks for: ".csv" (any case) CSV, anything else .xlsx.
Format formatOf(const QString &chosen);
// The chosen file name cut at its first dot, with the format's extension added.
QString backupName(const QString &chosen, Format format);

// Column A holds each row's group name (useGroup) or its device name.
QByteArray toCsv(const QVector<BvLogRow> &rows, bool useGroup = true);
bool writeCsv(const QString &path, const QVector<BvLogRow> &rows, bool useGroup = true);
bool writeXlsx(const QString &path, const QVector<BvLogRow> &rows, bool useGroup = true);
// By the path's extension; false (and no file) when it could not be written.
bool write(const QString &path, const QVector<BvLogRow> &rows, bool useGroup = true);

// Where opening stopped: row and column counted from 1 (0: the file as a whole) and the text
// number of the reason.
struct ReadFault
{
    int row = 0;
    int column = 0;
    int reason = 0;
};
// Column A goes into DeviceName and GroupName. False: rows untouched, fault filled.
bool readCsv(const QByteArray &bytes, QVector<BvLogRow> &rows, ReadFault &fault);
bool readXlsx(const QByteArray &bytes, QVector<BvLogRow> &rows, ReadFault &fault);
bool read(const QString &path, QVector<BvLogRow> &rows, ReadFault &fault);
// The user's message for a fault.
QString faultText(const ReadFault &fault);

}  // namespace BvLogBackup
