// The human and vehicle object search of a search page: the same chain as the face search over
// the objects of the checked channels, by detection and kind.
#include "aisearch/BvFaceID.h"

#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "face/FaceRecords.h"
#include "faceui/BvFaceDevBtn.h"
#include "faceui/BvSearchPicWidget.h"
#include "videowindow/PlaybackEnv.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QRadioButton>

// Searches the checked channels for human and vehicle objects and shows the hits a page at a time.
// Each device goes through its own chain of requests, where one answer triggers the next: search,
// which gives a count; the list of simple records; then the pictures of one page by id. The
// results are kept per device in m_hvPicInfos, and the grid shows those of the selected tab. An
// answer that cannot be read ends that device's chain through refuse.
void BvFaceID::OnHVSearchBtnClick()
{
    if (playerBusy()) {
        PlaybackEnv::toast(1377);
        return;
    }
    // The shown object goes first, so a refused search never leaves details without their grid.
    clearDetails();
    if (checkedChannels().isEmpty()) {
        PlaybackEnv::toast(626);
        return;
    }
    // The grid is emptied once channels are known to be checked, so a search refused for want of a
    // kind leaves it empty, while one without channels keeps the old results.
    m_grid->AddHVPicWidget({});
    if (!m_pChkHuman->isChecked() && !m_pChkVehicle->isChecked()) {
        PlaybackEnv::toast(1426);
        return;
    }
    // The object search leaves the search kind as it is.
    QString start, end;
    if (!startChain(-1, start, end))
        return;
    // The three detection choices exclude each other; whatever is neither of the first two counts
    // as 2.
    const int detection = radioPD->isChecked() ? 0 : radioPID->isChecked() ? 1 : 2;
    const QJsonArray types = FaceRecords::objectTypes(m_pChkHuman->isChecked(), m_pChkVehicle->isChecked(), detection);
    sendToCheckedDevices(QStringLiteral("/API/AI/SnapedObjects/Search"), "AI_searchSnapedObjects",
                         [&](DeviceIteminfo *d) {
                             return QJsonObject{{"MsgId", "FaceID_SearchSnapedObjects_VMS"},
                                                {"StartTime", start},
                                                {"EndTime", end},
                                                {"Chn", channelNumbers(d)},
                                                {"Engine", 0},
                                                {"Type", types}};
                         });
}

void BvFaceID::parseHVObj_SearchSnapedObjects(DeviceIteminfo *dev, const QJsonObject &data)
{
    const int total = FaceRecords::readCount(data);
    if (total < 0) {
        refuse(dev);
        return;
    }
    // Other devices' totals go only to their tab buttons; the page count belongs to the device
    // being shown.
    if (dev == m_curDevice)
        updatePageCountRsp(total);
    for (const Tab &t : qAsConst(m_tabs))
        if (t.dev == dev) {
            t.btn->updateBtnName(total);
            break;
        }
    // Asks for the whole list in one go, from index 0. A total of 0 is sent as well: the empty
    // list that answers it leads to foundNothing.
    const QJsonObject list{{"MsgId", "FaceID_GetSnapedObjects_VMS"},
                           {"Engine", 0},
                           {"StartIndex", 0},
                           {"Count", total},
                           {"SimpleInfo", 1},
                           {"WithFaceImage", 1},
                           {"WithBackgroud", 1}};
    send(dev, QStringLiteral("/API/AI/SnapedObjects/GetByIndex"),
         QJsonObject{{"msgType", "AI_getSnapedObjects"}, {"data", list}});
}

void BvFaceID::parseHVObj_GetSnapedObjects(DeviceIteminfo *dev, const QJsonObject &data)
{
    bool ok = false;
    const QJsonArray all = FaceRecords::readList(data, QStringLiteral("SnapedObjInfo"), &ok);
    if (!ok) {
        refuse(dev);
        return;
    }
    if (all.isEmpty()) {
        foundNothing(dev);
        return;
    }
    HVPicInfo info;
    info.allPics = all;
    // Replaces the device's whole entry, so the asked and shown records of an earlier search go
    // with its list.
    m_hvPicInfos[quint64(dev->ID)] = info;
    Get_HVPicInfo_By_Page(dev, 0);
}

void BvFaceID::Get_HVPicInfo_By_Page(DeviceIteminfo *dev, int offset)
{
    if (!dev)
        return;
    HVPicInfo &info = m_hvPicInfos[quint64(dev->ID)];
    // Emptied before the request, so a redraw in the meantime does not show the previous page
    // under the new one's number.
    info.pagePics.clear();
    // Kept so that the answer can be checked against what this page asked for.
    info.askedPics = FaceRecords::pageSlice(info.allPics, offset, sortChoice());
    QJsonArray ids;
    for (const QJsonObject &r : qAsConst(info.askedPics))
        if (!r.contains(QLatin1String("ObjectImage")))
            ids.append(r.value(QLatin1String("UUId")));
    const QJsonObject data{{"MsgId", "FaceID_GetSnapedObjectsById_VMS"},
                           {"UUIds", ids},
                           {"Engine", 0},
                           {"WithObjectImage", 1},
                           {"WithBackgroud", 1}};
    send(dev, QStringLiteral("/API/AI/SnapedObjects/GetById"),
         QJsonObject{{"msgType", "AI_getSnapedObjectsById"}, {"data", data}});
}

void BvFaceID::parseHVObj_GetSnapedObjectsById(DeviceIteminfo *dev, const QJsonObject &data)
{
    bool ok = false;
    const QList<QJsonObject> answered =
        FaceRecords::readRecords(data, QStringLiteral("SnapedObjInfo"), &ok, FaceRecords::kPageSize);
    if (!ok) {
        refuse(dev);
        return;
    }
    HVPicInfo &info = m_hvPicInfos[quint64(dev->ID)];
    QSet<QString> known;
    for (const QJsonObject &s : qAsConst(info.askedPics))
        known.insert(s.value(QLatin1String("UUId")).toVariant().toString());
    QList<QJsonObject> page;
    // A record that was not asked for is dropped, such as one from a late answer to an earlier
    // page.
    for (const QJsonObject &r : answered)
        if (known.contains(r.value(QLatin1String("UUId")).toVariant().toString()))
            page << r;
    info.pagePics = page;
    // Redraws the selected tab, which need not be this device's; this device's page stays stored
    // until its tab is shown.
    updateHVPicForPageRsp();
}

void BvFaceID::updateHVPicForPageRsp()
{
    Tab *tab = selectedTab();
    if (!tab)
        return;
    m_curDevice = tab->dev;
    if (!FaceOperateObj::ofDevice(m_curDevice))
        return;
    // A copy is sorted, so the stored page keeps the order of the answer. A device without an
    // entry gives an empty page, which clears the grid.
    QList<QJsonObject> page = m_hvPicInfos.value(quint64(m_curDevice->ID)).pagePics;
    FaceRecords::sortByTime(page, sortChoice());
    m_grid->AddHVPicWidget(page);
}
