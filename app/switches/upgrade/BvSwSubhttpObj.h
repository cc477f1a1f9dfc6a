#pragma once
// The HTTP(S) JSON client of one device behind a switch port during a batch upgrade: the
// transfer key, the upgrade token and the firmware upload. It shares the device clients'
// network manager, pending table, time-out scan and TLS rules (pinned certificates, no
// credentials over plain HTTP except a Digest answer), and reports every answer, failure and
// time-out as one signal with the index its record chose. GUI thread only.
#include "devices/DeviceHttpClient.h"

#include <QJsonObject>

class BvSubDevInfo;

class BvSwSubhttpObj : public DeviceHttpClient
{
    Q_OBJECT
public:
    BvSwSubhttpObj(BvSubDevInfo *record, QObject *parent);
    ~BvSwSubhttpObj() override;

    // Scheme -1: the scheme, host and port of the record's HTTP login; another value: that
    // scheme with the record's address and port. Scheme 2 sends nothing and never answers.
    void postAPI(const QString &path, const QJsonObject &body, int index, int timeoutSec, int scheme);
    // The file as it is, with the upgrade token, always to the HTTP login's host and port.
    void postFile(const QString &path, const QByteArray &file, const QString &token, int index, int timeoutSec);

signals:
    // result 0: a JSON answer (any status); 1: no JSON (empty body, failed transfer); 2: time-out
    // with an empty object.
    void HttpSubResp(int index, QJsonObject reply, int result);

private slots:
    void httpTimeout();

private:
    void send(const QString &url, const QByteArray &body, int index, int timeoutSec, const QByteArray &token);
    QString requestUrl(const QString &path, int scheme) const;
    void networkResp(QNetworkReply *reply) override;
    void authenticationReq(QNetworkReply *reply, QAuthenticator *auth) override;
    bool credentialsFor(QNetworkReply *reply, QString &user, QString &password) const override;

    BvSubDevInfo *m_record;
};
