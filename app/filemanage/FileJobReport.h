#pragma once
// What a copy or removal of the file manager did: files done, failed and spared (held by a
// writer or a player), the first path of each, and whether the user cancelled.
#include <QMetaType>
#include <QString>

struct FileJobReport
{
    int done = 0;
    int failed = 0;
    QString firstFailed;
    int spared = 0;
    QString firstSpared;
    bool cancelled = false;
};
Q_DECLARE_METATYPE(FileJobReport)
