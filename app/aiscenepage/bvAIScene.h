#pragma once
// Page 20, the AI scene: the devices that offer the counting scenario in a list, one bound at a
// time, and its three pages (live, statistics, set-up) in a stack. The page is the only one that
// talks to the device for the scenario's real-time counts (every 30 s), the live page's day
// statistics and the set-up data: it receives every reply of the scenario's request indexes
// from the bound device and hands each to the page that needs it. It owns the one waiting
// dialog (at most 480 s) and the advertising image store.
#include "devices/DeviceIteminfo.h"
#include "widgets/dialogs/WaitingDialog.h"
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class BvEquipmentModel;
class BvFaceDevBtn;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class QTimer;
class bvSceneGroupChannel;
class bvSceneImageStore;
class bvSceneSearch;
class bvSceneSetup;
class bvTreeModel;

class bvAIScene : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 30000;
    static constexpr int kWaitMs = 480000;
    static constexpr int kTimeoutSec = 20;

    // registry: the devices to offer (the process's registry when null); tree: their groups'
    // icons and channels (the process's tree when null).
    explicit bvAIScene(QWidget *parent = nullptr, BvEquipmentModel *registry = nullptr, bvTreeModel *tree = nullptr);
    ~bvAIScene() override;

    Q_INVOKABLE void setDisplaybar(bool show);
    void getCCSearchAll(QJsonObject reply);

    // What the page holds, for the window and the tests.
    QListWidget *deviceList() const { return m_pListGroup; }
    QStackedWidget *stack() const { return m_stackedWidget; }
    bvSceneGroupChannel *livePage() const { return m_pGroupChanelScene; }
    bvSceneSearch *searchPage() const { return m_pSearchScene; }
    bvSceneSetup *setupPage() const { return m_pSetupScene; }
    bvSceneImageStore *imageStore() const { return m_store; }
    BvFaceDevBtn *pageButton(int i) const { return m_buttons[i]; }
    DeviceIteminfo *curDevice() const { return m_curDevice; }
    QTimer *refreshTimer() const { return m_refreshTimer; }
    QTimer *waitTimer() const { return m_waitTimer; }
    bool isWaiting() const { return m_waitDialog != nullptr; }
    WaitingDialog *waitDialog() const { return m_waitDialog; }

public slots:
    void startWaitForDialg(QWidget *pParent);
    void getCCScenario();
    void getImageSlot(QWidget *widget);
    void addImageSlot(QString imageName, QString imageData, QWidget *imageWidget);
    void deleteImageSlot(QStringList names, QWidget *widget);
    void getSingleImage();
    void recHttpResp(int index, QJsonObject obj, int res);
    void updataDevLogin();
    void OnSingleClicked(QListWidgetItem *item);
    void windowBaseMoveRes();
    void stopWaitForDialg();
    void getCCSetupData();

protected:
    // The number bars are windows of their own: they go when the page is not shown and follow
    // its window's moves.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void init();
    void CreateConnect();
    void fillDeviceList();
    void choosePage(int page);
    bool deviceReady() const;
    void unbind();
    bool post(const QString &path, const QJsonObject &body, int index, int timeoutSec);
    QList<DeviceIteminfo *> devices() const;

    BvEquipmentModel *m_registry = nullptr;
    bvTreeModel *m_tree = nullptr;
    QPointer<DeviceIteminfo> m_curDevice;
    QMetaObject::Connection m_replies;
    QPointer<QWidget> m_watchedWindow;
    QPointer<WaitingDialog> m_waitDialog;
    QTimer *m_waitTimer = nullptr;
    QTimer *m_refreshTimer = nullptr;
    bvSceneImageStore *m_store = nullptr;

    QListWidget *m_pListGroup = nullptr;
    BvFaceDevBtn *m_buttons[4] = {};
    QStackedWidget *m_stackedWidget = nullptr;
    bvSceneGroupChannel *m_pGroupChanelScene = nullptr;
    bvSceneSearch *m_pSearchScene = nullptr;
    bvSceneSetup *m_pSetupScene = nullptr;
};
