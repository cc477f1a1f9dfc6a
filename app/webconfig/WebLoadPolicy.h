#pragma once
// What the local device pages may load: the program's resources and the window's picture
// server on the loopback port it listens on; everything else is blocked (and counted).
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
