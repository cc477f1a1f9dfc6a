#pragma once
// What the local device pages may load: the program's resources and the window's picture
// server on the loopback port it listens on; everything else is blocked (and counted).
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <atomic>

class WebLoadPolicy : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    explicit WebLoadPolicy(QObject *parent = nullptr) : QWebEngineUrlRequestInterceptor(parent) {}
    void setPicturePort(quint16 port) { m_port = port; }
    // True for a URL the pages may load.
    static bool allowed(const QUrl &url, quint16 picturePort);
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
    int blocked() const { return m_blocked; }

private:
    std::atomic<quint16> m_port {0};
    std::atomic<int> m_blocked {0};
};

// The profile of a device's own web page: its requests may go to the device's origin only (and
// to data: and blob: addresses, which reach no server), so its scripts cannot reach other
// servers, the loopback ones of this computer included.
class DeviceOriginFilter : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    DeviceOriginFilter(const QUrl &origin, QObject *parent);
    // Same scheme, host and port (the scheme's default port when none is written).
    static bool sameOrigin(const QUrl &a, const QUrl &b);
    static bool allowed(const QUrl &url, const QUrl &origin);
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
    int blocked() const { return m_blocked; }

private:
    const QUrl m_origin;  // set once, read on the engine's IO thread
    std::atomic<int> m_blocked {0};
};

