#pragma once
// The AI setup tab of a device: the AI-capable recorders in a list, one button per AI page the
// chosen device offers, the pages one at a time, and every device exchange for them. A page is
// read as Range (what the device allows) then Get (what each channel holds) and written with one
// Set of all its channels; the pages build the bodies, the host posts them over the device's
// HTTP API under request codes 41 to 74 and hands the replies back. While an exchange runs a
// modal waiting dialog shows (at most 90 s). Rule pages also get the live picture of the channel
// they show, 320 x 240, at most one every 201 ms.
#include "aisetup/LivePictureStream.h"
#include "devices/DeviceIteminfo.h"
#include "widgets/dialogs/WaitingDialog.h"

#include <QJsonObject>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class BvEquipmentModel;
class BvFaceDevBtn;
class QGridLayout;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class bvSetupCCountWidget;
class bvSetupCDWidget;
class bvSetupFDWidget;
class bvSetupHMWidget;
class bvSetupLcdWidget;
class bvSetupPidWidget;
class bvSetupPVDWidget;
class bvSetupRSDWidget;
class bvSetupScheduleWidget;
class bvTreeModel;
struct BvPlayPictureRecord;

class bvSetupWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPages = 11;
    static constexpr int kPictureGapMs = 201;

    // The devices come from the registry, or from `devices` when given (the window's own list);
    // the registry's status changes rebuild the list either way.
    using DeviceSource = std::function<QList<DeviceIteminfo *>()>;
    explicit bvSetupWidget(QWidget *parent = nullptr, BvEquipmentModel *registry = nullptr, bvTreeModel *tree = nullptr,
                           DeviceSource devices = nullptr);
    ~bvSetupWidget() override;

    // What the tab shows and holds, for its window and its tests.
    QListWidget *deviceList() const { return m_list; }
    QPushButton *copyButton() const { return m_copy; }
    BvFaceDevBtn *pageButton(int page) const { return m_pages[page].button; }
    QStackedWidget *stack() const { return m_stack; }
    int pageIndex() const { return m_pageIndex; }
    int currentChannel() const { return m_curChannel; }
    DeviceIteminfo *currentDevice() const { return m_curDev; }
    bvSetupFDWidget *fdPage() const { return m_fd; }
    bvSetupCCountWidget *ccPage() const { return m_cc; }
    bvSetupCDWidget *cdPage() const { return m_cd; }
    bvSetupCDWidget *qdPage() const { return m_qd; }
    bvSetupRSDWidget *rsdPage() const { return m_rsd; }
    bvSetupHMWidget *hmPage() const { return m_hm; }
    bvSetupLcdWidget *lcdPage() const { return m_lcd; }
    bvSetupPidWidget *pidPage() const { return m_pid; }
    bvSetupPVDWidget *pvdPage() const { return m_pvd; }
    bvSetupPVDWidget *lpdPage() const { return m_lpd; }
    bvSetupScheduleWidget *schedulePage() const { return m_schedule; }
    bool isWaiting() const { return m_wait != nullptr; }
    bool isCopying() const { return m_copying; }
    // What the copy dialog hands over, for tests that drive the copy without the dialog.
    void copyTo(const QString &source, const QStringList &targets) { startCopy(source, targets); }
    // The text of the Set failure a reply carries (conflicting functions named).
    static QString analysisRes(const QJsonObject &reply);
    // Request code -> path and body; an empty path for a code that is not sent.
    static QString requestPath(int code);

signals:
    void sendPicture(QPixmap pixmap);

public slots:
    void stopStream(quint64 id);
    void stopWaitDialog();
    void updataDevLogin();
    void channelChangeSlot(const QString &curChannel);
    void OnSingleClicked(QListWidgetItem *item);
    void HttpRespSlot(int index, QJsonObject obj, int res);
    void btnFDetectionClicked();
    void btnCCountingClick();
    void btnCDClicked();
    void btnQDClicked();
    void btnRSDClicked();
    void btnHeatMapClicked();
    void btnLCDClicked();
    void btnPVDClicked();
    void btnPIDClicked();
    void btnLPDClicked();
    void btnScheduleClicked();
    void recvPicture(QPixmap pixmap);
    void copyDevToDevs();

private:
    // One page of the stacked area, as the host drives it; pages not built have no operations
    // and their buttons never show.
    struct Page
    {
        const char *key = nullptr;  // the device's page list entry
        BvFaceDevBtn *button = nullptr;
        QWidget *widget = nullptr;
        std::function<void()> clear, timeOut, display;
        std::function<void(const QJsonObject &)> range, data;
        std::function<QJsonObject()> body;
        std::function<void(const QPixmap &)> picture;
        bool conflictsNamed = true;  // a refused Set names the conflicting functions
    };

    void buildForm();
    void init();
    void createConnect();
    void buildDeviceList(bool update);
    void changeBtnState();
    void refreshPage(int page);
    void savePage(int page);
    void AnalyzeAlarmConfig();
    void showAlarmConfigBtn(const QJsonArray &pages);
    bool sendHttpReq(int code);
    void startWaitDialog();
    void refreshTimeOut();
    void stopStream();
    void startStream(int channel);
    void customEvent(QEvent *event) override;
    static void pictureCb(const BvPlayPictureRecord *picture, void *user);
    void attachDevice(DeviceIteminfo *device);
    // The copy of every page of one device to others: the source's pages read, then per target
    // its online channels asked and every page's Set sent cut down to them.
    void startCopy(const QString &source, const QStringList &targets);
    void getNextHttp();
    void getOnlineChannels(const QJsonObject &reply);
    static void filterNotOnlineChannels(QJsonObject &body, const QList<QString> &online);
    void copyDevRes(bool ok, const QString &reason);
    bool isBuilt(int code) const;

    QList<DeviceIteminfo *> allDevices() const;
    DeviceIteminfo *deviceById(quint64 id) const;

    BvEquipmentModel *m_registry = nullptr;
    DeviceSource m_devices;
    bvTreeModel *m_tree = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_copy = nullptr;
    QGridLayout *m_buttonGrid = nullptr;
    QStackedWidget *m_stack = nullptr;
    Page m_pages[kPages];
    bvSetupFDWidget *m_fd = nullptr;
    bvSetupCCountWidget *m_cc = nullptr;
    bvSetupCDWidget *m_cd = nullptr;
    bvSetupCDWidget *m_qd = nullptr;
    bvSetupRSDWidget *m_rsd = nullptr;
    bvSetupHMWidget *m_hm = nullptr;
    bvSetupLcdWidget *m_lcd = nullptr;
    bvSetupPidWidget *m_pid = nullptr;
    bvSetupPVDWidget *m_pvd = nullptr;
    bvSetupPVDWidget *m_lpd = nullptr;
    bvSetupScheduleWidget *m_schedule = nullptr;

    int m_pageIndex = 0;
    int m_curChannel = -1;
    bool m_refreshing = false;
    bool m_saving = false;
    bool m_copying = false;
    QList<quint64> m_copyTargets;
    QList<int> m_queue;
    QList<QString> m_onlineChannels;
    QPointer<DeviceIteminfo> m_devBeforeCopy;
    QPointer<DeviceIteminfo> m_curDev;
    QMetaObject::Connection m_replies;
    QPointer<WaitingDialog> m_wait;
    LivePictureStream m_stream;
    QTimer m_waitTimer;
    static std::atomic<qint64> s_lastPicture;
};
