#pragma once
// What the face configuration pages ask of their surroundings: toasts, the device registry in
// ascending ID order, the modal frame of a dialog and the picture file chooser. Tests replace
// them.
#include "faceui/FaceWait.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

class BvEquipmentModel;
class DeviceIteminfo;
class QWidget;

namespace FaceConfigEnv {

struct Seams
{
    std::function<void(int textId)> toast;
    // A toast made of several texts (a save's outcome on several devices).
    std::function<void(const QString &text, bool success)> toastText;
    std::function<QList<DeviceIteminfo *>()> devices;
    // Runs content (owned by the call) in a modal frame titled title; its result.
    std::function<int(QWidget *content, const QString &title)> runDialog;
    // One local picture file ("" when none or several were chosen; the caller says so).
    std::function<QString()> pickPicture;
    // The pictures picked on a device.
    std::function<QList<QJsonObject>(DeviceIteminfo *)> pickDevicePictures;
};
Seams &seams();

// The registry whose connection changes refresh the device lists (the page's host hands it in).
void setRegistry(BvEquipmentModel *registry);
BvEquipmentModel *registry();

void toast(int textId);
void toast(const QString &text, bool success);
QList<DeviceIteminfo *> devices();
DeviceIteminfo *deviceById(quint64 id);
int runDialog(QWidget *content, const QString &title);
QString pickPicture();
QList<QJsonObject> pickDevicePictures(DeviceIteminfo *dev);
// Logged in and online: the pages send nothing to a device that is not.
bool connected(const DeviceIteminfo *dev);
// A transport failure or an empty answer (text 1515) or a time-out (1517): the wait ends and the
// text shows; true when the answer was one of those.
bool failedTransport(const QJsonObject &reply, int result, FaceWait *wait);
// An HTTP API body: "version" "1.0" and the data (none when empty).
QJsonObject versioned(const QJsonObject &data = QJsonObject());

}  // namespace FaceConfigEnv
