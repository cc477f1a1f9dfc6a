#pragma once
// The wall of a playback page's windows (remote and local); in full screen it leaves its stack
// as a window of its own, Escape toggles it, and a full-screen wall refuses to close on its own
// (the page shows why). GUI thread only.
#include <QPointer>
#include <QWidget>

class Widget_Playback_Videos : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Playback_Videos(QWidget *parent = nullptr);
    void doFullscreen();
    bool isFullScreenMode() const { return m_bFull; }
    // The window that held the wall is hidden while the wall is out in full screen.
    void setHidesHomeWindow(bool on) { m_hideHomeWindow = on; }

signals:
    void exitFullscreen();
    // A close of the full-screen wall was refused.
    void closeRefused();
    // A right-click released at this global point.
    void contextMenuAsked(const QPoint &global);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_bFull = false;
    QPointer<QWidget> m_homeParent;
    int m_homeIndex = -1;
    bool m_hideHomeWindow = false;
    QPointer<QWidget> m_hiddenWindow;
};
