#pragma once
// The face-group chooser of the face search page: the devices of the chosen channels on the
// left, the face groups of one of them as check boxes under an all box on the right. Groups are
// chosen from one device at a time: touching one device's groups clears every other device's
// choice. OK ends the dialog with 1, Cancel with -1.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QList>
#include <QMap>

class DeviceIteminfo;
class QCheckBox;
class QGridLayout;
class QListWidget;
class QListWidgetItem;

class GroupWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    using GroupChecks = QMap<qint64, bool>;
    using DeviceGroups = QMap<DeviceIteminfo *, GroupChecks>;

    explicit GroupWidget(QWidget *parent = nullptr);
    void InitsingerWidget(DeviceGroups groupsPerDevice, DeviceIteminfo *device, GroupChecks groupsOfDevice);
    void getSelGrpIds(DeviceGroups &groupsPerDevice, QList<qint64> &ids, DeviceIteminfo *&device);
    void ClearOtherGrpList();

    // The shown device's group boxes in ascending group id, the all box and the device list (tests).
    QList<QCheckBox *> boxes() const { return m_boxes; }
    QCheckBox *allBox() const { return m_allBox; }
    QListWidget *deviceList() const { return m_list; }
    DeviceIteminfo *currentDevice() const { return m_device; }

public slots:
    void ClicksingerGrp();
    void ClickAllGrps();
    void ChangeListItem(QListWidgetItem *item);
    void addGroupFaceInfo() { emit doneRequest(1, nullptr); }
    void Canceladd() { emit doneRequest(-1, nullptr); }

private:
    void fillBoxes(DeviceIteminfo *device, bool skipStranger);
    void updateAllBox();

    DeviceGroups m_groups;
    QMap<QListWidgetItem *, DeviceIteminfo *> m_rows;
    QListWidgetItem *m_curRow = nullptr;
    DeviceIteminfo *m_device = nullptr;
    QCheckBox *m_allBox = nullptr;
    QGridLayout *m_grid = nullptr;
    QListWidget *m_list = nullptr;
    QList<QCheckBox *> m_boxes;
    QMap<qint64, QCheckBox *> m_boxById;
};
