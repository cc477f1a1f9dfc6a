#pragma once
// One device behind a switch port during a batch upgrade: asks the local P2P agent for its SDK
// port, logs in through the device layer with the operator's user name and password, upgrades
// over its HTTP API when the login reported one (else through the SDK) and reports a status
// code and a progress that the upgrade table shows. Its HTTP requests go through its own
// client; its SDK events arrive as posted events. GUI thread only.
#include "bvAdapter/DevinceInfo.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class BvSwSubhttpObj;
class Httparam;
class devBase;

class BvSubDevInfo : public QObject
{
    Q_OBJECT
public:
    // Status codes the table shows (their texts are the upgrade table's).
    enum Status {
        NotStarted = 0, Connecting = 1, LoggedIn = 2, LoginFailed = 3, FirstLogin = 4, Completed = 5,
        Upgrading = 6, Failed = 7, LocalUser = 8, LackMemory = 9, FileReadError = 10, NoNeed = 11,
        SizeError = 12, InvalidFile = 13, SameVersion = 14, Closed = 15, VersionError = 16,
        LanguageError = 17, OtherError = 18,
    };
    // Request indexes of this record's own HTTP client.
    enum { kTokenIndex = 0, kUploadIndex = 1, kKeyIndex = 179 };

    explicit BvSubDevInfo(QObject *parent = nullptr);
    ~BvSubDevInfo() override;

    // Asks the local agent once for the device's SDK port.
    void sendcgi();
    // Starts the upgrade of this row (the bytes are shared, not copied).
    void SetUpgradeInfo(const QString &user, const QString &password, const QString &path, const QString &fileName,
                        const QByteArray &fileBytes, qint64 fileSize);
    // Logging in, or logged in and not at a final status yet.
    bool isRunning() const;

    // The SDK file type of a login reply's "ControlBitArray".
    static QString fileTypeOf(const QJsonObject &loginReply);
    // The status a login status text maps to (-1: none; "close" is counted by the record).
    static int uploadStatusOf(const QString &sdkStatus);
    static int httpErrorStatusOf(const QString &errorCode);

    // The agent's base URL ("http://127.0.0.1:59528"), the login and progress periods: tests
    // point them elsewhere.
    static QString &agentBaseUrl();
    static int &loginTimeoutMs();
    static int &progressStepMs();
    // The toast of a refusal; tests read it here.
    static std::function<void(const QString &)> &toast();

    // Row fields (the dialog fills them, the table reads them).
    int m_checkState = 0;
    QString m_mac;
    QString m_name;
    QString m_ip;
    qint64 m_type = 0;
    QString m_version;
    int m_port = 0;
    int m_status = NotStarted;
    int m_switchPort = 0;

    // Upgrade fields.
    QString m_user;
    QString m_password;
    QString m_filePath;
    QString m_token;
    QString m_cookie;
    int m_httpScheme = 2;
    QString m_httpHost;
    int m_httpPort = 0;
    QString m_fileName;
    qint64 m_fileSize = 0;
    QByteArray m_fileBytes;
    int m_progress = 0;
    int m_passwordEnc = 0;

    bool loggingIn() const { return m_loggingIn; }
    bool hasDevice() const { return m_dev != nullptr; }
    QTimer *progressTimer() { return &m_progressTimer; }
    QTimer *loginTimer() { return &m_loginTimer; }
    BvSwSubhttpObj *httpClient() const { return m_http; }

signals:
    void sendUpdateModel();

public slots:
    void AnalySubObj(int index, QJsonObject reply, int result);
    void HttpCheckRes(QString url, int result, void *context, int value, QJsonObject reply);

protected:
    void customEvent(QEvent *e) override;

private:
    void loginSwsubDev();
    void onLoginStatus(const QByteArray &text);
    void onUpgradeStatus(const QByteArray &text);
    void onLoginTimeout();
    void onProgressTick();
    void UpdateStatus(int status, int progress);
    void SendUpgradeAsk();
    void UpgradeBySDk();
    QString getDevFileType() const { return fileTypeOf(m_loginReply); }
    void GetMainTranskey();
    void AlalyseKeyObj(const QJsonObject &reply);
    void getTokenHttpObj(const QJsonObject &secondaryAuthentication, bool encrypted);
    void AnalyseDevUpgrade(const QJsonObject &reply);
    void onCipher(int job, int seq, const QString &cipher);
    void dropDevice();

    void *m_upgrade = nullptr;
    QTimer m_progressTimer;
    QTimer m_loginTimer;
    BvSwSubhttpObj *m_http = nullptr;
    Httparam *m_agent = nullptr;
    DevinceInfo m_checkContext;
    devBase *m_dev = nullptr;
    int m_closeCount = 0;
    int m_keyJob = 0;  // the salt hash being computed for this attempt
    bool m_loggingIn = false;
    QJsonObject m_loginReply;
};
