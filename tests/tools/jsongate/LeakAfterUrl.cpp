// The reader on a line that holds "//" inside a string before it.
#include <QByteArray>
#include <QJsonDocument>
#include <QString>

QJsonDocument leakAfterUrl(const QByteArray &text, QString *url)
{
    *url = QStringLiteral("http://device/api"); return QJsonDocument::fromJson(text);
}
