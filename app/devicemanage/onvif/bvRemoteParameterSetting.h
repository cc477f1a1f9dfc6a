#pragma once
// The settings window of an ONVIF camera: live overlay, network, system (maintenance and
// information) and the hidden motion, general and users pages. Queries and saves run one at a
// time on a worker of the window and answer as events; while one runs, the tabs, Refresh and
// Save are disabled, so the GUI thread never waits for the camera.
#include "devicemanage/onvif/OnvifSettingsRecords.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

class DeviceIteminfo;
class QPushButton;
class QStackedWidget;
class bvRemoteParameterSettingGeneral;
class bvRemoteParameterSettingInfo;
class bvRemoteParameterSettingLive;
class bvRemoteParameterSettingMaintain;
class bvRemoteParameterSettingMotion;
class bvRemoteParameterSettingNetWork;
class bvRemoteParameterSettingUsers;

// What the window needs of a logged-in camera, as values: the adapter is reached by vendor and
// device handle (which the adapter looks up, so a stale handle is refused, never followed).
struct OnvifSettingsTarget
{
    int vendor = 3;
    void* handle = nullptr;
    QString name, address, user, password;
    int port = 0;
    int channels = 1;
    std::function<void()> relogin;
};

class bvRemoteParameterSetting : public QWidget
{
    Q_OBJECT
public:
    explicit bvRemoteParameterSetting(QWidget* parent = nullptr);
    ~bvRemoteParameterSetting() override;

    void setCurDevice(DeviceIteminfo* device);
    void setTarget(const OnvifSettingsTarget& target);
    void stopAllPreview();

    // Queue one exchange; the answer is applied on the GUI thread.
    void getbaseInfo(const QString& type, int flag, bool refreshToast = false);
    void savebaseInfo(const QString& type);
    void getServiceSupport();
    bool busy() const { return m_running; }
    // The bound device was deleted from the list while the window stays open.
    bool deviceGone() const { return m_deviceGone; }
    const ServiceSupport& serviceSupport() const { return m_service; }

    QPushButton *m_pBtnLive = nullptr, *m_pBtnNetWork = nullptr, *m_pBtnMotion = nullptr, *m_pBtnGeneral = nullptr,
                *m_pBtnUsers = nullptr, *m_pBtnReboot = nullptr, *m_pBtnMaintain = nullptr, *m_pBtnInfo = nullptr;
    QPushButton *m_pBtnRefresh = nullptr, *m_pBtnSaveAll = nullptr, *m_pBtnSave = nullptr;
    QStackedWidget *stackedWidget = nullptr, *stackedWidget_2 = nullptr;
    bvRemoteParameterSettingLive* m_pWidLive = nullptr;
    bvRemoteParameterSettingNetWork* m_pWidNetWork = nullptr;
    bvRemoteParameterSettingMotion* m_pWidMotion = nullptr;
    bvRemoteParameterSettingGeneral* m_pWidGeneral = nullptr;
    bvRemoteParameterSettingUsers* m_pWidUsers = nullptr;
    bvRemoteParameterSettingMaintain* m_pWidgetMaintain = nullptr;
    bvRemoteParameterSettingInfo* m_pWidInfo = nullptr;

    // Every request text the window sent, in order (for the log and tests).
    QList<QByteArray> sentRequests() const { return m_sent; }

signals:
    void onvifParamClose();
    // A queued exchange ended (tests wait on it).
    void exchangeDone(QString type, int code);

public slots:
    void onSaveClicked();
    void RestoreClickedSlot();
    void RebootClickedSlot();
    void UpgradeClickedSlot();
    void disablebtnSlot(bool disabled);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    enum class Kind { Query, Save, Service };
    struct Job
    {
        Kind kind;
        QString type;
        QByteArray request;
        bool refreshToast = false;
    };
    void enqueue(Job job);
    void startNext();
    void finish(const Job& job, int code, const QByteArray& answer);
    void applyAnswer(const Job& job, int code, const QByteArray& answer);
    void selectLeft(QPushButton* b);
    void showPage(int index, QPushButton* b);
    void setLocked(bool locked);
    void setSaveRefresh(bool save, bool refresh);
    void refresh();
    void onDeviceDestroyed();

    OnvifSettingsTarget m_target;
    QPointer<DeviceIteminfo> m_device;
    ServiceSupport m_service;
    std::deque<Job> m_jobs;
    bool m_running = false;
    bool m_tabsLocked = false;
    bool m_wantSave = true, m_wantRefresh = true;
    bool m_deviceGone = false;
    QList<QByteArray> m_sent;
    std::shared_ptr<bool> m_alive;
};
