#include "logpage/BvLogBackup.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace BvLogBackup {
namespace {

QString field(QString text)
{
    static const QString risky = QStringLiteral("=+-@\t\r'");
    if (!text.isEmpty() && risky.contains(text.at(0)))
        text.prepend(QLatin1Char('\''));
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r')))
        text = QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return text;
}

}  // namespace

QByteArray toCsv(const QVector<BvLogRow> &rows)
{
    QString out = QStringLiteral("Group Name,Channel Name,Type,Time,Details\r\n");
    for (const BvLogRow &r : rows) {
        const QString group = r.GroupName.isEmpty() ? r.DeviceName : r.GroupName;
        out +=
            QStringList{field(group), field(r.ChannelName), field(r.Type), field(r.HappenTime), field(r.Content)}.join(
                QLatin1Char(','));
        out += QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

QString backupName(const QString &chosen)
{
    const QFileInfo info(chosen);
    const QString base = info.fileName().section(QLatin1Char('.'), 0, 0);
    return info.dir().filePath(base + QStringLiteral(".csv"));
}

bool writeCsv(const QString &path, const QVector<BvLogRow> &rows)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = toCsv(rows);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace BvLogBackup
