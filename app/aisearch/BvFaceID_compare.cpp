// Comparison on a search page: pictures from local files or from a result are uploaded to the
// devices as compare faces, and a comparison search finds the captures that resemble them.
#include "aisearch/BvFaceID.h"

#include "faceui/BvAttributesWidget.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "face/FaceRecords.h"
#include "faceui/AddOptionDialog.h"
#include "faceui/BvComparePicWidget.h"
#include "faceui/SelDevFacePicDialog.h"
#include "videowindow/PlaybackEnv.h"
#include "widgets/dialogs/BvFileDialog.h"
#include "faceui/BvSearchPicWidget.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QJsonArray>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>

namespace {
// A compare picture from a file: a photo, not a film.
constexpr qint64 kMaxCompareFile = 4 * 1024 * 1024;
constexpr int kMaxCompareFiles = 30;

// A key the source record lacks still goes out, as null: inserting an undefined value would drop it.
QJsonValue orNull(const QJsonValue &v) { return v.isUndefined() ? QJsonValue(QJsonValue::Null) : v; }
}

bool BvFaceID::addComparePictureFiles(const QStringList &paths)
{
    // One to thirty pictures at a time.
    if (paths.isEmpty() || paths.size() > kMaxCompareFiles) {
        PlaybackEnv::toast(1861);
        return false;
    }
    QList<QJsonObject> pics;
    for (const QString &path : paths) {
        QFile f(path);
        if (QFileInfo(path).size() > kMaxCompareFile || !f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(f.readAll().toBase64());
        if (FaceRecords::decodePicture(text).isNull())
            continue;  // not a readable picture of a sensible size
        pics << QJsonObject{{"Id", -1}, {"GrpId", 1}, {"Image1", text}, {"UIid", s_nUIid++}};
    }
    if (pics.isEmpty()) {
        PlaybackEnv::toast(1312);
        return false;
    }
    const QList<DeviceIteminfo *> devices = checkedDevices();
    if (devices.isEmpty()) {
        PlaybackEnv::toast(626);
        return false;
    }
    OnFillComparePicJson(pics, devices, QStringLiteral("FaceID_Add_ComparePic_VMS"));
    return true;
}

std::function<int()> &BvFaceID::sourceSeam()
{
    static std::function<int()> seam;
    return seam;
}

std::function<void(BvFileDialog &)> &BvFaceID::localChooserSeam()
{
    static std::function<void(BvFileDialog &)> seam = [](BvFileDialog &chooser) { chooser.showDialog(); };
    return seam;
}

std::function<QList<QJsonObject>(DeviceIteminfo *)> &BvFaceID::devicePickSeam()
{
    static std::function<QList<QJsonObject>(DeviceIteminfo *)> seam;
    return seam;
}

void BvFaceID::OnAddBtnClick()
{
    const QList<DeviceIteminfo *> devices = checkedDevices();
    if (devices.isEmpty()) {
        PlaybackEnv::toast(626);
        return;
    }
    const int option = sourceSeam() ? sourceSeam()() : AddOptionDialog::choose();
    if (option == AddOptionDialog::LocalFile) {
        BvFileDialog chooser;
        chooser.fileMode = QFileDialog::ExistingFiles;
        chooser.nameFilter = QStringLiteral("*.jpg *.jpeg *.png ");
        chooser.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        localChooserSeam()(chooser);
        addComparePictureFiles(chooser.selectedFiles);
    } else if (option == AddOptionDialog::DeviceCapture) {
        addDevicePictures(devices);
    }
}

bool BvFaceID::addDevicePictures(const QList<DeviceIteminfo *> &devices)
{
    DeviceIteminfo *dev = m_curDevice;
    if (!dev || !devices.contains(dev))
        dev = devices.first();
    // The picker asks its own engine while it is open.
    FaceOperateObj::s_EngineType = 1;
    const QList<QJsonObject> picked = devicePickSeam() ? devicePickSeam()(dev) : SelDevFacePicDialog::pick(dev);
    FaceOperateObj::s_EngineType = 0;
    QList<QJsonObject> pics;
    for (const QJsonObject &r : picked) {
        const QJsonValue own = r.value(QLatin1String("bFaceImage"));
        const QString key = own.isBool() && !own.toBool() ? QStringLiteral("Image1") : QStringLiteral("FaceImage");
        const QString text = r.value(key).toString();
        if (FaceRecords::decodePicture(text).isNull())
            continue;  // a picture the device sent that cannot be shown is not compared either
        pics << QJsonObject{{"Id", -1},
                            {"GrpId", 1},
                            {"Image1", text},
                            {"Feature", orNull(r.value(QLatin1String("Feature")))},
                            {"FtVersion", orNull(r.value(QLatin1String("FtVersion")))},
                            {"MD5", r.value(QLatin1String("MD5"))},
                            {"UIid", s_nUIid++}};
    }
    if (pics.isEmpty())
        return false;  // nothing chosen: nothing to upload
    OnFillComparePicJson(pics, devices, QStringLiteral("FaceID_Add_ComparePic_VMS"));
    return true;
}

void BvFaceID::OnFillComparePicJson(const QList<QJsonObject> &pics, const QList<DeviceIteminfo *> &devices,
                                    const QString &msgId, bool wait)
{
    if (pics.isEmpty())
        return;
    QJsonArray faces;
    for (const QJsonObject &p : pics)
        faces.append(p);
    const QJsonObject request{{"msgType", "AI_addCompareFaces"},
                              {"data", QJsonObject{{"MsgId", msgId},
                                                   {"Count", pics.size()},
                                                   {"WithImage", 1},
                                                   {"WithFeature", 1},
                                                   {"FaceInfo", faces}}}};
    int sent = 0;
    for (DeviceIteminfo *d : devices) {
        m_facePicInfos[quint64(d->ID)].sentComparePics = pics;
        sent += send(d, QStringLiteral("/API/AI/CompareFaces/Add"), request) ? 1 : 0;
    }
    // Nothing went out (no device client, no channel): no answer can come to end a wait, so
    // the failure is said now instead of a waiting dialog that would run out its minute and
    // close with nothing said.
    if (!sent) {
        PlaybackEnv::toast(FaceOperateObj::kFailureText);
        return;
    }
    if (wait)
        startWaitForDialg();
}

void BvFaceID::parseFaceObj_Add_ComparePic(DeviceIteminfo *dev, const QJsonObject &data, const QString &msgId)
{
    const QList<QJsonObject> sent = m_facePicInfos.value(quint64(dev->ID)).sentComparePics;
    // Record i of the answer is the device's record of picture i sent. Only as many are read as
    // were sent, however many the device lists; a record that is not an object is that
    // picture's failure and keeps its place, so the records after it stay paired with their own
    // pictures.
    const QJsonArray results = data.value(QLatin1String("Result")).toArray();
    const QJsonArray faces = data.value(QLatin1String("FaceInfo")).toArray();
    const int n = qMin(qMin(results.size(), faces.size()), sent.size());
    int notAdded = sent.size() - n;
    QList<QJsonObject> added;
    for (int i = 0; i < n; ++i) {
        if (!faces.at(i).isObject()) {
            ++notAdded;
            continue;
        }
        QJsonObject entry = faces.at(i).toObject();
        if (sent.at(i).contains(QLatin1String("UIid")))
            entry.insert(QStringLiteral("UIid"), sent.at(i).value(QLatin1String("UIid")).toInt());
        entry.insert(QStringLiteral("bUpload"), true);
        entry.insert(QStringLiteral("bSelOnUi"), true);
        const QString md5 = entry.value(QLatin1String("MD5")).toString();
        bool held = false;
        for (const QJsonObject &p : qAsConst(m_comparePics))
            held = held || (!md5.isEmpty() && p.value(QLatin1String("MD5")).toString() == md5);
        if (held)
            continue;
        // The strip shows what was sent when the device gives no picture back.
        if (!entry.value(QLatin1String("Image1")).isString())
            entry.insert(QStringLiteral("Image1"), sent.at(i).value(QLatin1String("Image1")));
        m_comparePics.insert(entry.value(QLatin1String("Id")).toVariant().toLongLong(), entry);
        added << entry;
    }
    if (!added.isEmpty())
        getPicReq();
    stopWaitForDialg();
    // Pictures the device gave no record for are not compare pictures: the user is told how
    // many, instead of finding fewer in the strip than were sent.
    if (notAdded > 0)
        PlaybackEnv::toastText(LoadStringFromID(kComparePicsNotAddedText).arg(notAdded).arg(sent.size()));
    if (msgId == QLatin1String("FaceID_Add_ManualComparePic_VMS") && !added.isEmpty())
        OnCompareReq(added);
}

void BvFaceID::OnCompareReq(const QList<QJsonObject> &pics)
{
    QString start, end;
    if (!startChain(1, start, end))
        return;
    QJsonArray faces;
    for (const QJsonObject &p : pics)
        faces.append(p);
    QJsonArray attrs[5];
    m_pAttributes->getBvAttributesValue(attrs[0], attrs[1], attrs[4], attrs[2], attrs[3]);
    sendToCheckedDevices(QStringLiteral("/API/AI/SnapedFaces/Search"), "AI_searchSnapedFaces", [&](DeviceIteminfo *d) {
        QJsonObject data{{"MsgId", "FaceID_SnapedFacesCompare_VMS"},
                         {"StartTime", start},
                         {"EndTime", end},
                         {"Chn", channelNumbers(d)},
                         {"Similarity", m_pSliderSimilarity->value()},
                         {"WithRecord", 1},
                         {"Engine", 0},
                         {"count", pics.size()},
                         {"FaceInfo", faces},
                         {"AlarmGroup", QJsonArray()}};
        // A comparison names only the attributes filtered on.
        const char *const keys[] = {"Gender", "fAttrAge", "GlassesType", "Expression", "MouthMask"};
        for (int i = 0; i < 5; ++i)
            if (!attrs[i].isEmpty())
                data.insert(QLatin1String(keys[i]), attrs[i]);
        return data;
    });
}

void BvFaceID::OnMCompareBtnClick()
{
    if (playerBusy()) {
        PlaybackEnv::toast(1377);
        return;
    }
    if (!m_curDevice)
        return;
    QList<QJsonObject> checked;
    m_grid->getSelPic(checked);
    QList<QJsonObject> pics;
    for (const QJsonObject &r : qAsConst(checked)) {
        const bool face = !r.contains(QLatin1String("bFaceImage")) || r.value(QLatin1String("bFaceImage")).toBool();
        pics << QJsonObject{{"Id", -1},
                            {"GrpId", 1},
                            {"Image1", orNull(r.value(QLatin1String(face ? "FaceImage" : "Image1")))},
                            {"Feature", orNull(r.value(QLatin1String("Feature")))},
                            {"FtVersion", orNull(r.value(QLatin1String("FtVersion")))},
                            {"UIid", s_nUIid++}};
    }
    if (pics.isEmpty())
        return;
    OnFillComparePicJson(pics, {m_curDevice.data()}, QStringLiteral("FaceID_Add_ManualComparePic_VMS"));
}

void BvFaceID::QuickCompareRsp(QVariant id)
{
    if (!m_curDevice || !FaceOperateObj::ofDevice(m_curDevice))
        return;
    // The capture is compared at once, as it is: nothing is uploaded and the strip stays.
    const quint64 devId = quint64(m_curDevice->ID);
    const QList<QJsonObject> page = m_faceMode ? m_facePicInfos.value(devId).pagePics : m_hvPicInfos.value(devId).pagePics;
    QJsonObject rec;
    for (const QJsonObject &r : page)
        if (r.value(QLatin1String("UUId")).toVariant() == id)
            rec = r;
    const QJsonObject pic{{"Id", 0},
                          {"Image1", orNull(rec.value(QLatin1String("FaceImage")))},
                          {"Feature", orNull(rec.value(QLatin1String("Feature")))}};
    OnCompareReq({pic});
}
