#include "faceui/FaceLibraryRules.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QSet>

namespace FaceLibraryRules {

QString nextGroupName(const QList<QJsonObject> &groups)
{
    int n = groups.size();
    QSet<int> seen;
    for (bool again = true; again;) {
        again = false;
        for (const QJsonObject &g : groups) {
            QString name = g.value(QStringLiteral("Name")).toString();
            if (!name.contains(QLatin1String("Group")))
                continue;
            bool ok = false;
            const int taken = name.remove(QStringLiteral("Group ")).toInt(&ok);
            if (ok && taken == n + 1) {
                n = n < kMaxGroups - 1 ? n + 1 : 0;
                // A table of sixteen taken names would cycle; the page refuses to add there.
                if (seen.contains(n))
                    return QStringLiteral("Group %1").arg(n + 1);
                seen.insert(n);
                again = true;
                break;
            }
        }
    }
    return QStringLiteral("Group %1").arg(n + 1);
}

bool isStranger(qint64 id, const QJsonObject &group)
{
    return id == kStrangerId || group.value(QStringLiteral("Name")).toString() == QLatin1String("Stranger");
}

qint64 groupIdByName(const QMap<qint64, QJsonObject> &groups, const QString &name)
{
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it)
        if (it.value().value(QStringLiteral("Name")).toString() == name)
            return it.key();
    return -1;
}

int firstResult(const QJsonValue &result)
{
    if (result.isDouble())
        return result.toInt(-1);
    if (result.isArray()) {
        const QJsonArray a = result.toArray();
        return a.isEmpty() || !a.at(0).isDouble() ? -1 : a.at(0).toInt(-1);
    }
    return -1;
}

bool allZero(const QJsonValue &result)
{
    if (result.isDouble())
        return result.toInt(-1) == 0;
    const QJsonArray a = result.toArray();
    if (a.isEmpty())
        return false;
    for (const QJsonValue &v : a)
        if (!v.isDouble() || v.toInt(-1) != 0)
            return false;
    return true;
}

QVector<bool> switchModel(const QStringList &keys, QVector<bool> states, int row, bool on)
{
    if (row < 0 || row >= states.size())
        return states;
    states[row] = on;
    if (!on)
        return states;
    const QString key = keys.value(row);
    for (int i = 0; i < states.size(); ++i)
        states[i] = keys.value(i) == key;
    return states;
}

int modelLockReason(const QString &model, bool autoSelect)
{
    if (autoSelect)
        return kTextAutoSelectLock;
    return model.trimmed().isEmpty() ? kTextNoModelLock : 0;
}

int pageCount(int count) { return count <= 0 ? 0 : (count + kPageSize - 1) / kPageSize; }

Slice pageSlice(int count, int page)
{
    Slice s;
    s.start = kPageSize * page;
    s.count = s.start + kPageSize >= count ? count - s.start : kPageSize;
    if (s.count < 0)
        s.count = 0;
    return s;
}

Picture devicePicture(const QByteArray &file)
{
    Picture p;
    const bool jpeg = file.startsWith("\xff\xd8\xff");
    const bool png = file.startsWith("\x89PNG\r\n\x1a\n");
    if (!jpeg && !png) {
        p.textId = kTextWrongType;
        return p;
    }
    if (file.size() > kFileLimit) {
        p.textId = kTextTooLarge;
        return p;
    }
    QBuffer buf;
    buf.setData(file);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, jpeg ? "jpeg" : "png");
    const QSize claimed = reader.size();
    if (!claimed.isValid() || claimed.isEmpty()) {
        p.textId = kTextUnreadable;
        return p;
    }
    if (claimed.width() > kMaxSide || claimed.height() > kMaxSide) {
        p.textId = kTextTooLarge;
        return p;
    }
    QImage img;
    if (!reader.read(&img) || img.isNull()) {
        p.textId = kTextUnreadable;
        return p;
    }
    const bool fits = img.width() <= kDeviceSide && img.height() <= kDeviceSide && file.size() <= kDeviceBytes;
    if (jpeg && fits) {
        p.bytes = file;
    } else {
        if (img.width() > kDeviceSide || img.height() > kDeviceSide)
            img = img.scaled(kDeviceSide, kDeviceSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QBuffer out(&p.bytes);
        out.open(QIODevice::WriteOnly);
        for (int quality = 90; quality >= 30; quality -= 20) {
            p.bytes.clear();
            out.seek(0);
            img.convertToFormat(QImage::Format_RGB888).save(&out, "JPEG", quality);
            if (p.bytes.size() <= kDeviceBytes)
                break;
        }
        if (p.bytes.isEmpty() || p.bytes.size() > kDeviceBytes) {
            p.bytes.clear();
            p.textId = kTextTooLarge;
            return p;
        }
    }
    p.ok = true;
    return p;
}

Picture devicePictureFromFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Picture p;
        p.textId = kTextUnreadable;
        return p;
    }
    if (f.size() > kFileLimit) {
        Picture p;
        p.textId = kTextTooLarge;
        return p;
    }
    return devicePicture(f.read(kFileLimit + 1));
}

QString saveSummary(const QString &headline, const QList<DeviceOutcome> &devices)
{
    QStringList each;
    for (const DeviceOutcome &d : devices) {
        // A result's own full stop would sit before the separator.
        QString result = d.result;
        if (result.endsWith(QLatin1Char('.')))
            result.chop(1);
        each << d.device + QStringLiteral(": ") + result;
    }
    return each.isEmpty() ? headline : headline + QLatin1Char(' ') + each.join(QStringLiteral("; "));
}

bool isSuccessText(int textId)
{
    // 1013 "Modified successfully.", 1014 "Added successfully." and the texts of saves,
    // deletions and backups done.
    return textId == 212 || textId == 1281 || textId == 1847 || textId == 1308 || textId == 1309 || textId == 1013
        || textId == 1014;
}

}  // namespace FaceLibraryRules
