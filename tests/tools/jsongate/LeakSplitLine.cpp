// The reader's name split over two lines.
#include <QByteArray>
#include <QJsonDocument>

QJsonDocument leakSplitLine(const QByteArray &text)
{
    return QJsonDocument::
        fromJson(text);
}
