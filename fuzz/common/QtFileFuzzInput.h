#pragma once
// For fuzz targets whose parser reads a file through Qt: one application object and one
// temporary folder for the whole run, and the input written to a named file in it. The folder
// lies in memory (/dev/shm) where there is one: targets that write databases per input spent
// most of their time waiting for the disk.
#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace bvfuzz {

inline QTemporaryDir *&tempDir()
{
    static QTemporaryDir *dir = nullptr;
    return dir;
}

// From LLVMFuzzerInitialize.
inline void startQt(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    tempDir() = memory.isDir() && memory.isWritable() ? new QTemporaryDir(QStringLiteral("/dev/shm/bvfuzz-XXXXXX"))
                                                      : new QTemporaryDir;
    if (!tempDir()->isValid()) {
        delete tempDir();
        tempDir() = new QTemporaryDir;
    }
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// The input as the file `name` in the run's folder; its path.
inline QString inputAsFile(const QString &name, const uint8_t *data, size_t size)
{
    const QString path = tempDir()->filePath(name);
    writeFile(path, QByteArray(reinterpret_cast<const char *>(data), int(size)));
    return path;
}

}  // namespace bvfuzz
