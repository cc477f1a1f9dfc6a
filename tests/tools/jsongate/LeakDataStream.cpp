// JSON read from a data stream: each of these operators parses the bytes it reads.
#include <QByteArray>
#include <QDataStream>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

void leakDataStream(const QByteArray &bytes, QJsonDocument *doc, QJsonValue *value, QJsonObject *object,
                    QJsonArray *array)
{
    QDataStream in(bytes);
    in >> *doc >> *value >> *object >> *array;
}
