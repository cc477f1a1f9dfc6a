// Builds and writes JSON, reads none: no reader is referred to.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>

QByteArray cleanWriter(const QVariant &value)
{
    QJsonObject o;
    o.insert(QStringLiteral("value"), QJsonValue::fromVariant(value));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
