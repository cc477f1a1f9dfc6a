#include "webconfig/bvWebConext.h"

#include "base/DeviceJson.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMetaType>

#include <cmath>

bvWebConext::bvWebConext(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<QJsonObject>("QJsonObject");
    connect(this, &bvWebConext::recvMsgJson, this, &bvWebConext::dispatch);
}

void bvWebConext::sendMsg(const QJsonObject &message)
{
    if (message.isEmpty())
        return;
    m_lastOut = QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)) + QLatin1Char('\n');
    emit sendToWebData(m_lastOut);
}

void bvWebConext::sendDataEncode(const char *bytes, int length)
{
    if (!bytes || length <= 0)
        return;
    m_lastOut = QString::fromLatin1(QByteArray(bytes, length).toBase64());
    emit sendToWebDataEncode(m_lastOut);
}

void bvWebConext::sendQtJsonToWeb(const QJsonObject &message)
{
    m_lastJson = message;
    m_lastOut = QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Indented));
    emit sendJsonToWeb(m_lastOut);
}

bool bvWebConext::parseObject(const QByteArray &text, QJsonObject &out)
{
    out = QJsonObject();
    if (text.size() > kMaxText)
        return false;
    // A page of a device's own server speaks here too: its text takes the device-JSON gate.
    bool ok = false;
    const QJsonDocument doc = DeviceJson::parse(text, &ok);
    if (!ok || !doc.isObject())
        return false;
    out = doc.object();
    return true;
}

int bvWebConext::messageId(const QJsonObject &message)
{
    const QJsonValue v = message.value(QStringLiteral("msgID"));
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    if (std::floor(d) != d || d < -2147483648.0 || d > 2147483647.0)
        return 0;
    return int(d);
}

void bvWebConext::recvFromWebEncode(const QString &text)
{
    if (text.size() > kMaxText / 3 * 4 + 4) {
        qDebug() << "web page: encoded message too long, dropped";
        return;
    }
    m_lastIn = QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
    emit recvMsg(m_lastIn);
}

void bvWebConext::recvMsgFromWeb(const QString &text)
{
    m_lastIn = text;
    emit recvMsg(text);
}

void bvWebConext::recvJsonData(const QString &text)
{
    QJsonObject message;
    // Not an object (or too long): an empty object, which reads as message 0.
    parseObject(text.toUtf8(), message);
    emit recvMsgJson(message);
}

void bvWebConext::dispatch(const QJsonObject &message)
{
    const int id = messageId(message);
    switch (id) {
    case 0: emit webInit(); break;
    case 1: emit sendLoginRsp(true); break;
    case 2: emit closeVideo(); break;
    case 3: {
        const QJsonValue url = message.value(QStringLiteral("Url"));
        if (!url.isNull())
            emit openNewUrl(url.toString());
        break;
    }
    case 36: case 41: case 54: case 109: case 125: case 138: case 139:
        emit remoteTestSig(message);
        break;
    case 105: emit upgradeWebReq(); break;
    case 136: emit faceWebSig(message); break;
    default: break;  // messages of features this client does not serve
    }
}
