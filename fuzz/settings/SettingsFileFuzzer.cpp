// Arbitrary bytes as "brevantovms.ini": repaired, then every key read through QSettings; and
// the same bytes as the backup merged into a live file at start-up.
#include "settings/IniVariantGuard.h"
#include "settings/merge/CMergerCfgAndDatabase.h"

#include "common/QtFileFuzzInput.h"

#include <QSettings>

using bvfuzz::writeFile;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    bvfuzz::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QString live = bvfuzz::tempDir()->filePath(QStringLiteral("brevantovms.ini"));
    writeFile(live, bytes);
    if (IniVariantGuard::repairFile(live)) {
        QSettings s(live, QSettings::IniFormat);
        for (const QString &key : s.allKeys())
            (void)s.value(key).toString();
    }

    const QString backup = bvfuzz::tempDir()->filePath(QStringLiteral("backup.ini"));
    writeFile(backup, bytes);
    writeFile(live, QByteArrayLiteral("[function-customize]\nLanguageMask=3\n"));
    CMergerCfgAndDatabase::MergerConfig(live, backup, true);
    QFile::remove(backup);
    return 0;
}
