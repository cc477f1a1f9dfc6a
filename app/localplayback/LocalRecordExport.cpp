#include "localplayback/LocalRecordExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace LocalRecordExport {

QString freeSpaceText(quint64 mib)
{
    if (mib <= 1000)
        return QString::asprintf("%02dM", int(mib));
    return QString::asprintf("%0.2fG", double(mib) / 1024.0);
}

QString selectedSizeText(double mib)
{
    if (mib > 900)
        return QString::asprintf("%0.2fG", mib / 1024.0);
    return QString::asprintf("%0.2fM", mib);
}

int refusal(int chosen, bool allCopied, const QString &folder, quint64 freeMib, double chosenMib)
{
    if (chosen < 1)
        return 994;
    if (allCopied)
        return 995;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 1168;
    if (double(freeMib) <= chosenMib + 10.0)
        return 1169;
    return 0;
}

CopyResult copyInto(const QString &source, const QString &folder, QString *destination)
{
    const QFileInfo src(source);
    const QString dest = QDir(folder).filePath(src.fileName());
    if (destination)
        *destination = dest;
    if (!src.exists())
        return CopyResult::Failed;
    if (QFileInfo(dest).exists() && QFileInfo(dest).canonicalFilePath() == src.canonicalFilePath())
        return CopyResult::SkippedOwnFolder;
    const QString part = dest + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(source, part)) {
        QFile::remove(part);
        return CopyResult::Failed;
    }
    // Only a whole copy replaces an earlier file of that name.
    if (QFileInfo::exists(dest) && !QFile::remove(dest)) {
        QFile::remove(part);
        return CopyResult::Failed;
    }
    if (!QFile::rename(part, dest)) {
        QFile::remove(part);
        return CopyResult::Failed;
    }
    return CopyResult::Copied;
}

}  // namespace LocalRecordExport
