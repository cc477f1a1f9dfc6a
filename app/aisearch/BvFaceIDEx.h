#pragma once
// The face module entry page: the face-capable devices as tiles; a double click on an online
// device's tile slides in a face search page bound to that device, which can slide back. At most
// one face page exists, for the device opened last, which is marked as having a face operation
// open (the registry and the deletion dialog read it).
#include <QFrame>
#include <QPointer>

class BvEquipmentModel;
class BvFaceDevWidget;
class BvFaceID;
class DeviceIteminfo;
class QLabel;
class QParallelAnimationGroup;
class QPropertyAnimation;
class QStackedWidget;

class BvFaceIDEx : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kSlideMs = 800;

    // registry: the devices offered (the main window's device registry).
    explicit BvFaceIDEx(BvEquipmentModel *registry, QWidget *parent = nullptr);
    ~BvFaceIDEx() override;

    void OnSwitchPage(QWidget *out, QWidget *in, int direction);

    BvFaceDevWidget *tiles() const { return m_pFaceDevWidget; }
    BvFaceID *facePage() const { return m_pFaceID; }
    DeviceIteminfo *currentDevice() const { return m_pCurDev; }
    QStackedWidget *stack() const { return m_pStackedWidget; }
    QParallelAnimationGroup *slide() const { return m_pAnimGroup; }

public slots:
    void goBackMainRsp();
    void delDevForFaceIDRsp(quint64 id);
    void OnDevConnectStatusChange(quint64 id);
    void openDevice(quint64 id);

private:
    void Init();
    void CreateConnect();
    void dropFacePage();

    BvEquipmentModel *m_registry = nullptr;
    QStackedWidget *m_pStackedWidget = nullptr;
    QWidget *m_pDevPage = nullptr;
    QLabel *m_pLabFaceDevTitle = nullptr;
    BvFaceDevWidget *m_pFaceDevWidget = nullptr;
    QPointer<DeviceIteminfo> m_pCurDev;
    BvFaceID *m_pFaceID = nullptr;
    QPropertyAnimation *m_pAnimOut = nullptr;
    QPropertyAnimation *m_pAnimIn = nullptr;
    QParallelAnimationGroup *m_pAnimGroup = nullptr;
};
