// Arbitrary bytes as the backed-up "base.db" merged into a new base database at start-up: the
// template of the run folder is the current database, the input the backup (plain SQLite; an
// encrypted one is refused without a key before anything is read).
#include "settings/merge/CMergerCfgAndDatabase.h"

#include "common/QtFileFuzzInput.h"

#include <QFile>

#include <cstdlib>

namespace {
QString &templateCopy()
{
    static QString path;
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    bvfuzz::startQt(argc, argv);
    templateCopy() = bvfuzz::tempDir()->filePath(QStringLiteral("template.db"));
    if (!QFile::copy(QStringLiteral(BV_BASE_TEMPLATE), templateCopy()))
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString backup = bvfuzz::inputAsFile(QStringLiteral("base.db"), data, size);
    const QString work = bvfuzz::tempDir()->filePath(QStringLiteral("base.db.merge"));
    QFile::remove(work);
    if (!QFile::copy(templateCopy(), work))
        abort();
    QString error;
    CMergerCfgAndDatabase::MergerDatabase(work, backup, false, CMergerCfgAndDatabase::CipherKey(), &error);
    QFile::remove(work);
    return 0;
}
