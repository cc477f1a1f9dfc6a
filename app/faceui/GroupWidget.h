#pragma once
// The face-group chooser of the face pages: the face groups of one device as check boxes, with
// a choice of device when several offer groups. The checks of every device are kept while the
// chooser is open and handed back with the device shown last. OK ends the dialog with 1.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QList>
#include <QMap>
#include <QPointer>

class DeviceIteminfo;
class QCheckBox;
class QComboBox;
class QVBoxLayout;

class GroupWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    using GroupChecks = QMap<qint64, bool>;
    using DeviceGroups = QMap<DeviceIteminfo *, GroupChecks>;

    explicit GroupWidget(QWidget *parent = nullptr);
    void InitsingerWidget(DeviceGroups groupsPerDevice, DeviceIteminfo *device, GroupChecks groupsOfDevice);
    void getSelGrpIds(DeviceGroups &groupsPerDevice, QList<qint64> &ids, DeviceIteminfo *&device);

    // The shown device's boxes, in group-id order (tests).
    QList<QCheckBox *> boxes() const { return m_boxes; }
    void showDevice(DeviceIteminfo *device);
    void accept() { emit doneRequest(1, nullptr); }

private:
    void keepChecks();

    DeviceGroups m_groups;
    DeviceIteminfo *m_device = nullptr;
    QList<DeviceIteminfo *> m_devices;
    QComboBox *m_deviceBox = nullptr;
    QVBoxLayout *m_boxLayout = nullptr;
    QList<QCheckBox *> m_boxes;
};
