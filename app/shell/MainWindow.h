#pragma once
// The main window. For now it holds what start-up needs: the wait for the start-up services,
// the answer to the end of the loading chain, a plain central area and the close path.
// The main window issue grows it (page table, title bar, alarm panel, hot keys).
#include <QMainWindow>

class QLabel;
class repairRecFile;

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Set when the window status restore already opened a live-view page.
    static bool s_bOpenPreview;

    // Waits in 100 ms slices, handling events, until the services are ready and at least the
    // minimum time has passed, or at most the maximum time (elapsed time, not time of day).
    void WaitForSplashsreen();
    bool getServiceState() const { return m_serviceReady; }
    void setServiceState(bool ready) { m_serviceReady = ready; }
    void onShowctrl() {}
    void showMaxReq();
    void openSubWindow(int pageId, bool activate);
    int openedPage() const { return m_openedPage; }

    void setWaitLimits(int minimumMs, int maximumMs);

protected:
    void customEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void startLocalRecordRepair();
    void quitStep();

    bool m_serviceReady = false;
    bool m_quitDone = false;
    int m_openedPage = -1;
    int m_minimumWaitMs = 4001;
    int m_maximumWaitMs = 600000;
    QLabel *m_central = nullptr;
    repairRecFile *m_repair = nullptr;
};
