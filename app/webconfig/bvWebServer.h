#pragma once
// The window's picture server: one loopback HTTP client at a time (the page's image element)
// gets the live picture as a multipart JPEG stream. Pictures are skipped while the client has
// more than kMaxUnread bytes unread, so a stalled page cannot make the buffer grow without end.
//
// Only the window's own page is served: its request carries the window's random key
// (",key=<key>" before ",end"), which other local programs cannot know. A connection becomes
// the client only once its request passed; until then it cannot take the stream over.
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>

class QTcpServer;
class QTcpSocket;

class bvWebServer : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxUnread = 2 * 1024 * 1024;
    // The largest width or height a page may ask for; pictures are never scaled up anyway.
    static constexpr int kMaxSide = 8192;
    // Connections that have not sent their request yet.
    static constexpr int kMaxWaiting = 4;

    struct Request
    {
        bool valid = false;
        int channel = 0, streamType = 0, width = 0, height = 0;
        QByteArray key;  // the value of a ",key=" part, empty when none
    };
    // The request line's stream request ("action?" and ",end" in it).
    static Request parseRequestLine(const QByteArray &line);
    // A stream request with this key and a size within kMaxSide.
    static bool acceptable(const Request &request, const QByteArray &key);

    explicit bvWebServer(QObject *parent = nullptr);
    ~bvWebServer() override;

    quint16 port() const { return m_port; }
    // The window's key, given to its page only.
    QByteArray key() const { return m_key; }
    int refused() const { return m_refused; }
    bool headerSent() const { return m_headerSent; }
    bool hasClient() const { return m_client != nullptr; }
    int requestedWidth() const { return m_width; }
    int requestedHeight() const { return m_height; }
    int partsWritten() const { return m_parts; }
    int partsSkipped() const { return m_skipped; }

    void sendHttpHeader();
    void onPictur(const uchar *bytes, int length);
    // A repeat: the last picture, or the given one when there is none.
    void onPictur(const QPixmap &fallback);
    void clearLastPicture() { m_last = QPixmap(); }

signals:
    void startStream(int channel, int streamType);

private slots:
    void newConnectSlot();
    void getMessage();
    void socketClose();

private:
    void writePart(const QPixmap &picture);
    void refuse(QTcpSocket *socket);
    void closeClient();
    void dropWaiting(QTcpSocket *socket);

    QTcpServer *m_server = nullptr;
    QTcpSocket *m_client = nullptr;
    QList<QTcpSocket *> m_waiting;
    QByteArray m_key;
    int m_refused = 0;
    int m_width = 352;
    int m_height = 288;
    quint16 m_port = 0;
    bool m_headerSent = false;
    QPixmap m_last;
    int m_parts = 0;
    int m_skipped = 0;
};
