#pragma once
#include "model/bvItemData.h"

// One placement of a device channel in a group (TGroupChannel row).
class bvChannelData : public bvItemData
{
    Q_OBJECT
public:
    explicit bvChannelData(QObject *parent = nullptr) : bvItemData(parent) {}
    int itemType() const override { return 5; }

    quint64 GroupID = 0;
    quint64 DeviceID = 0;
    quint64 NO = 0;
    quint64 StreamType = 0;  // 0 main, 1 sub, 2 mobile
    qint32 Reserve2 = 0;     // non-zero: ball camera
    bool HasRecord = false;
};
