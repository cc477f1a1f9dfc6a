#pragma once
// A small HTTP JSON client that belongs to no device object: a page hands it a whole URL, a
// JSON body, a context of its own and a request index; the answer comes back with all four.
#include "devices/DeviceHttpClient.h"

#include <functional>

class DeviceIteminfo;
class HttpSessionSource;

class Httparam : public DeviceHttpClient
{
    Q_OBJECT
public:
    // Finds the user name and password that answer a challenge for the request's context
    // (the page's own record); false leaves the challenge unanswered.
    using CredentialLookup = std::function<bool(void *context, QString &user, QString &password)>;

    explicit Httparam(QObject *parent = nullptr);
    ~Httparam() override;

    void setCredentialLookup(CredentialLookup lookup) { m_credentials = std::move(lookup); }

    bool post_http(const QString &url, const QJsonObject &body, void *context, int index);
    bool post_param(const QString &path, const QJsonObject &body, const HttpSessionSource *device, int index);
    void clear_http();

    static constexpr int kTimeoutSec = 16;

signals:
    void HttpResp(QString path, int result, void *context, int index, QJsonObject reply);

private slots:
    void onTimeOut();

private:
    void networkResp(QNetworkReply *reply) override;
    void authenticationReq(QNetworkReply *reply, QAuthenticator *auth) override;
    bool credentialsFor(QNetworkReply *reply, QString &user, QString &password) const override;

    CredentialLookup m_credentials;
};
