#pragma once
// How much room the volume behind a local path has, in MiB (2^20 bytes). The two size queries
// keep no state and may run on any thread; instance() belongs to the GUI thread.
#include <QObject>
#include <QString>

class BvLocalDiskInfo : public QObject
{
    Q_OBJECT
public:
    // The one object of the process, made on the first call and never destroyed.
    static BvLocalDiskInfo *instance();

    // Space the user may still write on the volume that holds the path; 0 on failure.
    static quint64 getDiskFreeSpace(const QString &path);
    // Total size and space available to the user of the volume that holds the path; false
    // (out-arguments untouched) when the path cannot be examined.
    static bool getDiskSizeInfo(const QString &path, quint64 &total, quint64 &available);

private:
    BvLocalDiskInfo() = default;
};
