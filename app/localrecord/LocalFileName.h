#pragma once
// Reading a local capture or recording name back: "<channel ID>_<kind index>_<channel name>_
// <yyyyMMddhhmmss>" and an extension. Names come from the disk, so they are data: nothing here
// touches the file system, and any text gives a result.
#include <QDateTime>
#include <QString>

struct LocalFileNameParts
{
    quint64 channel = 0;     // first piece as an unsigned decimal; 0 when it does not read
    bool hasKind = false;    // a second piece exists
    int kindIndex = 0;       // second piece as a decimal; 0 when it does not read
    QDateTime time;          // last piece without "-", local time; invalid when it does not read
    qint64 timeKey = -1;     // the same time as the number yyyyMMddhhmmss; -1 when it does not read
};

namespace LocalFileName {

// The pieces of a file name (no folder part expected; a folder part is read as part of the name).
// withTime false leaves `time` invalid and fills only `timeKey` (the search's fast path).
LocalFileNameParts parse(const QString &fileName, bool withTime = true);
// A local time as the number yyyyMMddhhmmss; -1 for an invalid one.
qint64 timeKey(const QDateTime &time);
// The text after the last "." (the whole name without one), lower case.
QString suffix(const QString &fileName);
// The kind text of a kind index; "UNKNOWN_TYPE" outside 0..11.
QString kindText(int kindIndex);
// A new name as one path component: "/", ":", "\", "*", "<", ">", "|", a double quote and
// control characters made "_", and the UTF-8 form cut to 255 bytes before the extension
// (which is kept whole). Never empty: an empty stem becomes "_".
QString sanitizeComponent(const QString &stem, const QString &extension = QString());

}  // namespace LocalFileName
