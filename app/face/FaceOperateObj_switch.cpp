// The switch side of the face and AI message client: the switch broadcast answers that the
// device objects route here by their request index.
#include "face/FaceOperateObj.h"

void FaceOperateObj::analyseSwitch(const QJsonObject &reply, DeviceIteminfo *dev, int result, int index)
{
    if (index == 145)
        emit SwitchBroadcastInfo_Req(reply, dev, result);
}
