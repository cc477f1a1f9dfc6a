// The face search page's face-group choice and the compare strip's pages: the library faces of
// the chosen groups are fetched as ids, then twelve at a time with their pictures.
#include "aisearch/BvFaceID.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "face/FaceRecords.h"
#include "faceui/BvComparePicWidget.h"
#include "faceui/GroupWidget.h"
#include "videowindow/PlaybackEnv.h"
#include "widgets/dialogs/Dialog_Base.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
// Lets the user choose face groups per device and pages through the chosen library faces in the
// compare strip. A choice empties the strip, asks the device for the groups' face ids and stores
// each id in m_comparePics with an empty record, which means "known but not fetched". getPicReq
// then either draws the current page or requests the records it lacks, and the answer handler
// fills the store and calls getPicReq again. The page number is held only in the text of
// m_pLinePage_2, so code that changes the page sets that text before calling getPicReq.
constexpr int kStripPage = 12;
constexpr qint64 kStrangerGroup = 4;
}  // namespace

std::function<int(GroupWidget *)> &BvFaceID::groupDialogRunner()
{
    static std::function<int(GroupWidget *)> runner = [](GroupWidget *content) {
        Dialog_Base frame(content, LoadStringFromID(1639), nullptr);
        frame.activateWindow();
        frame.raise();
        const int result = frame.exec();
        // The page reads the choice after the frame has gone, and deletes the content itself.
        content->hide();
        // A frame destroyed while it is still the parent would delete the content with it, and the
        // caller would then read and delete a dead widget.
        content->setParent(nullptr);
        return result;
    };
    return runner;
}

void BvFaceID::buildGroupControls(QGridLayout *times, QHBoxLayout *stripPages)
{
    m_pBtnAlarmGrp = new QPushButton(LoadStringFromID(797), this);
    m_pBtnAlarmGrp->setMinimumHeight(30);
    m_pBtnAlarmGrp->setVisible(m_faceMode);
    times->addWidget(m_pBtnAlarmGrp, 0, 2);
    connect(m_pBtnAlarmGrp, &QPushButton::clicked, this, &BvFaceID::OnAlarmGrpClick);

    QToolButton *first = pagingButton("faceID/first", "m_pBtnFirst_3", this);
    QToolButton *prev = pagingButton("faceID/prev", "m_pBtnPrev_3", this);
    QToolButton *next = pagingButton("faceID/next", "m_pBtnNext_3", this);
    QToolButton *last = pagingButton("faceID/last", "m_pBtnLast_3", this);
    m_pLinePage_2 = new QLineEdit(QStringLiteral("1"), this);
    m_pLinePage_2->setMaximumWidth(40);
    m_pLinePage_2->setMinimumHeight(35);
    m_pLabPage_3 = new QLabel(QStringLiteral("/1"), this);
    for (QWidget *w : std::initializer_list<QWidget *>{first, prev, m_pLinePage_2, m_pLabPage_3, next, last})
        stripPages->addWidget(w);
    connect(first, &QToolButton::clicked, this, [this] { goToComparePage(1); });
    connect(prev, &QToolButton::clicked, this, [this] { goToComparePage(comparePage() - 1); });
    connect(next, &QToolButton::clicked, this, [this] { goToComparePage(comparePage() + 1); });
    connect(last, &QToolButton::clicked, this, [this] { goToComparePage(comparePageCount()); });
    connect(m_pLinePage_2, &QLineEdit::returnPressed, this, [this] {
        // An empty strip has no page to go to; a playing capture keeps the page as it is.
        if (m_pLabPage_3->text().mid(1).toInt() == 0)
            return;
        if (playerBusy()) {
            PlaybackEnv::toast(1377);
            return;
        }
        // Text that is no number reads as 0 and is refused here too. A number past the last page
        // is let through, because getPicReq brings it back to the last one.
        if (m_pLinePage_2->text().toInt() <= 0) {
            PlaybackEnv::toast(195);
            return;
        }
        clearDetails();
        getPicReq();
    });
}

// Rounds up, with at least one page: 0 and 12 pictures give 1, 13 give 2.
int BvFaceID::comparePageCount() const { return qMax(1, (m_comparePics.size() + kStripPage - 1) / kStripPage); }

// Empty or non-numeric text counts as page 1.
int BvFaceID::comparePage() const { return qMax(1, m_pLinePage_2->text().toInt()); }

void BvFaceID::goToComparePage(int page)
{
    // Steps past either end do nothing: "previous" on page 1 asks for page 0 and returns here.
    if (page < 1 || page > comparePageCount())
        return;
    if (playerBusy()) {
        PlaybackEnv::toast(1377);
        return;
    }
    m_pLinePage_2->setText(QString::number(page));
    getPicReq();
}

void BvFaceID::OnAlarmGrpClick()
{
    if (!m_curDevice) {
        PlaybackEnv::toast(642);
        return;
    }
    const QList<DeviceIteminfo *> devices = checkedDevices();
    // No channel ticked: there is no device to offer groups of, and the button says so.
    if (devices.isEmpty()) {
        PlaybackEnv::toast(642);
        return;
    }
    QList<quint64> listed;
    for (DeviceIteminfo *d : devices) {
        const quint64 id = quint64(d->ID);
        listed << id;
        // A device offered before keeps its earlier ticks; only a device new to the map gets its
        // groups, all unticked.
        if (m_groupsPerDevice.contains(id))
            continue;
        QMap<qint64, bool> offered;
        for (auto it = d->m_faceGroupMap.cbegin(); it != d->m_faceGroupMap.cend(); ++it)
            if (it.key() != kStrangerGroup && it.value().value(QLatin1String("Name")).toString() != QLatin1String("Stranger"))
                offered.insert(it.key(), false);
        // A device without a group to offer stays out of the map, so its groups are looked at
        // again on the next click.
        if (!offered.isEmpty())
            m_groupsPerDevice.insert(id, offered);
    }
    // Devices whose channels are no longer ticked lose their stored choice. Every key that remains
    // belongs to a device in the list, so byDevice below is not empty and firstKey() is valid.
    for (auto it = m_groupsPerDevice.begin(); it != m_groupsPerDevice.end();)
        it = listed.contains(it.key()) ? std::next(it) : m_groupsPerDevice.erase(it);
    if (m_groupsPerDevice.isEmpty()) {
        PlaybackEnv::toast(1296);
        return;
    }
    // The chooser takes the devices themselves; only devices of the checked channels, alive now.
    GroupWidget::DeviceGroups byDevice;
    for (DeviceIteminfo *d : devices)
        if (m_groupsPerDevice.contains(quint64(d->ID)))
            byDevice.insert(d, m_groupsPerDevice.value(quint64(d->ID)));
    DeviceIteminfo *shown = m_groupDialogDevice && byDevice.contains(m_groupDialogDevice.data())
                                ? m_groupDialogDevice.data()
                                : byDevice.firstKey();
    m_groupDialogDevice = shown;
    auto *content = new GroupWidget(this);
    content->InitsingerWidget(byDevice, shown, byDevice.value(shown));
    const int result = groupDialogRunner()(content);
    // Any other result leaves the strip and the stored ticks as they were.
    if (result == 1) {
        // Uploaded compare pictures go as well, and accepting with no group ticked leaves the
        // strip empty.
        ClearCompareFaceInfo();
        QList<qint64> ids;
        DeviceIteminfo *chosen = nullptr;
        content->getSelGrpIds(byDevice, ids, chosen);
        for (auto it = byDevice.cbegin(); it != byDevice.cend(); ++it)
            m_groupsPerDevice.insert(quint64(it.key()->ID), it.value());
        if (chosen) {
            // getPicReq sends its later requests to this device, so it must be the one whose face
            // ids fill the store.
            m_groupDialogDevice = chosen;
            if (!ids.isEmpty())
                Get_AllFaceId_ByGrpId(chosen, ids);
        }
    }
    delete content;
}

void BvFaceID::Get_AllFaceId_ByGrpId(DeviceIteminfo *dev, const QList<qint64> &groupIds)
{
    QJsonArray groups;
    for (qint64 id : groupIds)
        groups.append(double(id));
    const QJsonObject request{{"msgType", "AI_getAddedFacesId"},
                              {"data", QJsonObject{{"MsgId", "FaceID_GetAddedFacesId_VMS"}, {"GrpId", groups}}}};
    // The wait starts only after a successful send; otherwise no answer would come to end it.
    if (!send(dev, QStringLiteral("/API/AI/AddedFaces/GetId"), request)) {
        PlaybackEnv::toast(FaceOperateObj::kFailureText);
        return;
    }
    startWaitForDialg();
}

void BvFaceID::Get_FaceInfo_ByFaceId(DeviceIteminfo *dev, const QJsonArray &faceIds)
{
    // Remembers exactly the ids of this request, so the answer handler can tell which of them came
    // back without a record.
    m_askedFaces.clear();
    for (const QJsonValue &v : faceIds)
        m_askedFaces << v.toVariant().toLongLong();
    const QJsonObject data{{"MsgId", "FaceID_GetAddedFacesById_VMS"}, {"FacesId", faceIds}, {"SimpleInfo", 0},
                           {"WithImage", 1},  {"WithFeature", 0},  {"NeedMD5", 0}};
    if (!send(dev, QStringLiteral("/API/AI/AddedFaces/GetById"),
              QJsonObject{{"msgType", "AI_getAddedFacesById"}, {"data", data}}))
        refuse();
}

void BvFaceID::parseFaceObj_GetAddedFacesId(DeviceIteminfo *dev, const QJsonObject &data)
{
    if (data.value(QLatin1String("Result")).toInt() != 0) {
        PlaybackEnv::toast(1515);
        stopWaitForDialg();
        return;
    }
    const QJsonArray ids = data.value(QLatin1String("FaceIds")).toArray();
    // A device's count is bounded before the store grows by it.
    if (ids.size() > FaceRecords::kMaxResults) {
        refuse();
        return;
    }
    QJsonArray first;
    for (const QJsonValue &v : ids) {
        const qint64 id = v.toVariant().toLongLong();
        // The empty record is a placeholder. With 30 ids the strip has three pages at once, but
        // only 12 faces are requested now; the other 18 wait until their page is shown.
        m_comparePics.insert(id, QJsonObject());
        if (first.size() < kStripPage)
            first.append(v);
    }
    // No faces in the groups: getPicReq draws the empty strip and no second request is sent.
    if (first.isEmpty()) {
        getPicReq();
        stopWaitForDialg();
        return;
    }
    Get_FaceInfo_ByFaceId(dev, first);
}

void BvFaceID::parseFaceObj_GetAddedFacesById(DeviceIteminfo *dev, const QJsonObject &data)
{
    Q_UNUSED(dev);
    if (data.value(QLatin1String("Result")).toInt() != 0) {
        PlaybackEnv::toast(1515);
        stopWaitForDialg();
        return;
    }
    const QList<QJsonObject> faces = FaceRecords::readRecords(data, QStringLiteral("FaceInfo"), nullptr, kStripPage * 4);
    // The device's Count can lower the number of records read but not raise it: 12 records with
    // Count 10 give 10, a missing Count gives 12, a negative one gives 0.
    const int count = qMin(faces.size(), qMax(0, data.value(QLatin1String("Count")).toInt(faces.size())));
    for (int i = 0; i < count; ++i) {
        QJsonObject face = faces.at(i);
        const qint64 id = face.value(QLatin1String("Id")).toVariant().toLongLong();
        const QString md5 = face.value(QLatin1String("MD5")).toString();
        bool held = false;
        for (auto it = m_comparePics.cbegin(); it != m_comparePics.cend() && !held; ++it)
            held = it.key() != id && !md5.isEmpty() && it.value().value(QLatin1String("MD5")).toString() == md5;
        // A face whose picture is held already goes, so that its page does not ask for it again.
        if (held) {
            m_comparePics.remove(id);
            continue;
        }
        // This also drops a late answer for ids that ClearCompareFaceInfo has removed meanwhile.
        if (!m_comparePics.contains(id))
            continue;  // not asked for: the store holds what the groups named
        face.insert(QStringLiteral("bSelOnUi"), true);
        m_comparePics.insert(id, face);
    }
    // Asked for but not sent: left out rather than asked for again at every refresh.
    for (qint64 id : qAsConst(m_askedFaces))
        if (m_comparePics.value(id).isEmpty())
            m_comparePics.remove(id);
    m_askedFaces.clear();
    // Removed ids let later ones move up into the page. If 2 of 12 were dropped, getPicReq finds 2
    // placeholders there and asks for them. This comes to an end because each id asked for has by
    // now been filled or removed.
    getPicReq();
}

void BvFaceID::getPicReq()
{
    int p = comparePage();
    const int total = m_comparePics.size();
    int end = kStripPage * p;
    // Keeps the index range inside the store. With 30 pictures and page 5 typed, end would be 60;
    // the page becomes 3 and the loop runs from 24 to 29. An empty store gives page 1 and no
    // steps.
    if (total < end) {
        p = qMax(1, (total + kStripPage - 1) / kStripPage);
        m_pLinePage_2->setText(QString::number(p));
        end = total;
    }
    const QList<qint64> ids = m_comparePics.keys();
    QList<QJsonObject> page;
    QJsonArray fetch;
    for (int i = kStripPage * (p - 1); i < end; ++i) {
        const QJsonObject r = m_comparePics.value(ids.at(i));
        if (r.isEmpty())
            fetch.append(double(ids.at(i)));
        else
            page << r;
    }
    // A page is drawn only when it is complete. Until then the old tiles stay, and the answer
    // handler calls this method again.
    if (!fetch.isEmpty()) {
        if (m_groupDialogDevice) {
            Get_FaceInfo_ByFaceId(m_groupDialogDevice, fetch);
            startWaitForDialg();
        }
        return;
    }
    m_compare->AddPicWidget(page, true);
    m_pLabPage_3->setText(QStringLiteral("/%1").arg(comparePageCount()));
    stopWaitForDialg();
}

void BvFaceID::ClearCompareFaceInfo()
{
    m_comparePics.clear();
    m_compare->AddPicWidget({}, true);
    // Reset along with the store, because comparePage() reads the page from this text.
    m_pLinePage_2->setText(QStringLiteral("1"));
    m_pLabPage_3->setText(QStringLiteral("/1"));
}
