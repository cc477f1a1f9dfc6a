// Arbitrary bytes as "brevantovms.ini": repaired, then every key read through QSettings; and
// the same bytes as the backup merged into a live file at start-up.
#include "settings/IniVariantGuard.h"
#include "settings/merge/CMergerCfgAndDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {
QTemporaryDir *g_dir = nullptr;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    g_dir = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QString live = g_dir->filePath(QStringLiteral("brevantovms.ini"));
    writeFile(live, bytes);
    if (IniVariantGuard::repairFile(live)) {
        QSettings s(live, QSettings::IniFormat);
        for (const QString &key : s.allKeys())
            (void)s.value(key).toString();
    }

    const QString backup = g_dir->filePath(QStringLiteral("backup.ini"));
    writeFile(backup, bytes);
    writeFile(live, QByteArrayLiteral("[function-customize]\nLanguageMask=3\n"));
    CMergerCfgAndDatabase::MergerConfig(live, backup, true);
    QFile::remove(backup);
    return 0;
}
