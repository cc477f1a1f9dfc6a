// The E-Map folder and the copies kept in it (the reading side is in EmapPicture.cpp, which the
// fuzzer builds alone).
#include "emap/EmapPicture.h"

#include "settings/BvAppSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace EmapPicture {

QString folder()
{
    const QString settings = BvAppSettings::fileName();
    const int slash = settings.lastIndexOf(QLatin1Char('/'));
    const QString dir = slash >= 0 ? settings.left(slash) : QDir::currentPath();
    return dir + QStringLiteral("/E-Map/");
}

QString targetFor(quint64 mapId, const QByteArray &format)
{
    return folder() + QStringLiteral("emap_%1.%2").arg(mapId).arg(format == "png" ? QStringLiteral("png") : QStringLiteral("jpg"));
}

bool store(const QString &source, quint64 mapId, QString *target, int *failure)
{
    auto fail = [failure](int id) {
        if (failure)
            *failure = id;
        return false;
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(1199);
    const Info info = inspect(&in);
    // Decoded once here, so a picture that is broken past its header is refused too.
    in.seek(0);
    if (!info.ok || load(&in).isNull())
        return fail(10000);
    if (!QDir().mkpath(folder()))
        return fail(1198);
    const QString to = targetFor(mapId, info.format);
    in.seek(0);
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return fail(1199);
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return fail(1199);
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return fail(1199);
    }
    if (!out.commit())
        return fail(1199);
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                  QFileDevice::WriteUser | QFileDevice::ReadOther);
    // The copy of the other suffix, from an earlier picture of this map.
    const QString other = targetFor(mapId, info.format == "png" ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("png"));
    if (QFileInfo::exists(other))
        QFile::remove(other);
    if (target)
        *target = to;
    return true;
}

void removeCopy(const QString &path)
{
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    if (QDir(file.absolutePath()).canonicalPath() != QDir(folder()).canonicalPath())
        return;
    if (!file.fileName().startsWith(QLatin1String("emap_")))
        return;
    QFile::remove(file.absoluteFilePath());
}

}  // namespace EmapPicture
