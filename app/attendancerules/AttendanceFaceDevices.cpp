#include "attendancerules/AttendanceFaceDevices.h"

#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "tree/BvEquipmentModel.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>

namespace attendancefaces {

QList<DeviceIteminfo *> devicesById(BvEquipmentModel *registry)
{
    QList<DeviceIteminfo *> devices = registry ? registry->devices() : QList<DeviceIteminfo *>();
    devices.removeAll(nullptr);
    std::sort(devices.begin(), devices.end(), [](DeviceIteminfo *a, DeviceIteminfo *b) { return a->ID < b->ID; });
    return devices;
}

void offerFaceDevices(QComboBox *box, const QList<DeviceIteminfo *> &devices, quint64 chosenId,
                      DeviceIteminfo *current)
{
    const QSignalBlocker block(box);
    box->clear();
    for (DeviceIteminfo *d : devices)
        if (d->isOnlineDev() && d->SupportFaceOP)
            box->addItem(d->Name, QVariant::fromValue<quint64>(quint64(d->ID)));
    int at = box->findData(QVariant::fromValue<quint64>(chosenId));
    if (at < 0 && current)
        at = box->findData(QVariant::fromValue<quint64>(quint64(current->ID)));
    if (at >= 0)
        box->setCurrentIndex(at);
}

void askFacesById(DeviceIteminfo *device, const char *msgId, const QJsonArray &ids, int requestIndex)
{
    const QJsonObject request{{"msgType", "AI_getAddedFacesById"},
                              {"data", QJsonObject{{"MsgId", QLatin1String(msgId)},
                                                   {"FacesId", ids},
                                                   {"SimpleInfo", 0},
                                                   {"WithImage", 0},
                                                   {"WithFeature", 1}}}};
    FaceOperateObj::sendRequest(device, QStringLiteral("/API/AI/AddedFaces/GetById"), request, requestIndex);
}

QList<QJsonObject> faceObjects(const QJsonArray &faces)
{
    QList<QJsonObject> list;
    for (const QJsonValue &v : faces)
        if (v.isObject())
            list.append(v.toObject());
    return list;
}

}  // namespace attendancefaces
