#pragma once
#include <QtGlobal>

// One channel's local record plan: a row of TLocalRecordSchedule, or of TAlarmAndManualSchedule,
// whose plans have no strategy (StrategyID -1).
struct BvLocalRecordPlan
{
    quint64 ChannelID = 0;
    quint64 StrategyID = quint64(-1);
    bool IsChecked = false;
    bool IsStart = false;
};
