/*
 * Translates device alarm codes to alarm kinds with one fixed switch; several codes may share a
 * kind, as 272 and 861 do, so the kind alone does not give the code back.
 */
#include "alarm/AlarmCache.h"

namespace AlarmCodes {

bool setAlarmType(int code, ALARM_TYPE &type)
{
    switch (code) {
    case 11: case 12: case 13: case 14: case 15: case 16:
        // Mapped by offset, so code 13 gives ALARM_PVD + 2; the enum values from ALARM_PVD on must
        // stay in code order.
        type = ALARM_TYPE(ALARM_PVD + (code - 11));
        return true;
    case 17: type = ALARM_OFFLINE; return true;
    case 187: type = ALARM_PIR; return true;
    case 189: type = ALARM_VIDEO_LOSS; return true;
    case 191: type = ALARM_MOTION; return true;
    case 192: type = ALARM_IO; return true;
    case 207: type = ALARM_VT; return true;
    case 213: type = ALARM_DISK; return true;
    case 215: type = ALARM_LCD; return true;
    case 216: type = ALARM_SOD; return true;
    case 218: type = ALARM_PID; return true;
    case 248: type = ALARM_PD; return true;
    case 249: type = ALARM_FD; return true;
    case 250: type = ALARM_CC; return true;
    case 259: type = ALARM_CH_MODE; return true;
    case 272: case 861: type = ALARM_SD; return true;
    default: return false;
    }
}

}  // namespace AlarmCodes
