#pragma once
// Asks into which face group of a device a face goes: the device's groups as the client last
// received them (the stranger group left out). Nothing is sent to the device.
#include "widgets/dialogs/Widget_DialogBase.h"

class BvXPComboBox;
class DeviceIteminfo;
class QPushButton;

class AddFaceToGrpWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    AddFaceToGrpWidget(DeviceIteminfo *device, QWidget *parent = nullptr);
    ~AddFaceToGrpWidget() override;

    // -1 until the user confirms a group.
    int getGrpId() const { return m_grpId; }

    BvXPComboBox *groupBox() const { return m_ComGrp; }
    QPushButton *addButton() const { return m_BtnAdd; }

private:
    void confirm();

    BvXPComboBox *m_ComGrp = nullptr;
    QPushButton *m_BtnAdd = nullptr;
    DeviceIteminfo *m_device = nullptr;
    int m_grpId = -1;
};
