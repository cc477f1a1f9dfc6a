#pragma once
// The one object the device pages reach over the web channel ("bvWebConext"): their calls come
// in through the invokables, the system's messages go out on the signals. Control messages
// ({"msgID"}) are read and sorted here into the signals the window serves.
#include <QJsonObject>
#include <QObject>
#include <QString>

class bvWebConext : public QObject
{
    Q_OBJECT
public:
    // A page text above this many bytes is dropped unread.
    static constexpr int kMaxText = 16 * 1024 * 1024;

    explicit bvWebConext(QObject *parent = nullptr);

    // An event message written compact with a line feed; an empty object sends nothing.
    void sendMsg(const QJsonObject &message);
    void sendDataEncode(const char *bytes, int length);
    // A page-control message {"msgID", "data"}, written indented.
    void sendQtJsonToWeb(const QJsonObject &message);

    // The "msgID" of a control message: 0 unless it is an integral number.
    static int messageId(const QJsonObject &message);
    // The text as a JSON object when it is one and not too long; else empty (and false).
    static bool parseObject(const QByteArray &text, QJsonObject &out);

    QString lastOutgoing() const { return m_lastOut; }
    QString lastIncoming() const { return m_lastIn; }
    QJsonObject lastJson() const { return m_lastJson; }

    Q_INVOKABLE void recvFromWebEncode(const QString &text);
    Q_INVOKABLE void recvMsgFromWeb(const QString &text);
    Q_INVOKABLE void recvJsonData(const QString &text);

signals:
    void sendToWebDataEncode(const QString &text);
    void sendToWebData(const QString &text);
    void recvMsg(const QString &text);
    void sendJsonToWeb(const QString &text);
    void recvMsgJson(const QJsonObject &message);

    // The control messages, sorted.
    void webInit();
    void sendLoginRsp(bool statusReports);
    void closeVideo();
    void openNewUrl(const QString &url);
    void remoteTestSig(const QJsonObject &message);
    void faceWebSig(const QJsonObject &message);
    void upgradeWebReq();

private:
    void dispatch(const QJsonObject &message);

    QString m_lastOut;
    QString m_lastIn;
    QJsonObject m_lastJson;
};
