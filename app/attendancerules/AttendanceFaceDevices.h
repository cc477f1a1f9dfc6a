#pragma once
// What the attendance pages that read a device's face library share: the devices to choose
// from, the box that offers the online ones that keep faces, and the ask for faces by id.
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

class BvEquipmentModel;
class DeviceIteminfo;
class QComboBox;

namespace attendancefaces {

// The registry's devices by ascending id (none without a registry).
QList<DeviceIteminfo *> devicesById(BvEquipmentModel *registry);

// Refills `box` with the online devices of `devices` that keep faces (no change signal while it
// does) and selects `chosenId`, else `current`, when it is among them.
void offerFaceDevices(QComboBox *box, const QList<DeviceIteminfo *> &devices, quint64 chosenId,
                      DeviceIteminfo *current);

// Asks `device` for the faces `ids`: no picture, with features, the reply tagged with `msgId`.
void askFacesById(DeviceIteminfo *device, const char *msgId, const QJsonArray &ids, int requestIndex);

// The objects of a reply's "FaceInfo" array.
QList<QJsonObject> faceObjects(const QJsonArray &faces);

}  // namespace attendancefaces
