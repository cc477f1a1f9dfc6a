#pragma once
// The page object of the local device pages: owns the bridge object, follows the loads, keeps
// navigation to the program's resources (web links go to the default browser) and lets the
// pages load nothing but the resources and the window's picture server.
#include <QWebEnginePage>

class QWebEngineProfile;
class bvWebConext;

class bvWebView : public QWebEnginePage
{
    Q_OBJECT
public:
    // The page lives in the given (off-the-record) profile.
    bvWebView(QWebEngineProfile *profile, QObject *parent);
    ~bvWebView() override;

    bvWebConext *context() const { return m_context; }
    bool loaded() const { return m_loaded; }
    bool ready() const { return m_ready; }

    // What a navigation to this URL does: 0 load in the view, 1 default browser, 2 nothing.
    static int navigationKind(const QUrl &url);

    void triggerAction(QWebEnginePage::WebAction action, bool checked = false) override;

signals:
    void pageLoadStart();
    void pageLoadFinished(bool ok);
    void closeVideo();
    void openInBrowser(const QUrl &url);

public slots:
    void webLoadFinished(bool ok);

protected:
    bool acceptNavigationRequest(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame) override;

private:
    void onWebInit();

    bvWebConext *m_context = nullptr;
    bool m_loaded = false;
    bool m_ready = false;
    bool m_readyBeforeLoad = false;  // the page's ready report came before its load ended
};
