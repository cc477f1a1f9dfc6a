// The face search of a search page: the count, the list of summaries, the pictures of the page
// shown, and paging through them.
#include "aisearch/BvFaceID.h"

#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "face/FaceRecords.h"
#include "faceui/BvAttributesWidget.h"
#include "faceui/BvComparePicWidget.h"
#include "faceui/BvFaceDevBtn.h"
#include "faceui/BvSearchPicWidget.h"
#include "videowindow/PlaybackEnv.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>

namespace {
const QLatin1String kTimeFormat("yyyy-MM-dd hh:mm:ss");
}

int BvFaceID::sortChoice() const { return m_pSortComboBox->currentData().toInt(); }

bool BvFaceID::timesValid(QString &start, QString &end)
{
    const QDateTime s = m_pDateStart->dateTime(), e = m_pDateEnd->dateTime();
    if (s.msecsTo(e) < 0) {
        PlaybackEnv::toast(1349);
        return false;
    }
    start = s.toString(kTimeFormat);
    end = e.toString(kTimeFormat);
    return true;
}

void BvFaceID::OnSearchBtnClick()
{
    if (playerBusy()) {
        PlaybackEnv::toast(1377);
        return;
    }
    const QList<QJsonObject> pics = m_compare->getSelPic(true);
    if (pics.isEmpty())
        OnSearchReq();
    else
        OnCompareReq(pics);
}

bool BvFaceID::startChain(int searchType, QString &start, QString &end)
{
    clearDetails();
    if (searchType >= 0) {
        FaceOperateObj::s_SearchType = searchType;
        m_chainSearchType = searchType;
    }
    FaceOperateObj::s_EngineType = 0;
    m_chainEngine = 0;
    if (checkedChannels().isEmpty()) {
        PlaybackEnv::toast(626);
        return false;
    }
    return timesValid(start, end);
}

void BvFaceID::sendToCheckedDevices(const QString &path, const char *msgType,
                                    const std::function<QJsonObject(DeviceIteminfo *)> &data)
{
    int sent = 0;
    for (DeviceIteminfo *d : checkedDevices())
        sent += send(d, path, QJsonObject{{"msgType", msgType}, {"data", data(d)}}) ? 1 : 0;
    // A device that cannot be reached (not logged in, no channel) answers nothing: say so now.
    if (!sent) {
        PlaybackEnv::toast(FaceOperateObj::kFailureText);
        return;
    }
    startWaitForDialg();
}

void BvFaceID::OnSearchReq()
{
    QString start, end;
    if (!startChain(0, start, end))
        return;
    QJsonArray gender, age, mouthMask, glasses, expression;
    m_pAttributes->getBvAttributesValue(gender, age, mouthMask, glasses, expression);
    sendToCheckedDevices(QStringLiteral("/API/AI/SnapedFaces/Search"), "AI_searchSnapedFaces", [&](DeviceIteminfo *d) {
        return QJsonObject{{"MsgId", "FaceID_searchSnapedFaces_VMS"},
                           {"StartTime", start},
                           {"EndTime", end},
                           {"Chn", channelNumbers(d)},
                           {"Similarity", -1},
                           {"WithRecord", 0},
                           {"Engine", 0},
                           {"count", 0},
                           {"Gender", gender},
                           {"fAttrAge", age},
                           {"GlassesType", glasses},
                           {"Expression", expression},
                           {"MouthMask", mouthMask},
                           {"AlarmGroup", QJsonArray()}};
    });
}

void BvFaceID::parseFaceObj_SearchSnapedFaces(DeviceIteminfo *dev, const QJsonObject &data)
{
    const int total = FaceRecords::readCount(data);
    if (total < 0) {
        refuse(dev);
        return;
    }
    for (const Tab &t : qAsConst(m_tabs)) {
        if (t.dev != dev)
            continue;
        if (t.btn->isSelected())
            updatePageCountRsp(total);
        t.btn->updateBtnName(total);
    }
    const QJsonObject list{{"MsgId", "FaceID_getSnapedFaces_VMS"},
                           {"Engine", m_chainEngine},
                           {"MatchedFaces", m_chainSearchType},
                           {"StartIndex", 0},
                           {"Count", total},
                           {"SimpleInfo", 1},
                           {"WithFaceImage", 0},
                           {"WithBodyImage", 0},
                           {"WithBackgroud", m_chainEngine == 0 ? 1 : 0},
                           {"WithFeature", 0}};
    send(dev, QStringLiteral("/API/AI/SnapedFaces/GetByIndex"), QJsonObject{{"msgType", "AI_getSnapedFaces"}, {"data", list}});
}

void BvFaceID::updatePageCountRsp(int total)
{
    m_pageCount = FaceRecords::pageCount(total);
    m_pLabPage->setText(QStringLiteral("/%1").arg(m_pageCount));
    m_curPage = 1;
    m_pEditPage->setText(QStringLiteral("1"));
}

void BvFaceID::parseFaceObj_GetSnapedFaces(DeviceIteminfo *dev, const QJsonObject &data)
{
    bool ok = false;
    const QJsonArray all = FaceRecords::readList(data, QStringLiteral("SnapedFaceInfo"), &ok);
    if (!ok) {
        refuse(dev);
        return;
    }
    const quint64 id = quint64(dev->ID);
    if (all.isEmpty()) {
        foundNothing(dev);
        return;
    }
    FacePicInfo info;
    info.allPics = all;
    info.sentComparePics = m_facePicInfos.value(id).sentComparePics;
    m_facePicInfos[id] = info;
    Get_PicInfo_By_Page(dev, 0);
}

void BvFaceID::Get_PicInfo_By_Page(DeviceIteminfo *dev, int offset)
{
    if (!dev)
        return;
    FacePicInfo &info = m_facePicInfos[quint64(dev->ID)];
    info.pagePics.clear();
    info.askedPics = FaceRecords::pageSlice(info.allPics, offset, sortChoice());
    QJsonArray ids;
    for (const QJsonObject &r : qAsConst(info.askedPics))
        if (!r.contains(QLatin1String("FaceImage")))
            ids.append(r.value(QLatin1String("UUId")));
    const QJsonObject data{{"MsgId", "FaceID_getSnapedFacesById_VMS"},
                           {"Engine", m_chainEngine},
                           {"UUIds", ids},
                           {"WithFaceImage", 1},
                           {"WithBodyImage", 0},
                           {"WithBackgroud", m_chainEngine == 0 ? 1 : 0},
                           {"WithFeature", 1}};
    send(dev, QStringLiteral("/API/AI/SnapedFaces/GetById"), QJsonObject{{"msgType", "AI_getSnapedFacesById"}, {"data", data}});
}

void BvFaceID::parseFaceObj_GetSnapedFacesById(DeviceIteminfo *dev, const QJsonObject &data)
{
    bool ok = false;
    const QList<QJsonObject> answered =
        FaceRecords::readRecords(data, QStringLiteral("SnapedFaceInfo"), &ok, FaceRecords::kPageSize);
    if (!ok) {
        refuse(dev);
        return;
    }
    FacePicInfo &info = m_facePicInfos[quint64(dev->ID)];
    // The page's records are those asked for: a summary of the list gives each its match.
    QHash<QString, QJsonObject> summaries;
    for (const QJsonObject &s : qAsConst(info.askedPics))
        summaries.insert(s.value(QLatin1String("UUId")).toVariant().toString(), s);
    QList<QJsonObject> page;
    for (QJsonObject r : answered) {
        const auto it = summaries.constFind(r.value(QLatin1String("UUId")).toVariant().toString());
        if (it == summaries.constEnd())
            continue;
        for (const char *k : {"Similarity", "MatchedId"})
            if (it->contains(QLatin1String(k)))
                r.insert(QLatin1String(k), it->value(QLatin1String(k)).toDouble());
        page << r;
    }
    info.pagePics = page;
    updatePicForPageRsp(dev);
}

void BvFaceID::updatePicForPageRsp(DeviceIteminfo *dev)
{
    Tab *tab = selectedTab();
    if (!tab || (dev && tab->dev != dev))
        return;
    QList<QJsonObject> page = m_facePicInfos.value(tab->dev ? quint64(tab->dev->ID) : 0).pagePics;
    FaceRecords::sortByTime(page, sortChoice());
    m_grid->AddPicWidget(page);
}

void BvFaceID::fetchCurrentPage()
{
    if (!FaceOperateObj::ofDevice(m_curDevice))
        return;
    const int offset = (m_curPage - 1) * FaceRecords::kPageSize;
    if (stackedWidget->currentIndex() == 0)
        Get_PicInfo_By_Page(m_curDevice, offset);
    else
        Get_HVPicInfo_By_Page(m_curDevice, offset);
    startWaitForDialg();
}

void BvFaceID::goToPage(int page)
{
    if (page < 1 || page > qMax(1, m_pageCount)) {
        PlaybackEnv::toast(195);
        m_pEditPage->setText(QString::number(m_curPage));
        return;
    }
    m_curPage = page;
    m_pEditPage->setText(QString::number(page));
    clearDetails();
    fetchCurrentPage();
}

void BvFaceID::OnPageBtnClick()
{
    if (playerBusy()) {
        PlaybackEnv::toast(1377);
        return;
    }
    QObject *b = sender();
    int page = m_curPage;
    if (b == m_pBtnFirst)
        page = 1;
    else if (b == m_pBtnLast)
        page = m_curPage == m_pageCount ? -1 : m_pageCount;
    else if (b == m_pBtnPrev)
        page = m_curPage < 2 ? -1 : m_curPage - 1;
    else if (b == m_pBtnNext)
        page = m_curPage >= m_pageCount ? -1 : m_curPage + 1;
    if (page < 1)
        return;
    goToPage(page);
}

void BvFaceID::OnSortComboBoxChanged(int)
{
    if (m_pageCount == 0)
        return;
    if (playerBusy()) {
        PlaybackEnv::toast(625);
        return;
    }
    if (m_pEditPage->text().toInt() == 0) {
        PlaybackEnv::toast(195);
        return;
    }
    fetchCurrentPage();
}
