// Qt's binary JSON readers (deprecated, yet they still parse what they are given).
#include <QByteArray>
#include <QJsonDocument>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
QJsonDocument leakBinary(const QByteArray &bytes)
{
    const QJsonDocument doc = QJsonDocument::fromBinaryData(bytes);
    return doc.isNull() ? QJsonDocument::fromRawData(bytes.constData(), bytes.size()) : doc;
}
#pragma GCC diagnostic pop
