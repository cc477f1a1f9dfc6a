// The static reader called through an object.
#include <QByteArray>
#include <QJsonDocument>

QJsonDocument leakThroughObject(const QByteArray &text)
{
    return QJsonDocument().fromJson(text);
}
