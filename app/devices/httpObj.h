#pragma once
// The device object's HTTP(S) JSON client: posts to the device's HTTP session, pairs every
// answer with its request index, times requests out, answers the session host's
// authentication challenges and asks for a re-login when they come too fast.
#include "devices/DeviceHttpClient.h"

#include <QDateTime>
#include <QJsonObject>

// What the client reads of its device at every request.
struct HttpSessionValues
{
    QString Address;     // the device record's address and protocol port
    quint16 Port = 0;
    QString User;
    QString Password;
    QString httpIp;      // the HTTP session from the login reply
    int httpPort = 0;
    QString token;
    QString cookie;
    int isHttps = 2;     // web mode: 0 HTTP, 1 HTTPS, 2 no HTTP API
};

class HttpSessionSource
{
public:
    virtual ~HttpSessionSource() = default;
    virtual HttpSessionValues httpSession() const = 0;
};

class httpObj : public DeviceHttpClient
{
    Q_OBJECT
public:
    httpObj(QObject *parent, const HttpSessionSource *device);
    ~httpObj() override;

    void postAPI(const QString &path, const QJsonObject &body, int index, int timeoutSec, int scheme);
    void postAPI(const QString &path, const QByteArray &body, int index, int timeoutSec);
    void postAPIwithParam(const QString &path, const QJsonObject &body, int index, qint64 param,
                          int timeoutSec, int scheme);
    void postFile(const QString &path, const QByteArray &data, const QString &upgradeToken, int index,
                  int timeoutSec);
    void ClearAllHttp();
    // Drops the pending requests of these indexes unanswered (a window that sent them closes).
    void cancelIndexes(const QList<int> &indexes);

    // False from sending a PTZ request (125, 128, 129) until an answer to one arrives; a
    // time-out sets it back too, or HTTP PTZ would stay locked after one lost answer.
    bool m_ptzReady = true;

signals:
    void HttpResp(int index, QJsonObject reply, int result);
    void httpRespWithParam(int index, QJsonObject reply, int result, qint64 param);
    void SendLoginOutSig();

private slots:
    void httpTimeout();

private:
    enum class Headers { Session, SessionWhenHttp };
    void send(const QString &url, const QByteArray &body, int index, int timeoutSec, qint64 param,
              Headers headers, int scheme, const QByteArray &upgradeToken, bool ptz);
    // The request URL (empty for web mode 2) and the scheme it resolved to.
    QString requestUrl(const QString &path, int scheme, int &resolved) const;
    static bool isPtz(int index) { return index == 125 || index == 128 || index == 129; }
    void networkResp(QNetworkReply *reply) override;
    void authenticationReq(QNetworkReply *reply, QAuthenticator *auth) override;
    bool credentialsFor(QNetworkReply *reply, QString &user, QString &password) const override;

    const HttpSessionSource *m_device;
    int m_authCount = 0;
    QDateTime m_firstAuthTime;
    QDateTime m_lastAuthTime;
};
