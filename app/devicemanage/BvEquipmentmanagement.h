#pragma once
// The device management page (page 6): one tab widget with the device list, the device groups
// and, in some editions, the custom groups; it shows the one waiting dialog the tabs ask for.
#include "widgets/dialogs/WaitingDialog.h"

#include <QPointer>
#include <QWidget>

class BvEquipmentModel;
class CustomGroupWidget;
class QTabWidget;
class WaitingDialog;
class Widget_Device_Online;
class widget_device_group;
class widget_device_table;

class BvEquipmentmanagement : public QWidget
{
    Q_OBJECT
public:
    // registry: the device registry the page acts on (not owned).
    explicit BvEquipmentmanagement(QWidget *parent = nullptr, BvEquipmentModel *registry = nullptr);
    ~BvEquipmentmanagement() override;

    void closeRemoteWindow();

    QTabWidget *tabs() const { return m_tabs; }
    widget_device_table *deviceTable() const { return m_table; }
    widget_device_group *deviceGroups() const { return m_groups; }
    Widget_Device_Online *onlineDevices() const { return m_online; }
    // False while the online-device tab searches or changes devices: the page may not close then.
    Q_INVOKABLE bool canBeClosed() const;
    CustomGroupWidget *customGroups() const { return m_custom; }
    WaitingDialog *waitingDialog() const { return m_wait; }

    // Runs a waiting dialog (tests answer instead of a nested loop).
    static void setWaitRunner(std::function<void(WaitingDialog *)> runner);

public slots:
    void TabWidgetCurIndexChanged(int index);
    void startWaitForDialg(int x, int y);
    void stopWaitForDialg();

private:
    QTabWidget *m_tabs = nullptr;
    widget_device_table *m_table = nullptr;
    widget_device_group *m_groups = nullptr;
    Widget_Device_Online *m_online = nullptr;
    CustomGroupWidget *m_custom = nullptr;
    QPointer<WaitingDialog> m_wait;
};
