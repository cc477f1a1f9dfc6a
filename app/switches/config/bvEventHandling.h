#pragma once
// The alarm events of one PoE switch: the shared event model pointed at the switch, a check box
// per row and in the header, and a clear button that removes the checked rows. GUI thread.
#include "widgets/dialogs/Widget_DialogBase.h"

class BvEquipmentHeadView;
class QPushButton;
class QTableView;
class bvEventHandlingModel;

class bvEventHandling : public Widget_DialogBase
{
    Q_OBJECT
public:
    bvEventHandling(quint64 deviceId, const QString &name, QWidget *parent = nullptr);

    QTableView *table() const { return m_table; }
    QPushButton *clearButton() const { return m_clear; }
    BvEquipmentHeadView *header() const { return m_header; }

private:
    void Init();

    quint64 m_deviceId;
    QString m_name;
    bvEventHandlingModel *m_model = nullptr;
    BvEquipmentHeadView *m_header = nullptr;
    QTableView *m_table = nullptr;
    QPushButton *m_clear = nullptr;
};
