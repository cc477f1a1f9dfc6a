#include "webconfig/bvWebView.h"
#include "webconfig/bvWebConext.h"

#include <QDebug>

#include <utility>

bvWebView::bvWebView(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    m_context = new bvWebConext(this);
    connect(m_context, &bvWebConext::webInit, this, &bvWebView::onWebInit);
    connect(m_context, &bvWebConext::closeVideo, this, &bvWebView::closeVideo);
    connect(this, &QWebEnginePage::loadStarted, this, &bvWebView::pageLoadStart);
    connect(this, &QWebEnginePage::loadFinished, this, &bvWebView::webLoadFinished);
}

bvWebView::~bvWebView() = default;

int bvWebView::navigationKind(const QUrl &url)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("qrc"))
        return 0;
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && url.isValid() && !url.host().isEmpty())
        return 1;
    return 2;
}

void bvWebView::webLoadFinished(bool ok)
{
    m_loaded = ok;
    // A page that reported itself ready while it still loaded (its frames or pictures coming)
    // gets its start now.
    if (ok && std::exchange(m_readyBeforeLoad, false))
        emit pageLoadFinished(true);
}

void bvWebView::onWebInit()
{
    m_ready = true;
    // The engine does not order the page's first message after its load's end: a page may
    // open its channel while it still loads, and the loaded flag is false before the first
    // load and after a refused navigation.
    if (m_loaded)
        emit pageLoadFinished(true);
    else
        m_readyBeforeLoad = true;
}

void bvWebView::triggerAction(QWebEnginePage::WebAction action, bool checked)
{
    // A reload ends the picture stream first; the reloaded page asks for it again.
    if (action == QWebEnginePage::Reload)
        emit closeVideo();
    QWebEnginePage::triggerAction(action, checked);
}

bool bvWebView::acceptNavigationRequest(const QUrl &url, QWebEnginePage::NavigationType, bool isMainFrame)
{
    switch (navigationKind(url)) {
    case 0:
        // A new document comes: the ready report of the one it replaces is no longer waiting.
        if (isMainFrame)
            m_readyBeforeLoad = false;
        return true;
    case 1:
        emit openInBrowser(url);
        return false;
    default:
        qDebug() << "web page: navigation refused, scheme" << url.scheme();
        return false;
    }
}
