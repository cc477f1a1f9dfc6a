#pragma once
// The face group of a device that a stranger goes into: the groups the device object already
// holds, the stranger group left out, each as "[G<id>]<name>". It sends nothing; the opener reads
// the result (1 OK, -1 Cancel) and the chosen group id.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QMap>

class DeviceIteminfo;
class QComboBox;
class QLabel;
class QPushButton;

class BvRepeatVisitorsAddGroupDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    BvRepeatVisitorsAddGroupDialog(DeviceIteminfo *device, QWidget *parent = nullptr);
    ~BvRepeatVisitorsAddGroupDialog() override;

    // The list text of a group.
    static QString groupText(qint64 id, const QString &name);

    int result = 0;
    qint64 chosenGroupId = -1;

    QComboBox *groups() const { return m_pComboGroup; }
    QPushButton *okButton() const { return m_pBtnOk; }
    QPushButton *cancelButton() const { return m_pBtnCancel; }

private:
    QMap<qint64, QString> m_groupTexts;
    QLabel *m_pLabGroup = nullptr;
    QComboBox *m_pComboGroup = nullptr;
    QPushButton *m_pBtnOk = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
};
