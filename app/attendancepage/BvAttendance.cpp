#include "attendancepage/BvAttendance.h"

#include "attendance/AttendanceServices.h"
#include "attendance/BvAttendanceObj.h"
#include "attendance/BvAttendanceTableModel.h"
#include "attendancepage/BvAttendanceDetail.h"
#include "attendancepage/BvAttendanceScroll.h"
#include "attendancepage/BvAttendanceTimeLine.h"
#include "attendancepage/FaceOption.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "faceui/BvComparePicWidget.h"
#include "faceui/BvFacePlaybackWidget.h"
#include "model/bvChannelData.h"
#include "videowindow/PlaybackEnv.h"
#include "videowindow/Widget_Playback_Fisheye.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "face/FaceOperateObj.h"
#include "utils/BvSpreadsheet.h"
#include "widgets/dialogs/WaitingDialog.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const char kSearchId[] = "Attendance_SearchSnapedFaces_VMS";
const char kPageId[] = "Attendance_GetSnapedFaces_VMS";
const char kFaceIdsId[] = "Attendance_GetAddedFacesId_VMS";
const char kFacesById[] = "Attendance_GetAddedFacesById_VMS";

QJsonObject envelope(const char *type, const QJsonObject &data) { return QJsonObject{{"msgType", type}, {"data", data}}; }

QString dayText(int status)
{
    switch (status) {
    case BvAttendanceObj::Normal: return LoadStringFromID(159);
    case BvAttendanceObj::Late: return LoadStringFromID(1337);
    case BvAttendanceObj::LeaveEarly: return LoadStringFromID(1338);
    case BvAttendanceObj::Absent: return LoadStringFromID(1339);
    default: return LoadStringFromID(1350);
    }
}

}  // namespace

std::function<QString()> &BvAttendance::saveFileSeam()
{
    static std::function<QString()> seam;
    return seam;
}

BvAttendance::BvAttendance(QWidget *parent) : QWidget(parent)
{
    m_option = new FaceOption(this);
    m_option->hide();
    m_pEditSimilarity = new QLineEdit(QStringLiteral("70"), this);
    m_pBtnSearch = new QPushButton(LoadStringFromID(1264), this);
    m_pBtnExport = new QPushButton(LoadStringFromID(1266), this);
    m_pBtnExport->setObjectName(QStringLiteral("tablebtn"));
    m_table = new QTableView(this);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_pVideo = new BvFacePlaybackWidget(this);
    m_pComparePic = new BvComparePicWidget(this);
    m_pChart = new BvAttendanceScroll(this);
    m_timeLine = m_pChart->timeLine();

    auto *top = new QHBoxLayout;
    top->addWidget(m_pEditSimilarity);
    top->addWidget(m_pBtnSearch);
    top->addStretch();
    top->addWidget(m_pBtnExport);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(m_pComparePic);
    lay->addWidget(m_table, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_pChart, 2);
    bottom->addWidget(m_pVideo, 1);
    lay->addLayout(bottom, 1);

    m_waitTimer.setSingleShot(true);
    connect(&m_waitTimer, &QTimer::timeout, this, &BvAttendance::stopWaitForDialg);
    connect(m_pComparePic, &BvComparePicWidget::addPicFinish, this, &BvAttendance::stopWaitForDialg);
    connect(m_pBtnSearch, &QPushButton::clicked, this, &BvAttendance::OnBtnSearchClick);
    connect(m_pBtnExport, &QPushButton::clicked, this, &BvAttendance::OnBtnExportClick);
    connect(m_table, &QTableView::clicked, this, &BvAttendance::OnTableClicked);
    connect(m_timeLine, &BvAttendanceTimeLine::readyPlay, this, &BvAttendance::OnReadyPlay);
    connect(m_pVideo, &BvFacePlaybackWidget::OnFullScreenReq, this, &BvAttendance::OnFullScreenRsp);
    setModel(AttendanceServices::attendModel());
}

BvAttendance::~BvAttendance()
{
    // Stop before delete: no answer reaches a page that is going, no stream plays on.
    setDevice(nullptr);
    if (m_pVideo->m_bPlaying)
        m_pVideo->OnStopBtnClick();
    m_waitTimer.stop();
    if (m_wait)
        m_wait->dismiss();
}

void BvAttendance::setModel(BvAttendanceTableModel *m)
{
    m_model = m;
    m_table->setModel(m);
    m_timeLine->setModel(m);
}

void BvAttendance::setDevice(DeviceIteminfo *dev)
{
    if (m_client)
        disconnect(m_client, nullptr, this, nullptr);
    disconnect(m_deviceGone);
    m_device = dev;
    if (dev)
        m_deviceGone = connect(dev, &QObject::destroyed, this, [this] { setDevice(nullptr); });
    m_client = dev ? FaceOperateObj::ofDevice(dev) : nullptr;
    if (m_client) {
        connect(m_client, &FaceOperateObj::Attendance_Req, this, &BvAttendance::Attendance_rspSlot);
        connect(m_client, &FaceOperateObj::Req_Failed, this, &BvAttendance::On_Req_Failed_Slot);
    }
}

bool BvAttendance::search_check()
{
    int text = 0;
    m_chosen = m_pComparePic->getSelPic(true);
    if (m_chosen.isEmpty())
        text = 1456;
    else if (m_pVideo->m_bPlaying)
        text = 1377;
    else if (m_pComparePic->count() == 0)
        text = 627;
    else if (!m_device || !FaceOperateObj::ofDevice(m_device))
        text = 1296;
    else if (m_channels.isEmpty())
        text = 626;
    else if (m_option->getStartTime() > m_option->getEndTime())
        text = 1349;  // a reversed range would search nothing and look like a day without anyone
    if (text)
        Msg() << LoadStringFromID(text);
    return text == 0;
}

void BvAttendance::OnBtnSearchClick()
{
    if (!m_model || !search_check())
        return;
    const QList<QDate> dates = m_option->getAllDate();
    m_snapshots.clear();
    m_model->clearAttendance();
    m_model->updateHeaderData(dates);
    m_model->setInitTime(m_model->onDutyTime, m_model->offDutyTime, m_option->getRestDays());
    m_model->setPersonInfo(m_chosen, m_device->m_faceGroupMap);
    OnAttendanceSearchReq();
}

void BvAttendance::send(const QString &path, const QJsonObject &request)
{
    FaceOperateObj::sendRequest(m_device, path, request, kRequestIndex);
}

void BvAttendance::OnAttendanceSearchReq()
{
    FaceOperateObj::s_SearchType = 1;
    FaceOperateObj::s_EngineType = 0;
    QJsonArray chn;
    // Channels of other devices may be checked in the tree too: only this device's are asked.
    for (bvChannelData *c : m_channels)
        if (c && m_device && c->m_deviceID == quint64(m_device->ID))
            chn.append(double(c->m_chNo));
    QJsonArray faces;
    for (const QJsonObject &p : m_chosen)
        faces.append(p);
    const QJsonObject data{
        {"MsgId", kSearchId},
        {"StartTime", m_option->getStartTime().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")},
        {"EndTime", m_option->getEndTime().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59")},
        {"Chn", chn},
        {"Similarity", m_pEditSimilarity->text().toInt()},
        {"Engine", 0},
        {"count", m_chosen.size()},
        {"FaceInfo", faces},
        {"AlarmGroup", QJsonArray()}};
    send(QStringLiteral("/API/AI/SnapedFaces/Search"), envelope("AI_searchSnapedFaces", data));
    startWaitForDialg(nullptr);
}

void BvAttendance::Attendance_rspSlot(QJsonObject reply)
{
    const QJsonObject data = reply.value("data").toObject();
    const QString id = data.value("MsgId").toString();
    if (id == QLatin1String(kFaceIdsId))
        parseAttendanceObj_GetAddedFacesId(data);
    else if (id == QLatin1String(kFacesById))
        parseAttendanceObj_GetAddedFacesById(data);
    else if (id == QLatin1String(kSearchId))
        parseAttendanceObj_SearchSnapedFaces(data);
    else if (id == QLatin1String(kPageId))
        parseAttendanceObj_GetSnapedFaces(data);
}

void BvAttendance::setChosenPersons(const QList<QJsonObject> &persons)
{
    m_pComparePic->AddPicWidget(persons, true);
    m_chosen = persons;
}

void BvAttendance::loadGroupFaces(const QList<qint64> &groupIds)
{
    if (!m_device)
        return;
    QJsonArray ids;
    for (qint64 g : groupIds)
        ids.append(double(g));
    send(QStringLiteral("/API/AI/AddedFaces/GetId"),
         envelope("AI_getAddedFacesId", QJsonObject{{"MsgId", kFaceIdsId}, {"GrpId", ids}}));
    startWaitForDialg(nullptr);
}

void BvAttendance::parseAttendanceObj_GetAddedFacesId(const QJsonObject &data)
{
    QList<qint64> ids;
    for (const QJsonValue &v : data.value("FaceIds").toArray())
        ids << v.toVariant().toLongLong();
    if (ids.isEmpty()) {
        // Groups without persons: the strip keeps what it showed.
        Msg() << LoadStringFromID(1312);
        stopWaitForDialg();
        return;
    }
    m_groupFaceIds = ids;
    GetFaceInfoByPage(1);
}

void BvAttendance::GetFaceInfoByPage(int page)
{
    FaceOperateObj::s_EngineType = 0;
    QJsonArray ids;
    const int from = (page - 1) * kTilesPerPage;
    for (int i = qMax(0, from); i < qMin(page * kTilesPerPage, m_groupFaceIds.size()); ++i)
        ids.append(double(m_groupFaceIds.at(i)));
    send(QStringLiteral("/API/AI/AddedFaces/GetById"),
         envelope("AI_getAddedFacesById", QJsonObject{{"MsgId", kFacesById}, {"FacesId", ids}, {"SimpleInfo", 0},
                                                      {"WithImage", 1}, {"WithFeature", 0}, {"NeedMD5", 0}}));
}

void BvAttendance::parseAttendanceObj_GetAddedFacesById(const QJsonObject &data)
{
    QList<QJsonObject> list;
    for (const QJsonValue &v : data.value("FaceInfo").toArray())
        list << v.toObject();
    m_pComparePic->AddPicWidget(list, true);  // ends the wait through addPicFinish
}

void BvAttendance::parseAttendanceObj_SearchSnapedFaces(const QJsonObject &data)
{
    m_remaining = data.value("Count").toInt(0);
    if (m_remaining < 1) {
        m_remaining = 0;
        OnSearchOk();
        return;
    }
    m_received = 0;
    GetAttendanceSnapsByPage();
}

void BvAttendance::GetAttendanceSnapsByPage()
{
    qDebug() << "total:" << m_remaining << " index:" << m_received;
    const int n = qMin(m_remaining, kPageSize);
    m_remaining -= n;
    const QJsonObject data{{"MsgId", kPageId},      {"Engine", 0},         {"MatchedFaces", 1},
                           {"StartIndex", m_received}, {"Count", n},       {"SimpleInfo", 0},
                           {"WithFaceImage", 0},    {"WithBodyImage", 0},  {"WithBackgroud", 1},
                           {"WithFeature", 0}};
    send(QStringLiteral("/API/AI/SnapedFaces/GetByIndex"), envelope("AI_getSnapedFaces", data));
}

void BvAttendance::parseAttendanceObj_GetSnapedFaces(const QJsonObject &data)
{
    const int got = data.value("Count").toInt(0);
    const QJsonArray list = data.value("SnapedFaceInfo").toArray();
    // A device that claims more records than it sent, or a negative count, must not move the
    // next page's start past what was really received.
    m_received += qBound(0, got, list.size());
    for (const QJsonValue &v : list)
        m_snapshots.append(v.toObject());
    if (m_model)
        m_model->setInfo(list);
    if (m_remaining != 0)
        GetAttendanceSnapsByPage();
    else
        OnSearchOk();
}

void BvAttendance::OnSearchOk()
{
    if (!m_client)
        return;
    stopWaitForDialg();
    if (!m_model)
        return;
    QList<long long> missing;
    for (long long id : m_model->rowOrder) {
        const BvAttendanceObj *rec = m_model->getAttendanceForId(id);
        if (!rec || rec->captures.isEmpty())
            missing << id;
    }
    if (!missing.isEmpty())
        m_model->setFailInfo(missing);
}

void BvAttendance::On_Req_Failed_Slot() { stopWaitForDialg(); }

void BvAttendance::startWaitForDialg(QWidget *parent)
{
    if (m_wait)
        return;
    auto *w = new WaitingDialog(parent, 1);
    m_wait = w;
    w->Start();
    m_waitTimer.start(kWaitMs);
    w->exec();
}

void BvAttendance::stopWaitForDialg()
{
    if (!m_wait)
        return;
    m_waitTimer.stop();
    WaitingDialog *w = m_wait;
    m_wait = nullptr;
    w->dismiss();
}

void BvAttendance::OnTableClicked(const QModelIndex &index)
{
    if (!index.isValid() || !m_model)
        return;
    if (m_pVideo->m_bPlaying) {
        Msg() << LoadStringFromID(1377);
        return;
    }
    if (!m_device || !FaceOperateObj::ofDevice(m_device))
        return;
    m_pChart->scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_timeLine->updateData(m_model->getPersonIdForIndex(index.row()), m_option->getAllDate(), m_model->onDutyTime,
                           m_model->offDutyTime);
    m_timeLine->update();
    m_pChart->update();
}

bvChannelData *BvAttendance::getChByPicID(const QVariant &picId) const
{
    int chn = 0;
    // Of several records with the same id the last one counts.
    for (const QJsonObject &r : m_snapshots)
        if (r.value(QLatin1String("UUId")).toVariant().toLongLong() == picId.toLongLong())
            chn = r.value(QLatin1String("Chn")).toInt();
    if (!m_device)
        return nullptr;
    QList<bvChannelData *> own;
    m_device->getChsForDev(own, chn);
    if (!own.isEmpty())
        return own.first();
    // In tree mode the channel objects live in the tree: the checked one of this device.
    for (bvChannelData *c : m_channels)
        if (c && c->m_deviceID == quint64(m_device->ID) && c->m_chNo == quint64(chn))
            return c;
    return nullptr;
}

void BvAttendance::OnReadyPlay(BvAttendanceObj::HumanType capture)
{
    if (m_pVideo->m_bPlaying)
        m_pVideo->OnStopBtnClick();
    m_playPicId = capture.picId;
    bvChannelData *channel = getChByPicID(m_playPicId);
    const QDate day = m_timeLine->selectedDate;
    m_playBegin = QDateTime(day, capture.startTime);
    m_playEnd = QDateTime(day, capture.endTime);
    if (!channel) {
        // A capture whose channel is no longer known (a new search emptied the list) has nothing
        // to play: say so rather than leave the player silent.
        Msg() << LoadStringFromID(155);
        return;
    }
    m_pVideo->setAttendancePlaybackParam(channel, m_playBegin, m_playEnd, true);
    m_pVideo->m_attendanceBeginTime = m_playBegin;
    m_pVideo->m_attendanceEndTime = m_playEnd;
    m_pVideo->OnPlayBtnClick();
}

void BvAttendance::playVideo(const BvAttendanceDetailObj &row)
{
    if (m_pVideo->m_bPlaying)
        m_pVideo->OnStopBtnClick();
    m_playPicId = row.uuid;
    m_playBegin = row.startTime.toLocalTime();
    m_playEnd = row.endTime.toLocalTime();
    bvChannelData *channel = getChByPicID(m_playPicId);
    if (!channel) {
        Msg() << LoadStringFromID(155);
        return;
    }
    m_pVideo->setAttendancePlaybackParam(channel, m_playBegin, m_playEnd, true);
    m_pVideo->m_attendanceBeginTime = m_playBegin;
    m_pVideo->m_attendanceEndTime = m_playEnd;
    m_pVideo->OnPlayBtnClick();
}

std::function<void(BvAttendanceDetail *)> &BvAttendance::detailRunner()
{
    static std::function<void(BvAttendanceDetail *)> runner;
    return runner;
}

void BvAttendance::openDetail(int row)
{
    if (!m_model)
        return;
    const QSignalBlocker block(m_table);
    auto *detail = new BvAttendanceDetail(this, m_model);
    detail->setInputs(m_option->getAllDate(), m_model->getPersonIdForIndex(row));
    detail->updateData();
    if (detailRunner()) {
        detailRunner()(detail);
        delete detail;
        return;
    }
    Dialog_Base frame(detail, LoadStringFromID(1011), nullptr);
    frame.activateWindow();
    frame.exec();
}

void BvAttendance::OnFullScreenRsp()
{
    if (!m_device || !FaceOperateObj::ofDevice(m_device))
        return;
    bvChannelData *channel = getChByPicID(m_playPicId);
    if (!channel)
        return;
    // The right is checked at this entry too: it may have been taken since the capture played.
    if (!PlaybackEnv::mayPlay(channel)) {
        PlaybackEnv::toast(255);
        return;
    }
    auto *player = new Widget_Playback_Fisheye(nullptr, 1);
    const QTime position = m_pVideo->playPosition().time();
    if (m_pVideo->m_bPlaying)
        m_pVideo->OnStopBtnClick();
    player->setFixedSize(1027, 768);
    connect(player, &Widget_Playback_Fisheye::getRecSuccess, player, [player, position](bool found) {
        if (!found) {
            player->deleteLater();
            return;
        }
        player->setCurPlayTime(position);
        auto *frame = new Dialog_Base(player, LoadStringFromID(427), nullptr);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->show();
        frame->raise();
        frame->activateWindow();
    });
    player->searchRecFile(channel, 0, m_playBegin, m_playEnd);
}

void BvAttendance::OnBtnExportClick()
{
    QString path;
    if (saveFileSeam()) {
        path = saveFileSeam()();
    } else {
        QFileDialog dlg;
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setNameFilter(QStringLiteral(".xlsx"));
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            path = dlg.selectedFiles().first();
    }
    if (path.isEmpty())
        return;
    const QFileInfo fi(path);
    const QString name = fi.fileName().section(QLatin1Char('.'), 0, 0);
    path = fi.path() + QLatin1Char('/') + name + QStringLiteral(".xlsx");
    if (exportTo(path))
        Msg().Popup(path, 3, true, false, 3000, true);
    else
        Msg() << LoadStringFromID(481);
}

bool BvAttendance::exportTo(const QString &path) const
{
    const QList<QDate> dates = m_option->getAllDate();
    BvSpreadsheet book;
    book.addSheet(QStringLiteral("Sheet1"));  // the one sheet a new workbook has
    const int n = dates.size();
    book.write(1, 1, LoadStringFromID(157));
    book.write(1, 2, LoadStringFromID(761));
    book.write(1, 3, LoadStringFromID(1034));
    for (int j = 0; j < n; ++j)
        book.write(1, 4 + j, dates.at(j).toString(QStringLiteral("MM.dd")));
    book.write(1, n + 4, LoadStringFromID(1337));
    book.write(1, n + 5, LoadStringFromID(1338));
    book.write(1, n + 6, LoadStringFromID(1339));
    const int m = m_model ? m_model->itemCount() : 0;
    int row = 2;
    for (int i = 0; i < m; ++i) {
        const BvAttendanceObj *rec = m_model->getAttendanceForIndex(i);
        if (!rec)
            continue;
        book.write(row, 1, QString::number(i + 1));
        book.write(row, 2, rec->name);
        book.write(row, 3, rec->groupName);
        for (int j = 0; j < n; ++j)
            book.write(row, 4 + j, dayText(rec->dayStatus.value(dates.at(j), -1)));
        book.write(row, n + 4, QString::number(rec->lateCount));
        book.write(row, n + 5, QString::number(rec->leaveEarlyCount));
        book.write(row, n + 6, QString::number(rec->absentCount));
        ++row;
    }
    return book.saveAs(path);
}
