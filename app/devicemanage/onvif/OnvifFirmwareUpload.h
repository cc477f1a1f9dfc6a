#pragma once
// Posts a firmware file to the upload address a camera gave, streamed from disk. Credentials go
// only to the camera's own login host and port, and never as Basic over plain HTTP; an upload
// that makes no progress for the stall time fails.
#include <QObject>
#include <QString>
#include <QUrl>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QTcpSocket;
class QTimer;

class BvHttp : public QObject
{
    Q_OBJECT
public:
    explicit BvHttp(QObject* parent = nullptr);
    ~BvHttp() override;

    void setUser(QString user, QString password);
    // Only an address of this host and port is posted to.
    void setPeer(const QString& host, int port);
    // False (nothing sent) when the address is not the peer's or the file cannot be opened.
    bool postFile(const QString& url, const QString& path);
    void stop();
    bool busy() const { return m_pReply != nullptr || m_socket != nullptr; }

    // Milliseconds without progress before an upload fails (60 s; tests shorten it).
    static int s_stallMs;

signals:
    void progress(qint64 sent, qint64 total);
    // ok: a 2xx answer; status: the HTTP status (0 when none came).
    void httpRespSig(bool ok, int status);

private:
    void probed();
    void finished();
    void dropFile();
    // Plain HTTP goes out on a socket of its own: Qt's network thread takes an upload from a
    // file in 32-KiB steps across threads, at about a quarter of a plain socket's rate.
    void postOnSocket(const QByteArray& authorization);
    void fillSocket();
    void socketAnswer();
    void endSocket(bool ok, int status);

    QNetworkAccessManager* m_pManager = nullptr;
    QNetworkReply* m_pReply = nullptr;
    QTcpSocket* m_socket = nullptr;
    QByteArray m_answer;
    QFile* m_file = nullptr;
    QTimer* m_stall = nullptr;
    QString m_strUser, m_strPassword, m_host;
    QUrl m_url;
    int m_port = 0;
    bool m_stalled = false;
};
