/*
 * Checks a chosen file and hands out a random token for it, then turns the tokens in a save text
 * back into paths. take fills m_paths and resolve reads it, so a token is known just to the object
 * that issued it, and choosing a file again gives a further token.
 */
#include "webconfig/WebCertificateFiles.h"

#include "webconfig/bvWebConext.h"

#include "sdkwrapper/brevanto/DeviceManager/ChosenFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUuid>

namespace {

QStringList fileKeys(int page)
{
    if (page == 823)
        return {QStringLiteral("filePath")};
    if (page == 827)
        return {QStringLiteral("CerFile"), QStringLiteral("KeyFile")};
    return {};
}

}  // namespace

qint64 WebCertificateFiles::room(int page)
{
    // What the device's record holds: one file, or a certificate and its key together.
    return page == 823 ? 5120 : page == 827 ? 10240 : 0;
}

QJsonObject WebCertificateFiles::take(int page, const QString &path)
{
    const qint64 limit = room(page);
    if (path.isEmpty() || limit == 0)
        return {{QStringLiteral("Code"), NotChosen}};
    const QFileInfo info(path);
    if (!info.isFile())
        return {{QStringLiteral("Code"), Unreadable}};
    // Measured before anything is read: a large file is refused without reading it.
    if (info.size() > limit)
        return {{QStringLiteral("Code"), TooLarge}, {QStringLiteral("Size"), double(info.size())}};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {{QStringLiteral("Code"), Unreadable}};
    // One byte more than the limit is asked for, so a file that grew after the size check above is
    // still noticed and refused.
    const QByteArray bytes = f.read(limit + 1);
    if (bytes.isEmpty())
        return {{QStringLiteral("Code"), Empty}};
    if (bytes.size() > limit)
        return {{QStringLiteral("Code"), TooLarge}, {QStringLiteral("Size"), double(bytes.size())}};
    const QString token = QUuid::createUuid().toString(QUuid::Id128);
    m_paths.insert(token, info.absoluteFilePath());
    choose_local_file(info.absoluteFilePath().toStdString());
    return {{QStringLiteral("Code"), Chosen}, {QStringLiteral("Token"), token}, {QStringLiteral("Name"), info.fileName()},
            {QStringLiteral("Size"), double(bytes.size())}};
}

bool WebCertificateFiles::resolve(int page, const QString &dataText, QString *out) const
{
    *out = dataText;
    const QStringList keys = fileKeys(page);
    if (keys.isEmpty())
        return true;
    QJsonObject data;
    if (!bvWebConext::parseObject(dataText.toUtf8(), data))
        return true;  // the page refuses a text that is no object itself
    bool named = false;
    for (const QString &k : keys) {
        const QJsonValue v = data.value(k);
        // An absent or null member means no file is sent under that key and is left as it is.
        if (v.isUndefined() || v.isNull())
            continue;
        const QString path = m_paths.value(v.toString());
        // A path typed in place of a token is no key of m_paths, so it is refused here; a number
        // or an object fails the string test.
        if (!v.isString() || path.isEmpty())
            return false;
        data[k] = path;
        named = true;
    }
    // Without a token the text goes out exactly as it came, not rewritten by the JSON writer.
    if (named)
        *out = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
    return true;
}
