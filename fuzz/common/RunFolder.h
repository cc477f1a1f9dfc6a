#pragma once
// The one temporary folder of a fuzz run, in memory (/dev/shm) where there is one: targets that
// write databases per input spent most of their time waiting for the disk. It goes at exit
// (libFuzzer ends a run with exit()). A run ended by a crash, a timeout or a signal leaves it, so
// its name carries the owner's process id, and each run first removes the folders of this user's
// fuzz runs whose process is gone.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include <cerrno>
#include <climits>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace bvfuzz {

// "bvfuzz-<pid>-XXXXXX" folders in `base` that this user owns and whose process has ended.
inline void removeStaleRunFolders(const QString &base)
{
    static const QRegularExpression name(QStringLiteral("^bvfuzz-([0-9]{1,9})-[^/]+$"));
    const QFileInfoList entries = QDir(base).entryInfoList({QStringLiteral("bvfuzz-*")},
                                                           QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch m = name.match(entry.fileName());
        const long pid = m.hasMatch() ? m.captured(1).toLong() : 0;
        if (pid <= 0 || pid > INT_MAX || pid == long(getpid()))
            continue;
        struct stat st{};
        if (lstat(QFile::encodeName(entry.absoluteFilePath()).constData(), &st) != 0 || !S_ISDIR(st.st_mode)
            || st.st_uid != getuid())
            continue;
        // Only a process that does not exist: EPERM is someone else's live process.
        if (kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

// The run's folder, made at the first call.
inline QTemporaryDir *runFolder()
{
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        const QString memory = QStringLiteral("/dev/shm");
        const QFileInfo info(memory);
        if (info.isDir() && info.isWritable()) {
            removeStaleRunFolders(memory);
            auto d = std::make_unique<QTemporaryDir>(
                QStringLiteral("%1/bvfuzz-%2-XXXXXX").arg(memory).arg(QCoreApplication::applicationPid()));
            if (d->isValid())
                return d;
        }
        return std::make_unique<QTemporaryDir>();
    }();
    return dir.get();
}

}  // namespace bvfuzz
