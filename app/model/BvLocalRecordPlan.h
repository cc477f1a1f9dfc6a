#pragma once
#include <QObject>

// One channel's local record plan (alarm and manual plans have no strategy: StrategyID -1).
class BvLocalRecordPlan : public QObject
{
    Q_OBJECT
public:
    explicit BvLocalRecordPlan(QObject *parent = nullptr) : QObject(parent) {}

    quint64 ChannelID = 0;
    qint64 StrategyID = -1;
    bool IsChecked = false;
    bool IsStart = false;
};
