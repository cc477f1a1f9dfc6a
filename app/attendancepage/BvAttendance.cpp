#include "attendancepage/BvAttendance.h"

#include "attendance/AttendanceServices.h"
#include "attendance/BvAttendanceObj.h"
#include "attendance/BvAttendanceTableModel.h"
#include "attendancepage/BvAttendanceDelegate.h"
#include "attendancepage/BvAttendanceDetail.h"
#include "attendancepage/BvAttendanceTableDelegate.h"
#include "attendancepage/BvAttendanceScroll.h"
#include "attendancepage/BvAttendanceTimeLine.h"
#include "attendancepage/FaceOption.h"
#include "attendancepage/bvAttendanceCompareWidget.h"
#include "attendancepage/SelAttendancePicDialog.h"
#include "base/ResFun.h"
#include "settings/BvAppSettings.h"
#include "faceui/AlarmGrpWidget.h"
#include "faceui/BvFaceDevBtn.h"
#include "model/bvTreeKinds.h"
#include "tree/BvTreeView.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeModelProxy.h"
#include "tree/bvTreeServices.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/delegates/BvItemDelegate.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "faceui/BvFacePlaybackWidget.h"
#include "model/bvChannelData.h"
#include "videowindow/PlaybackEnv.h"
#include "videowindow/Widget_Playback_Fisheye.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "face/FaceOperateObj.h"
#include "utils/BvSpreadsheet.h"
#include "widgets/dialogs/WaitingDialog.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QAction>
#include <QCheckBox>
#include <QTimeEdit>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidgetItem>
#include <QRegExpValidator>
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
    setObjectName(QStringLiteral("BvAttendance"));
    resize(1035, 706);
    // The page's own background; two editions have grey ones.
    QColor background(214, 226, 236);
    if (const BvAppSettings *settings = BvAppSettings::instance()) {
        if (settings->isEdition(81))
            background = QColor(119, 119, 119);
        else if (settings->isEdition(65))
            background = QColor(185, 185, 185);
    }
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
    m_option = new FaceOption(this);
    m_option->hide();
    m_pEditSimilarity = new QLineEdit(this);
    m_pEditSimilarity->setObjectName(QStringLiteral("m_pEditSimilarity"));
    // One or two digits, or 100; an emptied edit reads 0.
    m_pEditSimilarity->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^100|([0-9]{2})$"), Qt::CaseSensitive), m_pEditSimilarity));
    m_pEditSimilarity->setText(QStringLiteral("70"));
    connect(m_pEditSimilarity, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t.isEmpty())
            m_pEditSimilarity->setText(QStringLiteral("0"));
    });
    m_pBtnSearch = new QPushButton(LoadStringFromID(781), this);
    m_pBtnSearch->setObjectName(QStringLiteral("m_pBtnSearch"));
    m_pBtnExport = new QPushButton(LoadStringFromID(1266), this);
    m_pBtnExport->setObjectName(QStringLiteral("tablebtn"));
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tableView"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(true);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->setDefaultSectionSize(28);
    m_table->setMouseTracking(true);  // the detail button's hover look
    m_tableDelegate = new BvAttendanceTableDelegate(m_table);
    m_table->setItemDelegate(m_tableDelegate);
    connect(m_tableDelegate, &BvAttendanceTableDelegate::openDetail, this, &BvAttendance::openDetail);

    m_pVideo = new BvFacePlaybackWidget(this);
    m_pComparePic = new bvAttendanceCompareWidget(this);
    m_pComparePic->setObjectName(QStringLiteral("m_pComparePic"));
    m_pChart = new BvAttendanceScroll(this);
    m_timeLine = m_pChart->timeLine();

    m_pComBoxGroup = new QComboBox(this);
    m_pComBoxGroup->setObjectName(QStringLiteral("m_pComBoxGroup"));
    m_pComBoxGroup->addItems({LoadStringFromID(1333), LoadStringFromID(1334)});
    m_pBtnSelGroup = new QPushButton(this);
    m_pBtnSelGroup->setObjectName(QStringLiteral("m_pBtnSelGroup"));
    m_pBtnSelGroup->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("faceID/grouporperson"), true)));
    m_pBtnPopUpTime = new QPushButton(LoadStringFromID(1335), this);
    m_pBtnPopUpTime->setObjectName(QStringLiteral("m_pBtnPopUpTime"));
    m_pCheckAll = new QCheckBox(LoadStringFromID(1336), this);
    m_pCheckAll->setObjectName(QStringLiteral("m_pCheckAll"));
    m_pCheckAll->setEnabled(false);
    auto tool = [this](const char *name, const char *picture, int slice) {
        auto *b = new SSToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(picture), true), 3, slice, 6, 0);
        return b;
    };
    m_pBtnFirst = tool("m_pBtnFirst", "faceID/first", 16);
    m_pBtnPrev = tool("m_pBtnPrev", "faceID/prev", 16);
    m_pBtnNext = tool("m_pBtnNext", "faceID/next", 16);
    m_pBtnLast = tool("m_pBtnLast", "faceID/last", 16);
    for (SSToolButton *b : {m_pBtnFirst, m_pBtnPrev, m_pBtnNext, m_pBtnLast})
        b->setMaximumSize(16, 16);
    m_pBtnDeleteSel = tool("m_pBtnDeleteSel", "faceID/delete", 20);
    m_pBtnConfig = new SSToolButton(this);  // kept for the form, without an action
    m_pBtnConfig->setObjectName(QStringLiteral("m_pBtnConfig"));
    m_pBtnConfig->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("faceID/Chroma"), true), 0, 0, 0, 0);
    m_pBtnConfig->hide();
    m_pBtnDeleteSel->setEnabled(false);
    m_pLinePage = new QLineEdit(this);
    m_pLinePage->setObjectName(QStringLiteral("m_pLinePage"));
    m_pLinePage->setMaximumWidth(40);
    m_pLabPage = new QLabel(QStringLiteral("/6"), this);
    m_pLabPage->setObjectName(QStringLiteral("m_pLabPage"));
    m_groupPopup = new AlarmGrpWidget(this);
    m_groupPopup->setObjectName(QStringLiteral("AlarmAttendance"));
    m_groupPopup->setItemStatus(true);
    m_groupPopup->hide();

    m_FilterEdit = new QLineEdit(this);
    m_FilterEdit->setObjectName(QStringLiteral("m_FilterEdit"));
    m_FilterEdit->setMinimumHeight(35);
    m_FilterEdit->setPlaceholderText(LoadStringFromID(764));
    m_FilterEdit->setClearButtonEnabled(true);
    auto *filterAction = new QAction(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("preview/Zoom"), true)),
                                     QString(), m_FilterEdit);
    m_FilterEdit->addAction(filterAction, QLineEdit::TrailingPosition);
    connect(filterAction, &QAction::triggered, this, &BvAttendance::SearchFilter);
    m_treeView = new BvTreeView(this);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    m_treeView->setMinimumHeight(220);
    m_proxy = new bvTreeModelProxy(true, this);
    m_proxy->setRexType(bvTreeKind::REXTYPE_FACE);
    if (bvTreeModel *tree = bvTreeServices::treeModel()) {
        m_proxy->setSourceModel(tree);
        m_treeConnection = connect(tree, &bvTreeModel::UpdataAttendance, this, &BvAttendance::OnUpdataAttendance);
    }
    m_proxy->setDynamicSortFilter(true);
    m_treeView->setModel(m_proxy);
    m_treeView->setProxyModel(m_proxy);
    m_treeView->setFocusPolicy(Qt::NoFocus);
    m_treeView->setHeaderHidden(true);
    m_treeView->header()->setStretchLastSection(true);
    m_treeView->setItemDelegate(new BvAttendanceDelegate(m_treeView));

    OnTime = new QTimeEdit(this);
    OnTime->setObjectName(QStringLiteral("OnTime"));
    OffTime = new QTimeEdit(this);
    OffTime->setObjectName(QStringLiteral("OffTime"));
    for (QTimeEdit *e : {OnTime, OffTime}) {
        e->setDisplayFormat(QStringLiteral("hh:mm"));
        e->setCalendarPopup(true);
        e->setMinimumWidth(65);
    }
    OnTime->setTime(QTime(8, 30));
    OffTime->setTime(QTime(17, 30));
    m_pBtnRefresh = new QPushButton(LoadStringFromID(1342), this);
    m_pBtnRefresh->setObjectName(QStringLiteral("m_pBtnRefresh"));
    m_deviceRow = new QHBoxLayout;
    auto *onLabel = new QLabel(LoadStringFromID(1340), this);
    onLabel->setObjectName(QStringLiteral("On_Duty_Time"));
    auto *offLabel = new QLabel(LoadStringFromID(1341), this);
    offLabel->setObjectName(QStringLiteral("Off_Duty_Time"));
    m_deviceRow->addStretch();
    for (QWidget *w : std::initializer_list<QWidget *>{onLabel, OnTime, offLabel, OffTime, m_pBtnRefresh})
        m_deviceRow->addWidget(w);
    auto *legend = new QHBoxLayout;
    legend->addStretch();
    const struct { const char *icon, *iconName, *label; int text; } legendItems[] = {
        {"Icon1", "MyIconNormal", "m_pLabNormal", 159}, {"Icon2", "MyIconLate", "m_pLabLate", 1337},
        {"Icon3", "MyIconLeaveEarly", "m_pLabLeaveEarly", 1338}, {"Icon4", "MyIconAbsence", "m_pLabAbsence", 1339}};
    for (const auto &item : legendItems) {
        auto *icon = new QLabel(this);
        icon->setObjectName(QLatin1String(item.iconName));  // the style sheet gives the picture
        icon->setMinimumSize(50, 50);
        auto *text = new QLabel(LoadStringFromID(item.text), this);
        text->setObjectName(QLatin1String(item.label));
        legend->addWidget(icon);
        legend->addWidget(text);
    }

    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    // Left: the tree, then the persons' choice: mode and dates, the strip, its paging, and the
    // select-all, similarity, delete, configuration and search controls.
    auto *choice = new QGridLayout;
    auto *modeRow = new QHBoxLayout;
    auto *modeLabels = new QVBoxLayout;
    modeLabels->addWidget(label("m_pLabSelectMode", LoadStringFromID(1332)));
    modeLabels->addWidget(label("m_pLabSetTime", LoadStringFromID(493)));
    modeRow->addLayout(modeLabels);
    auto *modeControls = new QGridLayout;
    modeControls->addWidget(m_pComBoxGroup, 0, 0);
    modeControls->addWidget(m_pBtnSelGroup, 0, 1);
    modeControls->addWidget(m_pBtnPopUpTime, 1, 0, 1, 2);
    modeRow->addLayout(modeControls, 1);
    choice->addLayout(modeRow, 0, 0);
    // The strip wraps its tiles to the panel's width and scrolls when they pass its height.
    auto *stripArea = new QScrollArea(this);
    stripArea->setObjectName(QStringLiteral("scrollArea_2"));
    stripArea->setWidgetResizable(true);
    stripArea->setMinimumHeight(265);
    stripArea->setWidget(m_pComparePic);
    choice->addWidget(stripArea, 1, 0);
    choice->setRowStretch(1, 1);
    auto *paging = new QHBoxLayout;
    paging->addStretch();
    for (QWidget *w : std::initializer_list<QWidget *>{m_pBtnFirst, m_pBtnPrev, m_pLinePage, m_pLabPage, m_pBtnNext, m_pBtnLast})
        paging->addWidget(w);
    choice->addLayout(paging, 2, 0);
    auto *actions = new QHBoxLayout;
    auto *selection = new QVBoxLayout;
    selection->addWidget(m_pCheckAll);
    auto *similarity = new QHBoxLayout;
    similarity->addWidget(label("m_pLabSimilarity", LoadStringFromID(796)));
    similarity->addWidget(m_pEditSimilarity);
    similarity->addWidget(label("m_pLabPercent", QStringLiteral("%")));
    selection->addLayout(similarity);
    actions->addLayout(selection);
    actions->addStretch();
    auto *buttons = new QGridLayout;
    buttons->addWidget(m_pBtnDeleteSel, 0, 0);
    buttons->addWidget(m_pBtnConfig, 0, 1);
    buttons->addWidget(m_pBtnSearch, 1, 0, 1, 2);
    actions->addLayout(buttons);
    choice->addLayout(actions, 3, 0);
    m_deviceRow->addWidget(m_pBtnExport);
    auto *lay = new QVBoxLayout;
    lay->addLayout(m_deviceRow);
    lay->addWidget(m_table, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_pChart, 2);
    bottom->addWidget(m_pVideo, 1);
    lay->addLayout(legend);
    lay->addLayout(bottom, 1);
    auto *leftPanel = new QVBoxLayout;
    leftPanel->setContentsMargins(0, 0, 0, 0);
    leftPanel->addWidget(m_FilterEdit);
    leftPanel->addWidget(m_treeView, 2);
    leftPanel->addLayout(choice, 3);
    auto *pageLayout = new QHBoxLayout(this);
    pageLayout->setSpacing(0);
    pageLayout->addLayout(leftPanel, 1);
    pageLayout->addLayout(lay, 4);

    m_unblockTimer.setSingleShot(true);
    m_unblockTimer.setInterval(300);
    connect(&m_unblockTimer, &QTimer::timeout, this, &BvAttendance::OntempTimerOut);
    m_waitTimer.setSingleShot(true);
    connect(&m_waitTimer, &QTimer::timeout, this, &BvAttendance::stopWaitForDialg);
    connect(m_pComparePic, &bvAttendanceCompareWidget::addPicFinish, this, &BvAttendance::stopWaitForDialg);
    connect(m_pBtnSearch, &QPushButton::clicked, this, &BvAttendance::OnBtnSearchClick);
    connect(m_pBtnExport, &QPushButton::clicked, this, &BvAttendance::OnBtnExportClick);
    connect(m_table, &QTableView::clicked, this, &BvAttendance::OnTableClicked);
    connect(m_timeLine, &BvAttendanceTimeLine::readyPlay, this, &BvAttendance::OnReadyPlay);
    connect(m_pVideo, &BvFacePlaybackWidget::OnFullScreenReq, this, &BvAttendance::OnFullScreenRsp);
    connect(m_pBtnSelGroup, &QPushButton::clicked, this, &BvAttendance::JudgeGroupOrPerson);
    connect(m_groupPopup, &AlarmGrpWidget::clickedGroup, this, &BvAttendance::showGroup);
    connect(m_pCheckAll, &QCheckBox::clicked, m_pComparePic, &bvAttendanceCompareWidget::setAllPicChkStates);
    connect(m_pComparePic, &bvAttendanceCompareWidget::picSelReq, this, &BvAttendance::setSelAllChkBoxStatus);
    connect(m_pBtnDeleteSel, &QToolButton::clicked, this, &BvAttendance::OnDelBtnClick);
    for (SSToolButton *b : {m_pBtnFirst, m_pBtnPrev, m_pBtnNext, m_pBtnLast})
        connect(b, &QToolButton::clicked, this, &BvAttendance::OnPageBtnClick);
    connect(m_pBtnPopUpTime, &QPushButton::clicked, this, &BvAttendance::openTimeConfig);
    connect(m_pBtnRefresh, &QPushButton::clicked, this, &BvAttendance::OnBtnRefreshClick);
    connect(m_groupPopup, &AlarmGrpWidget::updateGroup, this, &BvAttendance::OnupdateGroup);
    pageBtnShow(false);
    setModel(AttendanceServices::attendModel());
}

BvAttendance::~BvAttendance()
{
    // Stop before delete: no answer reaches a page that is going, no stream plays on.
    disconnect(m_treeConnection);
    if (bvTreeModel *tree = bvTreeServices::treeModel())
        tree->clearChkForAttendance();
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
    if (m) {
        m->clearAttendance();
        m->rowOrder.clear();
        m->headerTexts.clear();
        m->setHorizontalHeaderList();
    }
    m_table->setColumnWidth(0, 50);
    m_table->setColumnWidth(3, 50);
    SetWidth(0);
}

void BvAttendance::SetWidth(int n)
{
    const int columns = m_model ? m_model->columnCount() : 0;
    for (int c = 0; c < columns; ++c)
        m_table->setColumnHidden(c, c > n + 6);
}

void BvAttendance::OnSearchFail()
{
    Msg() << LoadStringFromID(229);
    stopWaitForDialg();
}

void BvAttendance::clearState()
{
    m_chosen.clear();
    m_snapshots.clear();
    if (m_model) {
        m_model->clearAttendance();
        m_model->rowOrder.clear();
    }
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
        connect(m_client, &FaceOperateObj::updateAlarmGrpReq, this, &BvAttendance::OnupdateAlarmGrpReq);
    }
}

bool BvAttendance::search_check()
{
    int text = 0;
    m_pComparePic->getSelPic(m_chosen, true);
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
    m_model->rowOrder.clear();
    m_model->setPersonInfo(m_chosen, m_device->m_faceGroupMap);
    m_model->updateHeaderData(dates);
    SetWidth(dates.size());
    m_model->setInitTime(m_onDuty, m_offDuty, m_option->getRestDays());
    m_tableDelegate->setEndIndex(dates.size() + 4);
    m_model->clearAttendance();
    m_table->viewport()->update();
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
    m_pComparePic->AddPicWidget(persons);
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
    m_pLabPage->setText(QStringLiteral("/%1").arg((ids.size() + kTilesPerPage - 1) / kTilesPerPage));
    m_pLinePage->setText(QStringLiteral("1"));
    m_pCheckAll->setEnabled(true);
    pageBtnShow(true);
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
    m_pComparePic->AddPicWidget(list);  // ends the wait through addPicFinish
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
    // The duty times shown in the edits count, also before a refresh took them.
    m_timeLine->updateData(m_model->getPersonIdForIndex(index.row()), m_option->getAllDate(), OnTime->time(),
                           OffTime->time());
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
    // The click that opened the window must not reach the table's own click handling: its
    // signals stay blocked until a moment after the window has closed.
    m_table->blockSignals(true);
    if (BvAttendanceDetailTableModel *rows = BvAttendanceDetailTableModel::shared())
        rows->clearChecked();
    auto *detail = new BvAttendanceDetail(this, m_model);
    detail->setDevice(m_device);
    detail->setInputs(m_option->getAllDate(), m_model->getPersonIdForIndex(row));
    QList<QJsonObject> all;
    m_pComparePic->getSelPic(all, false);
    detail->setRecords(m_chosen, all, m_snapshots);
    detail->updateData();
    if (detailRunner()) {
        detailRunner()(detail);
        delete detail;
    } else {
        Dialog_Base frame(detail, LoadStringFromID(1011), nullptr);
        frame.activateWindow();
        frame.exec();
    }
    m_unblockTimer.start();
}

void BvAttendance::OntempTimerOut() { m_table->blockSignals(false); }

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
        BvItemDelegate rows;  // the common row look in the dialog's lists; outlives the dialog
        QFileDialog dlg;
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setNameFilter(QStringLiteral(".xlsx"));
        dlg.setItemDelegate(&rows);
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

void BvAttendance::pageBtnShow(bool show)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_pBtnFirst, m_pBtnPrev, m_pBtnNext, m_pBtnLast, m_pLinePage, m_pLabPage})
        w->setVisible(show);
}

int BvAttendance::pageCount() const { return m_pLabPage->text().remove(QLatin1Char('/')).toInt(); }

void BvAttendance::loadCurrentPage()
{
    if (m_groupMode)
        GetFaceInfoByPage(m_pLinePage->text().toInt());
    else
        ShowPersonPicByPage();
}

void BvAttendance::OnPageBtnClick()
{
    QObject *from = sender();
    const int count = pageCount();
    const int p = m_pLinePage->text().toInt();
    if (from == m_pBtnFirst) {
        m_pLinePage->setText(QStringLiteral("1"));
    } else if (from == m_pBtnLast) {
        m_pLinePage->setText(QString::number(count));
    } else if (from == m_pBtnPrev) {
        if (p == 1)
            return;
        m_pLinePage->setText(QString::number(p - 1));
    } else if (from == m_pBtnNext) {
        if (p >= count)
            return;
        m_pLinePage->setText(QString::number(p + 1));
    } else {
        return;
    }
    if (m_pLinePage->text().toInt() <= 0) {
        m_pLinePage->setText(QStringLiteral("1"));
        return;
    }
    loadCurrentPage();
}

void BvAttendance::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int p = m_pLinePage->text().toInt();
    if (p <= 0 || p > pageCount())
        Msg() << LoadStringFromID(195);
    else
        loadCurrentPage();
}

void BvAttendance::JudgeGroupOrPerson()
{
    const QString mode = m_pComBoxGroup->currentText();
    if (mode == LoadStringFromID(1333)) {
        m_groupMode = true;
        openGroup();
    } else if (mode == LoadStringFromID(1334)) {
        m_groupMode = false;
        openPerson();
    }
}

void BvAttendance::openGroup()
{
    if (!m_device) {
        Msg() << LoadStringFromID(642);
        return;
    }
    const QPoint left = m_table->mapToGlobal(QPoint(0, 0));
    const QPoint button = m_pBtnPopUpTime->mapToGlobal(QPoint(0, 0));
    m_groupPopup->move(left.x(), button.y() + m_pBtnPopUpTime->height() - m_groupPopup->height());
    if (m_device->m_faceGroupMap.isEmpty()) {
        Msg() << LoadStringFromID(1296);
        return;
    }
    if (m_savedPopupItems.isEmpty()) {
        m_groupPopup->updateAlarmGrpItem(m_device->m_faceGroupMap, true, false, false);
        m_savedPopupItems = m_groupPopup->getItems();
    } else {
        m_groupPopup->haveItemList(m_savedPopupItems);
    }
    if (m_groupPopup->LabHaveText())
        m_groupPopup->setLabText(QString());
    m_groupPopup->show();
}

void BvAttendance::showGroup(QList<QListWidgetItem *> items)
{
    QList<qint64> groups;
    for (QListWidgetItem *item : items) {
        if (!item || item->data(Qt::CheckStateRole).toInt() != Qt::Checked || !m_device)
            continue;
        // Every group of that name, in ascending id: two groups may share a name.
        for (auto it = m_device->m_faceGroupMap.constBegin(); it != m_device->m_faceGroupMap.constEnd(); ++it)
            if (it.value().value(QLatin1String("Name")).toString() == item->text() && !groups.contains(it.key()))
                groups << it.key();
    }
    if (groups.isEmpty()) {
        // Nothing checked: the strip empties and the pages go.
        m_pComparePic->delAllPic();
        m_pCheckAll->setChecked(false);
        pageBtnShow(false);
        return;
    }
    loadGroupFaces(groups);
}

std::function<int(SelAttendancePicDialog *)> &BvAttendance::pickerRunner()
{
    static std::function<int(SelAttendancePicDialog *)> runner;
    return runner;
}

void BvAttendance::openPerson()
{
    if (!m_device) {
        Msg() << LoadStringFromID(642);
        return;
    }
    FaceOperateObj::s_EngineType = 1;
    auto *picker = new SelAttendancePicDialog(m_device, nullptr);
    int result = 0;
    std::unique_ptr<Dialog_Base> frame;
    if (pickerRunner()) {
        result = pickerRunner()(picker);
    } else {
        frame = std::make_unique<Dialog_Base>(picker, LoadStringFromID(631), nullptr);
        frame->activateWindow();
        frame->raise();
        result = frame->exec();
    }
    if (result == 1) {
        QList<QJsonObject> picked;
        picker->getSelPic(picked);
        m_picked = picked;
        m_pLabPage->setText(QStringLiteral("/%1").arg((m_picked.size() + kTilesPerPage - 1) / kTilesPerPage));
        m_pLinePage->setText(QStringLiteral("1"));
        m_pCheckAll->setEnabled(true);
        ShowPersonPicByPage();
        pageBtnShow(true);
    }
    FaceOperateObj::s_EngineType = 0;
    if (!frame)
        delete picker;  // the frame owns it otherwise
}

void BvAttendance::ShowPersonPicByPage()
{
    const int p = m_pLinePage->text().toInt();
    QList<QJsonObject> page;
    for (int i = qMax(0, (p - 1) * kTilesPerPage); i < qMin(p * kTilesPerPage, m_picked.size()); ++i)
        page << m_picked.at(i);
    m_pComparePic->AddPicWidget(page);
}

void BvAttendance::setSelAllChkBoxStatus(int)
{
    QList<QJsonObject> sel;
    m_pComparePic->getSelPic(sel, true);
    const int checked = sel.size();
    const int all = m_pComparePic->count();
    m_pBtnDeleteSel->setEnabled(checked > 0);
    m_pCheckAll->setCheckState(checked == 0 ? Qt::Unchecked : checked == all ? Qt::Checked : Qt::PartiallyChecked);
}

void BvAttendance::OnDelBtnClick()
{
    QList<QJsonObject> removed;
    m_pComparePic->delSelPic(removed);
    m_pCheckAll->setChecked(false);
    QList<qint64> ids;
    for (const QJsonObject &o : removed)
        ids << o.value(QLatin1String("Id")).toVariant().toLongLong();
    if (m_model) {
        emit m_model->layoutAboutToBeChanged();
        for (qint64 id : ids)
            if (BvAttendanceObj *rec = m_model->records.take(id)) {
                delete rec;
                m_model->rowOrder.removeOne(id);
            }
        emit m_model->layoutChanged();
    }
    if (m_groupMode) {
        // The pages follow the group's ids without the deleted ones.
        for (qint64 id : ids)
            m_groupFaceIds.removeOne(id);
        m_pLabPage->setText(QStringLiteral("/%1").arg(groupPageCount()));
        m_pLinePage->setText(QStringLiteral("1"));
        if (m_groupFaceIds.isEmpty()) {
            pageBtnShow(false);
            m_savedPopupItems.clear();
            if (m_device)
                m_groupPopup->updateAlarmGrpItem(m_device->m_faceGroupMap, true, false, false);
            return;
        }
        m_pCheckAll->setEnabled(true);
        pageBtnShow(true);
        GetFaceInfoByPage(1);
    } else {
        for (qint64 id : ids)
            for (int i = 0; i < m_picked.size(); ++i)
                if (m_picked.at(i).value(QLatin1String("Id")).toVariant().toLongLong() == id) {
                    m_picked.removeAt(i);
                    break;
                }
        m_pLabPage->setText(QStringLiteral("/%1").arg((m_picked.size() + kTilesPerPage - 1) / kTilesPerPage));
        m_pLinePage->setText(QStringLiteral("1"));
        m_pCheckAll->setEnabled(true);
        ShowPersonPicByPage();
        pageBtnShow(!m_picked.isEmpty());
    }
}

void BvAttendance::OnUpdataAttendance(DeviceIteminfo *device)
{
    m_treeView->viewport()->update();
    if (!device) {
        if (m_pWidDevName)
            m_pWidDevName->hide();
        return;
    }
    if (!m_pWidDevName || m_pWidDevName->name() != device->Name) {
        // Another device: its groups are other groups.
        m_savedPopupItems.clear();
        delete m_pWidDevName;
        m_pWidDevName = new BvFaceDevBtn(device->Name, this);
        m_pWidDevName->setObjectName(QStringLiteral("m_pWidDevName"));
        m_pWidDevName->setMinimumWidth(50);
        m_pWidDevName->setCloseVisible(false);
        m_deviceRow->insertWidget(0, m_pWidDevName);
    }
    m_pWidDevName->show();
    setDevice(device);
    if (bvTreeModel *tree = bvTreeServices::treeModel())
        m_channels = tree->attendanceList();
    m_table->setShowGrid(false);
    m_table->viewport()->update();
    m_pCheckAll->setChecked(false);
    m_pComparePic->delAllPic();
    pageBtnShow(false);
    m_timeLine->updateData(-1, {}, m_onDuty, m_offDuty);
    m_timeLine->update();
    m_pChart->update();
}

void BvAttendance::SearchFilter()
{
    m_proxy->setRegExp(QRegExp(m_FilterEdit->text(), Qt::CaseInsensitive, QRegExp::FixedString));
    m_proxy->update();
    m_treeView->expandAll();
}

void BvAttendance::openTimeConfig()
{
    // Left edge at the right panel's, bottom edge level with the date button's.
    const QPoint panel = m_table->mapToGlobal(QPoint(0, 0));
    const QPoint button = m_pBtnPopUpTime->mapToGlobal(QPoint(0, 0));
    m_option->move(panel.x(), button.y() + m_pBtnPopUpTime->height() - m_option->height());
    m_option->show();
}

void BvAttendance::OnBtnRefreshClick()
{
    m_onDuty = OnTime->time();
    m_offDuty = OffTime->time();
    if (m_model)
        m_model->setInitTime(m_onDuty, m_offDuty, m_option->getRestDays());
    if (m_timeLine->dates.isEmpty())
        return;
    if (OffTime->time() < OnTime->time()) {
        Msg() << LoadStringFromID(1349);
        return;
    }
    m_timeLine->setDutyTime(m_onDuty, m_offDuty);
    m_timeLine->update();
    m_pChart->update();
}

void BvAttendance::OnupdateGroup()
{
    FaceOperateObj *client = m_device ? FaceOperateObj::ofDevice(m_device) : nullptr;
    if (!client)
        return;
    m_groupPopup->setLabText(LoadStringFromID(1347));
    client->getGroupInfo(m_device, QStringLiteral("FDGroup_getGroupConfig_VMS"), FaceOperateObj::kGroupRefreshIndex);
}

void BvAttendance::OnupdateAlarmGrpReq(quint64 deviceId)
{
    if (!m_device || deviceId != quint64(m_device->ID))
        return;
    m_savedPopupItems.clear();
    m_groupPopup->updateAlarmGrpItem(m_device->m_faceGroupMap, true, false, false);
    m_savedPopupItems = m_groupPopup->getItems();
    m_groupPopup->setLabText(LoadStringFromID(1348));
}
