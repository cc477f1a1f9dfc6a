#pragma once
// The page of a device's own web server: it stays on the device's origin (other web links go
// to the default browser), and a certificate error passes only for the certificate the client
// pinned for that device (host and port), so a changed certificate is refused.
#include <QWebEnginePage>

class WebEngineViewNoSslError : public QWebEnginePage
{
    Q_OBJECT
public:
    WebEngineViewNoSslError(const QUrl &origin, QWebEngineProfile *profile, QObject *parent);
    int refusedCertificates() const { return m_refused; }

signals:
    void openInBrowser(const QUrl &url);

protected:
    bool certificateError(const QWebEngineCertificateError &error) override;
    bool acceptNavigationRequest(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame) override;

private:
    QUrl m_origin;
    int m_refused = 0;
};
