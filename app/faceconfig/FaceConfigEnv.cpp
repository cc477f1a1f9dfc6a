#include "faceconfig/FaceConfigEnv.h"

#include "face/FaceOperateObj.h"
#include "faceui/BvRepeatSelSnapedFacePicDialog.h"
#include "faceui/FaceLibraryRules.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceObjectServices.h"
#include "tree/BvEquipmentModel.h"
#include "widgets/dialogs/BvFileDialog.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>

namespace FaceConfigEnv {

Seams &seams()
{
    static Seams s;
    return s;
}

namespace {
QPointer<BvEquipmentModel> s_registry;
}

void setRegistry(BvEquipmentModel *registry) { s_registry = registry; }

BvEquipmentModel *registry() { return s_registry; }

void toast(int textId)
{
    if (seams().toast)
        seams().toast(textId);
    else
        Msg().setMsg(LoadStringFromID(textId), FaceLibraryRules::isSuccessText(textId) ? 1 : 0, false);
}

void toast(const QString &text, bool success)
{
    if (seams().toastText)
        seams().toastText(text, success);
    else
        Msg().setMsg(text, success ? 1 : 0, false);
}

QList<DeviceIteminfo *> devices()
{
    QList<DeviceIteminfo *> all = seams().devices ? seams().devices() : DeviceObjectServices::registry().allDevices();
    all.removeAll(nullptr);
    std::sort(all.begin(), all.end(), [](DeviceIteminfo *a, DeviceIteminfo *b) { return a->ID < b->ID; });
    return all;
}

DeviceIteminfo *deviceById(quint64 id)
{
    for (DeviceIteminfo *d : devices())
        if (quint64(d->ID) == id)
            return d;
    return nullptr;
}

int runDialog(QWidget *content, const QString &title)
{
    if (seams().runDialog)
        return seams().runDialog(content, title);
    Dialog_Base frame(content, title, nullptr);
    frame.activateWindow();
    frame.raise();
    return frame.exec();
}

QList<QJsonObject> pickDevicePictures(DeviceIteminfo *dev)
{
    if (seams().pickDevicePictures)
        return seams().pickDevicePictures(dev);
    // The device's snapped faces, one at a time; the picker asks its own engine while it is open.
    FaceOperateObj::s_EngineType = 1;
    auto *picker = new BvRepeatSelSnapedFacePicDialog(dev, nullptr);
    picker->m_nSelMode = 1;
    picker->hideChk(false);
    QList<QJsonObject> picked;
    {
        // The frame owns the picker: its choice is read before the frame goes.
        Dialog_Base frame(picker, LoadStringFromID(631), nullptr);
        frame.activateWindow();
        frame.raise();
        if (frame.exec() == 1) {
            picker->getSelPic(picked);
            if (picked.isEmpty())
                toast(1280);  // OK with nothing chosen
        }
    }
    FaceOperateObj::s_EngineType = 0;
    return picked;
}

QString pickPicture()
{
    if (seams().pickPicture)
        return seams().pickPicture();
    BvFileDialog chooser;
    chooser.fileMode = QFileDialog::ExistingFiles;
    chooser.nameFilter = QStringLiteral("*.jpg *.jpeg *.png ");
    chooser.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    chooser.showDialog();
    return chooser.selectedFiles.size() == 1 ? chooser.selectedFiles.first() : QString();
}

bool connected(const DeviceIteminfo *dev) { return dev && dev->m_bLogined && dev->isOnlineDev(); }

bool failedTransport(const QJsonObject &reply, int result, FaceWait *wait)
{
    if (result != 1 && result != 2 && !reply.isEmpty())
        return false;
    if (wait)
        wait->close();
    toast(result == 2 ? 1517 : 1515);
    return true;
}

QJsonObject versioned(const QJsonObject &data)
{
    QJsonObject body{{"version", "1.0"}};
    if (!data.isEmpty())
        body.insert(QStringLiteral("data"), data);
    return body;
}

}  // namespace FaceConfigEnv
