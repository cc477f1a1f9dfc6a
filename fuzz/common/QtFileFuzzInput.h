#pragma once
// For fuzz targets whose parser reads a file through Qt: one application object and one
// temporary folder for the whole run (RunFolder.h), and the input written to a named file in it.
#include "RunFolder.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace bvfuzz {

inline QTemporaryDir *tempDir()
{
    return runFolder();
}

// From LLVMFuzzerInitialize.
inline void startQt(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    runFolder();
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
