#include "localrecord/LocalFileName.h"


namespace LocalFileName {

namespace {
// yyyyMMddhhmmss of exactly 14 digits with a real date and time, as a number; -1 otherwise.
qint64 readTimeKey(const QString &text)
{
    if (text.size() != 14)
        return -1;
    int v[6] = {};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    int at = 0;
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < widths[f]; ++k, ++at) {
            const QChar c = text.at(at);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return -1;
            v[f] = v[f] * 10 + (c.unicode() - '0');
        }
    if (!QDate::isValid(v[0], v[1], v[2]) || !QTime::isValid(v[3], v[4], v[5]))
        return -1;
    qint64 key = 0;
    for (int f = 0; f < 6; ++f)
        key = key * (f == 0 ? 1 : 100) + v[f];
    return key;
}
}  // namespace

qint64 timeKey(const QDateTime &time)
{
    if (!time.isValid())
        return -1;
    const QDate d = time.date();
    const QTime t = time.time();
    return ((((qint64(d.year()) * 100 + d.month()) * 100 + d.day()) * 100 + t.hour()) * 100 + t.minute()) * 100 +
           t.second();
}

LocalFileNameParts parse(const QString &fileName, bool withTime)
{
    // Pieces by position (no list is made): the first, the second and the last "_" piece of the
    // name up to its last ".".
    LocalFileNameParts parts;
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const int end = dot >= 0 ? dot : fileName.size();
    const QStringRef stem = fileName.leftRef(end);
    const int first = stem.indexOf(QLatin1Char('_'));
    bool ok = false;
    const quint64 channel = (first >= 0 ? stem.left(first) : stem).toULongLong(&ok, 10);
    parts.channel = ok ? channel : 0;
    if (first >= 0) {
        parts.hasKind = true;
        const int second = stem.indexOf(QLatin1Char('_'), first + 1);
        const int kind = stem.mid(first + 1, second >= 0 ? second - first - 1 : -1).toInt(&ok, 10);
        parts.kindIndex = ok ? kind : 0;
    }
    const int last = stem.lastIndexOf(QLatin1Char('_'));
    QString time = stem.mid(last + 1).toString();
    time.remove(QLatin1Char('-'));
    parts.timeKey = readTimeKey(time);
    if (withTime && parts.timeKey >= 0)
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
