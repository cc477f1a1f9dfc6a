// The reader reached through another name of its class.
#include <QByteArray>
#include <QJsonDocument>

using Document = QJsonDocument;

QJsonDocument leakTypeAlias(const QByteArray &text)
{
    return Document::fromJson(text);
}
