// Stands in for the switch broadcast handler until the topology page's one is linked: a weak
// definition, built outside the unity batches so that the real one replaces it.
#include "face/FaceOperateObj.h"

__attribute__((weak)) void FaceOperateObj::analyseSwitch(QJsonObject, DeviceIteminfo *, int, int) {}
