#pragma once
// Picks the face group of a device that persons move to; the stranger group is never offered.
// It sends nothing: the member editor reads the chosen Id after result 1.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QJsonObject>
#include <QList>

class BvXPComboBox;
class DeviceIteminfo;
class QPushButton;

class BvSelectFaceGroupDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    BvSelectFaceGroupDialog(QWidget *parent, DeviceIteminfo *device);

    qint64 m_nMoveToGroupId = -1;
    BvXPComboBox *groups() const { return m_pComboxGroup; }

public slots:
    void moveToclicked();
    void cancelclicked();

private:
    QList<QJsonObject> m_offered;
    BvXPComboBox *m_pComboxGroup = nullptr;
    QPushButton *m_pBtnMoveto = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
};
