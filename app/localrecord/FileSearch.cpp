#include "localrecord/FileSearch.h"

#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "users/BvSession.h"

#include <QDir>

namespace {
QString &chosenDownloadFolder()
{
    static QString folder;
    return folder;
}
}  // namespace

void FileSearch::setDownloadFolder(const QString &folder) { chosenDownloadFolder() = folder; }

QString FileSearch::downloadFolder() { return chosenDownloadFolder(); }

QStringList FileSearch::captureSuffixs()
{
    return {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bmp"), QStringLiteral("tiff")};
}

QString FileSearch::createFileName(const QDateTime &time)
{
    return QLatin1Char('_') + time.toString(QStringLiteral("yyyyMMddhhmmss"));
}

QString FileSearch::fileBaseName(quint64 channelId, int kindIndex, const QString &channelName, const QDateTime &time)
{
    QString name = QString::number(channelId) + QLatin1Char('_');
    if (kindIndex >= 0)
        name += QString::number(kindIndex) + QLatin1Char('_');
    name += channelName;
    for (const QChar c : {QChar('/'), QChar(':'), QChar('\\'), QChar('*'), QChar('<'), QChar('>'), QChar('|'),
                          QChar('"'), QChar('\n')})
        name.replace(c, QLatin1Char('_'));
    return name + createFileName(time);
}

QString FileSearch::generateFilePath(const QDateTime &time, FileType kind, int *kindIndex)
{
    const BvAppSettings *s = BvAppSettings::instance();
    if (!s)
        return QString();
    const int login = BvSession::loginType;
    const bool isRecord = (int(kind) & 1) != 0;
    QString folder = isRecord ? s->getRecordPath(login) : s->getCapturePath(login);
    QString kindFolder;
    switch (kind) {
    case MainViewCapture: kindFolder = QStringLiteral("Manual Capture"); if (kindIndex) *kindIndex = 0; break;
    case MainViewRecord: kindFolder = QStringLiteral("Manual Record"); if (kindIndex) *kindIndex = 1; break;
    case PlaybackCapture: kindFolder = QStringLiteral("Manual Capture"); if (kindIndex) *kindIndex = 2; break;
    case PlaybackRecord: kindFolder = QStringLiteral("Manual Record"); if (kindIndex) *kindIndex = 3; break;
    case LocalPlaybackCapture: kindFolder = QStringLiteral("Manual Capture"); if (kindIndex) *kindIndex = 11; break;
    case AlarmRecord: kindFolder = QStringLiteral("Alarm Record"); if (kindIndex) *kindIndex = 6; break;
    case AlarmCapture: kindFolder = QStringLiteral("Alarm Capture"); if (kindIndex) *kindIndex = 7; break;
    case DownloadRecord: {
        kindFolder = QStringLiteral("Download Record");
        if (kindIndex)
            *kindIndex = 8;
        const QString chosen = chosenDownloadFolder();
        if (!chosen.isEmpty() && QDir::cleanPath(chosen) != QDir::cleanPath(folder))
            return QDir(chosen).exists() || QDir().mkpath(chosen) ? chosen : QString();
        break;
    }
    }
    folder += QLatin1Char('/') + kindFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    folder += time.toString(QStringLiteral("yyyyMMdd"));
    if (QDir(folder).exists() || QDir().mkpath(folder))
        return folder;
    return QString();
}

QString FileSearch::generateFileName(const QDateTime &time, const bvChannelData *channel, FileType kind, bool)
{
    int kindIndex = 0;
    QString folder = generateFilePath(time, kind, &kindIndex);
    if (folder.isEmpty() || !channel)
        return QString();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString name = fileBaseName(channel->m_id, kindIndex, channel->itemName(), time);
    return folder + name;
}

QString FileSearch::getCaptureFileName(const QDateTime &time, const bvChannelData *channel, FileType kind, bool, bool)
{
    const QString base = generateFileName(time, channel, kind);
    if (base.isEmpty())
        return base;
    const DeviceIteminfo *dev = channel->getDevice();
    const BvAppSettings *s = BvAppSettings::instance();
    const int type = s ? s->captureType.value() : 2;
    // The device takes alarm snapshots itself, and it sends JPEG.
    if ((dev && dev->FactoryType == 1) || type == 0 || kind == AlarmCapture)
        return base + QStringLiteral(".jpg");
    return base + (type == 1 ? QStringLiteral(".bmp") : QStringLiteral(".png"));
}

QString FileSearch::getRecordFileName(const QDateTime &time, const bvChannelData *channel, FileType kind, bool)
{
    QString base = generateFileName(time, channel, kind);
    if (base.isEmpty())
        return base;
    if (QDir::separator() == QLatin1Char('\\'))
        base.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const BvAppSettings *s = BvAppSettings::instance();
    switch (s ? s->recordType.value() : 2) {
    case 1: return base + QStringLiteral(".avi");
    case 2: return base + QStringLiteral(".mp4");
    case 0: return base + (s && s->isEdition(EditionFlag::kTarvo) ? QStringLiteral(".tf") : QStringLiteral(".bf"));
    default: return base + QStringLiteral(".bf");
    }
}
