#pragma once
// The backup of found logs as CSV: UTF-8, the header "Group Name", "Channel Name", "Type",
// "Time", "Details", fields quoted where they must be (RFC 4180). A text that a spreadsheet
// would take for a formula (=, +, -, @, tab, CR or ') gets a leading '. The file is written under
// a temporary name and renamed when whole: a failed backup leaves no partial file.
#include "log/BvLogSearch.h"

#include <QByteArray>
#include <QString>

namespace BvLogBackup {

QByteArray toCsv(const QVector<BvLogRow> &rows);
// The chosen name cut at its first dot, with ".csv" added.
QString backupName(const QString &chosen);
// Writes the rows; false (and no file) when it could not.
bool writeCsv(const QString &path, const QVector<BvLogRow> &rows);

}  // namespace BvLogBackup
