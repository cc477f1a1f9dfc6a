#pragma once
#include "model/bvItemData.h"

class DeviceIteminfo;

// A group of the device tree (TGroup row): a device's own group, a plain group or a custom group.
class bvGroupData : public bvItemData
{
    Q_OBJECT
public:
    explicit bvGroupData(QObject *parent = nullptr);
    ~bvGroupData() override;

    QIcon icon(int role) override;
    QIcon ficon() override;
    QColor color() override;
    bool compare(const QRegExp &expression, int kind) override;

    bool isCustom() const { return m_groupType == 2 || m_treeItemType == bvTreeKind::CustomRoot; }
    bool isSwitchDevGroup() const;
    bool isInitialDevGroup() const;
    void setLocalPbGropData(bvGroupData *group);

    QIcon m_icon;
    int m_offline = 1;
    bool m_bSupportFace = false;
    bool m_bSupportVehicle = false;
    bool m_bIsHttpDev = false;
    bool m_bIsIPC = false;
    quint64 m_parentID = 0;
    int m_groupType = 1;

private:
    bool compareByKind(const QRegExp &rx, int kind) const;
};
