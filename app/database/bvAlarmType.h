#pragma once
// The program's alarm kinds. The linkage rows of a channel exist for the coarse kinds 0, 1, 2,
// 4, 8, 17 and 23; every intelligent-analysis kind folds into 4 (ALARM_INTELLIGENT).
#include <QtGlobal>

enum ALARM_TYPE : qint32 {
    ALARM_MOTION = 0,
    ALARM_IO = 1,
    ALARM_VIDEO_LOSS = 2,
    ALARM_DISK = 3,
    ALARM_INTELLIGENT = 4,
    ALARM_PID = 5,
    ALARM_LCD = 6,
    ALARM_SOD = 7,
    ALARM_PIR = 8,
    ALARM_VT = 9,
    ALARM_PD = 10,
    ALARM_FD = 11,
    ALARM_CC = 12,
    ALARM_CH_MODE = 13,
    ALARM_SD = 14,
    ALARM_JSON_REPORT = 15,
    ALARM_PERSON = 16,
    ALARM_OFFLINE = 17,
    ALARM_PVD = 18,
    ALARM_CD = 19,
    ALARM_QD = 20,
    ALARM_LPD = 21,
    ALARM_RSD = 22,
    ALARM_AD = 23,
};
