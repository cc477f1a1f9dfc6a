#include "localrecord/LocalFileName.h"

#include <QStringList>

namespace LocalFileName {

LocalFileNameParts parse(const QString &fileName)
{
    LocalFileNameParts parts;
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot >= 0 ? fileName.left(dot) : fileName;
    const QStringList pieces = stem.split(QLatin1Char('_'));
    bool ok = false;
    const quint64 channel = pieces.first().toULongLong(&ok, 10);
    parts.channel = ok ? channel : 0;
    if (pieces.size() >= 2) {
        parts.hasKind = true;
        const int kind = pieces.at(1).toInt(&ok, 10);
        parts.kindIndex = ok ? kind : 0;
    }
    QString time = pieces.last();
    time.remove(QLatin1Char('-'));
    // Only the fixed-width form: a longer text would make the parser search for nothing.
    if (time.size() == 14)
        parts.time = QDateTime::fromString(time, QStringLiteral("yyyyMMddhhmmss"));
    return parts;
}

QString suffix(const QString &fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot >= 0 ? fileName.mid(dot + 1) : fileName).toLower();
}

QString kindText(int kindIndex)
{
    static const char *const texts[] = {"MainView Capture", "MainView Record", "Playback Capture", "Playback Record",
                                        "Time Capture",     "Time Record",     "Alarm Record",     "Alarm Capture",
                                        "Download Record",  "Video Capture",   "Video Record",     "Local Captrue"};
    if (kindIndex < 0 || kindIndex >= int(sizeof(texts) / sizeof(texts[0])))
        return QStringLiteral("UNKNOWN_TYPE");
    return QLatin1String(texts[kindIndex]);
}

QString sanitizeComponent(const QString &stem, const QString &extension)
{
    QString name;
    name.reserve(stem.size());
    for (const QChar c : stem) {
        const bool bad = c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('\\') ||
                         c == QLatin1Char('*') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
                         c == QLatin1Char('|') || c == QLatin1Char('"') || c.unicode() < 0x20 || c.unicode() == 0x7f;
        name += bad ? QChar(QLatin1Char('_')) : c;
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("_");
    const int room = 255 - extension.toUtf8().size();
    // Cut whole characters (a surrogate pair stays together) until the UTF-8 form fits.
    while (!name.isEmpty() && name.toUtf8().size() > room) {
        int cut = name.size() - 1;
        if (cut > 0 && name.at(cut).isLowSurrogate())
            --cut;
        name.truncate(cut);
    }
    return name + extension;
}

}  // namespace LocalFileName
