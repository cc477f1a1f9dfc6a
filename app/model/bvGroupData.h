#pragma once
#include "model/bvItemData.h"

// A group of the device tree (TGroup row).
class bvGroupData : public bvItemData
{
    Q_OBJECT
public:
    explicit bvGroupData(QObject *parent = nullptr) : bvItemData(parent) {}
    int itemType() const override { return 3; }

    quint64 parentID = 0;
    qint32 GroupType = 0;  // 2 a custom group
};
