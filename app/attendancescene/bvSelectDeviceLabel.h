#pragma once
// The device chooser of the attendance scene: a label whose click opens a menu of the devices
// that can serve the scene (online, with face operations and at least one face group). At start
// and after every change of connections or of the tree it rebuilds the menu and announces the
// remembered device ("deviceid/sceneAttendance"), else the first entry. Entries carry the
// device's ID, so two devices of one name stay apart.
#include <QLabel>
#include <QPointer>

class QAction;
class bvPopMenuWidget;
class BvEquipmentModel;
class bvTreeModel;
class DeviceIteminfo;

class bvSelectDeviceLabel : public QLabel
{
    Q_OBJECT
public:
    explicit bvSelectDeviceLabel(QWidget *parent = nullptr, BvEquipmentModel *registry = nullptr, bvTreeModel *tree = nullptr);

    void setFirstDevice();
    DeviceIteminfo *currentDevice() const { return m_pCurDevice; }
    bvPopMenuWidget *menu() const { return m_pMenu; }

public slots:
    void actionTriggered();
    void updataDevLogin();

signals:
    void setCurDevice(DeviceIteminfo *dev);
    void setCurDevStatus();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void init();
    void fill();
    void announce(DeviceIteminfo *dev);

    bvPopMenuWidget *m_pMenu = nullptr;
    DeviceIteminfo *m_pCurDevice = nullptr;
    QPointer<BvEquipmentModel> m_registry;
    QPointer<bvTreeModel> m_tree;
};
