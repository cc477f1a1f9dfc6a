#pragma once
// Chooses a camera and a switch or recorder of the topology for the path display. With a
// managed recorder chosen, OK first asks it for its IP channels: the path is animated only when
// the recorder lists the camera, and each failed check says why on a toast.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QJsonObject>
#include <QPointer>
#include <QVector>

class BvEquipmentModel;
class BvSwitchTopology;
class BvXPComboBox;
class DeviceIteminfo;
class QLabel;
class QPushButton;

class bvShowPath : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kChannelsIndex = 180;
    static constexpr int kTimeoutSec = 20;

    bvShowPath(const BvSwitchTopology &topology, BvEquipmentModel *registry, QWidget *parent = nullptr);

    // Offers switches and recorders in one box and cameras in the other; may be called again.
    void setSelectDevice(const QVector<int> &nodes);
    bool getshowAnimationStatus() const { return m_bShowAnimation; }
    int selectedIpc() const { return m_ipc; }
    int selectedNvr() const { return m_nvr; }
    BvXPComboBox *ipcBox() const { return m_pComIPCDevice; }
    BvXPComboBox *nvrBox() const { return m_pComNVRDevice; }
    QPushButton *okButton() const { return m_pBtnOk; }

public slots:
    void onOkclicked();
    void onCancelclicked();
    void getDevChannInfo(int index, QJsonObject obj, int res);

private:
    void Init();
    void getDevChInfo(DeviceIteminfo *device);

    const BvSwitchTopology &m_topology;
    BvEquipmentModel *m_registry = nullptr;
    int m_ipc = -1;
    int m_nvr = -1;
    bool m_bShowAnimation = false;
    QPointer<DeviceIteminfo> m_asked;
    QLabel *m_pLabIPCDevice = nullptr;
    BvXPComboBox *m_pComIPCDevice = nullptr;
    QLabel *m_pLabNVRDevice = nullptr;
    BvXPComboBox *m_pComNVRDevice = nullptr;
    QPushButton *m_pBtnOk = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
};
