#pragma once
// The main window: a page window whose first tab is the home page, with the page table that
// opens every page of the client, the alarm bar across its bottom, the start-up wait, hot keys,
// the window status of the last run and the orderly close of the client.
// Files: MainWindow.cpp (construction, page table), MainWindow_events.cpp (start-up wait,
// custom events, alarm bar, lock, hot keys), MainWindow_close.cpp (close path, window status).
#include "shell/window/BvWindBase.h"
#include "shell/window/MainWindowRules.h"

#include <QBuffer>
#include <QMap>
#include <QPointer>
#include <functional>

struct BvPageDescriptor;
namespace PageTable {
using Row = BvPageDescriptor;
}
class BvDockWidget;
class BvHomepage;
class BvCloseFlash;
class Dialog_Base;
class QFrame;
class Widget_StatusBar;
class alarm_widget;
class Widget_Playback;
class repairRecFile;

class MainWindow : public BvWindBase
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Set when the window status restore opened a live-view page (start-up then opens none).
    static bool s_bOpenPreview;
    static Dialog_Base *m_LocalVideoPlay;
    // Called with the name of each close and quit step as it runs (tests follow the order).
    static std::function<void(const QString &)> s_closeTrace;
    // Replaces the closing screen's worker probes (tests).
    static std::function<void(BvCloseFlash *)> s_closeFlashSetup;

    void WaitForSplashsreen();
    bool getServiceState() const { return m_serviceReady; }
    void setServiceState(bool ready) { m_serviceReady = ready; }
    void setWaitLimits(int minimumMs, int maximumMs);
    // The alarm bar offers its pop-up switch once the start-up wait is over.
    void onShowctrl();
    void showMaxReq();
    int openedPage() const { return m_openedPage; }

    void openPage(QWidget *page, QString objectName, const QString &icon, const QString &iconOn,
                  const QString &title);
    QWidget *isPageExist(QString &objectName);
    // A page opened in parts (start-up): built when the user may open it (else null), then
    // opened as openSubWindow opens a new page.
    QWidget *buildAllowedPage(int btn);
    void openBuiltPage(int btn, QWidget *page);
    QByteArray getImage(int kind) const;
    BvHomepage *homePage() const { return m_home; }
    BvDockWidget *alarmDock() const { return m_alarmDock; }
    QWidget *alarmList() const;
    Widget_StatusBar *alarmBar() const { return m_alarmBar; }
    // The remote playback page of single-device login; null in normal login and without an SD card.
    Widget_Playback *singleDevicePlayback() const;
    static QString pageName(int id);
    bool isLocked() const { return m_locked; }
    bool askBeforeClose() const { return m_askBeforeClose; }

    void InitHotKeyBindValue(QMap<int, int> &map);
    void SwitchFunc(int action);
    void saveWindowsStatus();
    void restoreWindowsStatus();
    static void OpenLocalPlayer();
    static void openVideo(QString file);

signals:
    void HideIoAlarm();
    void HidePirAlarm();
    void WebPageSizeChange(int width, int Height);
    void resizeBtnsReq(int height);

public slots:
    void openSubWindow(int btn, bool activate);
    void openSubWindow(int btn) { openSubWindow(btn, true); }
    void selPage(QWidget *page, int index) override;
    bool isCtrBarShow(int top, int x, int height) override;
    void InitWindows() override;
    // Local recording: started with the windows, its files ended first on the way out
    // (MainWindow_localrecord.cpp).
    void startLocalRecording();
    void stopLocalRecording();
    void localRecordHotKey();
    void CreateWidget() override;
    void CreateConnection() override;
    void CreateLayout() override;
    void SetStyle() override {}
    void translateLanguage(bool) override {}
    void OnStopWait();
    void closeWindowRespone();
    void quitMain();
    void btnAlarmClicked();
    void setAlarmPos();
    void btnHideClicked(bool status);
    void btnMaxClicked();
    void btnClearClicked();
    void btnAlarmSoundClicked(bool bopen);
    void btnAlarmPopupClicked(bool);
    void LockResponse();
    void UnlockResponse();
    void diskFullResponse(const QString &path);
    void closeMainResponse();

protected:
    void customEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bringForward(QWidget *page);
    static const PageTable::Row *openableRow(int btn);
    public:
    // The page of a table row, built on `parent` (a page window).
    static QWidget *buildPage(int id, QWidget *parent);
    // Whether the single-device login's device records an SD card (false without a record).
    static bool loginDeviceHasSdCard();
    // A device login: the alarm list hides the alarm kinds the device has not got.
    void hideAlarmKindsTheDeviceLacks();

private:
    // The close path's shared steps: every page stops its videos; windows of their own close.
    void closePageVideos();
    void closeOwnWindows();
    void placeAlarmDock(int height);
    void keepPagesAboveAlarmDock();
    void connectAlarmBar();
    void trace(const char *step);

    BvHomepage *m_home = nullptr;
    QPointer<QWidget> m_singlePlayback;
    // Single-device login: the device's configuration window as the page "Remote_Setting".
    QPointer<QWidget> m_singleWebPage;
    BvDockWidget *m_alarmDock = nullptr;
    Widget_StatusBar *m_alarmBar = nullptr;
    alarm_widget *m_alarmList = nullptr;
    repairRecFile *m_repair = nullptr;
    bool m_serviceReady = false;
    bool m_widgetsCreated = false;
    bool m_locked = false;
    bool m_askBeforeClose = true;
    bool m_quitDone = false;
    QByteArray m_loadingPicture;
    QByteArray m_normalPicture;
    P2PStatusWatch m_p2p;
    DiskFullThrottle m_diskFull;
    int m_webWidth = 0;
    int m_webHeight = 0;
    int m_openedPage = -1;
    int m_minimumWaitMs = 4001;
    int m_maximumWaitMs = 600000;
};
