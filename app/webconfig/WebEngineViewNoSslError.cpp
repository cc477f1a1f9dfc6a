/*
 * Decides two questions for a page bound to one origin: whether a certificate error may pass, and
 * whether a navigation may load. Both compare the address with m_origin, and a refusal is counted
 * or turned into a signal for the owner.
 */
#include "webconfig/WebEngineViewNoSslError.h"

#include "devices/DeviceHttpClient.h"
#include "webconfig/WebLoadPolicy.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QSslCertificate>
#include <QWebEngineCertificateError>

WebEngineViewNoSslError::WebEngineViewNoSslError(const QUrl &origin, QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent), m_origin(origin)
{
}

bool WebEngineViewNoSslError::certificateError(const QWebEngineCertificateError &error)
{
    const QList<QSslCertificate> chain = error.certificateChain();
    const QUrl url = error.url();
    // A missing port counts as 443, so an address with and without ":443" is the same device here
    // and in the pin's name.
    if (!chain.isEmpty() && url.host() == m_origin.host() && url.port(443) == m_origin.port(443)) {
        // The first certificate of the chain is the server's own; its SHA-256 in hex is what the
        // pin compares.
        const QByteArray fp = QCryptographicHash::hash(chain.first().toDer(), QCryptographicHash::Sha256).toHex();
        if (DeviceCertPins::instance().checkOrRemember(url.host() + QLatin1Char(':') + QString::number(url.port(443)), fp))
            return true;
    }
    ++m_refused;
    qDebug() << "device web page: certificate refused for" << url.host();
    return false;
}

bool WebEngineViewNoSslError::acceptNavigationRequest(const QUrl &url, QWebEnginePage::NavigationType, bool isMainFrame)
{
    if (DeviceOriginFilter::sameOrigin(url, m_origin))
        return true;
    // Another origin never loads here; a web link may go to the browser once the operator agrees.
    if (isMainFrame && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty())
        emit openInBrowser(url);
    return false;
}
