#include "attendancerules/bvAttendanceDataAnalysis.h"

#include "attendancerules/AttendanceFaceDevices.h"
#include "attendance/AttendanceServices.h"
#include "attendance/BvPersonManagementModel.h"
#include "attendancerules/BvAttendanceRecordOrCalculation.h"
#include "base/XmlLanguage.h"
#include "face/FaceOperateObj.h"
#include "faceui/BvFaceDevBtn.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTimer>

bvAttendanceDataAnalysis::bvAttendanceDataAnalysis(QWidget *parent, BvEquipmentModel *registry, bvAttendanceConfigTable *store)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("bvAttendanceDataAnalysis"));
    resize(923, 493);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *row = new QHBoxLayout;
    static const char *const names[3] = {"AttendanceRecord", "AttendanceCalculation", "StatisticsReport"};
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = new BvFaceDevBtn(LoadStringFromID(1753 + i), this);
        m_buttons[i]->setObjectName(QString::fromLatin1(names[i]));
        m_buttons[i]->setMinimumSize(75, 25);
        m_buttons[i]->setCloseVisible(false);
        row->addWidget(m_buttons[i]);
    }
    row->addStretch();
    grid->addLayout(row, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_recordPage = new BvAttendanceRecordOrCalculation(m_stack, registry, store);
    m_recordPage->setObjectName(QStringLiteral("m_AttandanceRecordPage"));
    m_calcPage = new BvAttendanceRecordOrCalculation(m_stack, registry, store);
    m_calcPage->setObjectName(QStringLiteral("m_AttandanceCalculationPage"));
    auto *empty = new QWidget(m_stack);
    empty->setObjectName(QStringLiteral("page_3"));
    m_stack->addWidget(m_recordPage);
    m_stack->addWidget(m_calcPage);
    m_stack->addWidget(empty);
    grid->addWidget(m_stack, 1, 0);

    m_buttons[2]->hide();
    m_recordPage->SetAttendancePage(true);
    m_calcPage->SetAttendancePage(false);
    m_waitTimer = new QTimer(this);
    m_waitTimer->setSingleShot(true);
    showPage(0);

    connect(m_buttons[0], &BvFaceDevBtn::btnClicked, this, &bvAttendanceDataAnalysis::OnAttendanceDataRecordClick);
    connect(m_buttons[1], &BvFaceDevBtn::btnClicked, this, &bvAttendanceDataAnalysis::OnAttendanceDataCalculationClick);
    connect(m_buttons[2], &BvFaceDevBtn::btnClicked, this, &bvAttendanceDataAnalysis::OnStatisticalReportClick);
    connect(m_waitTimer, &QTimer::timeout, this, &bvAttendanceDataAnalysis::stopWaitForDialg);
    for (BvAttendanceRecordOrCalculation *p : {m_recordPage, m_calcPage})
        connect(p, &BvAttendanceRecordOrCalculation::updataCurModel, this, &bvAttendanceDataAnalysis::GetFacesId);
}

bvAttendanceDataAnalysis::~bvAttendanceDataAnalysis()
{
    if (m_replies)
        disconnect(m_replies);
    stopWaitForDialg();
}

void bvAttendanceDataAnalysis::showPage(int page)
{
    m_stack->setCurrentIndex(page);
    for (int i = 0; i < 3; ++i)
        m_buttons[i]->setSelectedEx(i == page, false);
}

void bvAttendanceDataAnalysis::OnAttendanceDataRecordClick() { showPage(0); }
void bvAttendanceDataAnalysis::OnAttendanceDataCalculationClick() { showPage(1); }
void bvAttendanceDataAnalysis::OnStatisticalReportClick() { showPage(2); }

void bvAttendanceDataAnalysis::setCurDevice(DeviceIteminfo *device)
{
    showPage(0);
    // The calculation page names the same device as its data source: a user who opened the
    // records of one device and turns to the calculation means that device, not the first of the
    // list. It searches only when asked to.
    m_calcPage->preselectDevice(device);
    m_recordPage->quickSetCurDevice(device);
}

void bvAttendanceDataAnalysis::GetFacesId(DeviceIteminfo *dev)
{
    if (!dev)
        return;
    m_asking = sender();
    if (m_replies)
        disconnect(m_replies);
    m_curDevice = dev;
    if (FaceOperateObj *client = FaceOperateObj::ofDevice(dev))
        m_replies = connect(client, &FaceOperateObj::SendUpdataModel, this, &bvAttendanceDataAnalysis::getCurModelAnalysisRes);
    QJsonArray groups;
    for (auto it = dev->m_faceGroupMap.cbegin(); it != dev->m_faceGroupMap.cend(); ++it)
        groups.append(double(it.key()));
    const QJsonObject request{{"msgType", "AI_getAddedFacesId"},
                              {"data", QJsonObject{{"MsgId", "getCurModel_GetAddedFacesId_VMS"}, {"GrpId", groups}}}};
    FaceOperateObj::sendRequest(dev, QStringLiteral("/API/AI/AddedFaces/GetId"), request, kRequestIndex);
    if (!m_wait) {
        m_wait = WaitingDialog::showModeless([this] { stopWaitForDialg(); });
        m_waitTimer->start(kWaitMs);
    }
}

void bvAttendanceDataAnalysis::getCurModelAnalysisRes(QJsonObject obj)
{
    const QJsonObject data = obj.value("data").toObject();
    const QString id = data.value("MsgId").toString();
    if (id == QStringLiteral("getCurModel_GetAddedFacesId_VMS"))
        getCurModel_GetAddedFacesId(data);
    else if (id == QStringLiteral("getCurModel_GetAddedFaces_VMS"))
        getCurModel_GetAddedFacesById(data);
}

void bvAttendanceDataAnalysis::getCurModel_GetAddedFacesId(QJsonObject data)
{
    m_faceIds = data.value("FaceIds").toArray();
    if (m_faceIds.isEmpty()) {
        Msg() << LoadStringFromID(1312);
        stopWaitForDialg();
        return;
    }
    GetFaceInfos(m_faceIds);
}

void bvAttendanceDataAnalysis::GetFaceInfos(QJsonArray ids)
{
    if (!m_curDevice)
        return;
    attendancefaces::askFacesById(m_curDevice, "getCurModel_GetAddedFaces_VMS", ids, kRequestIndex);
}

void bvAttendanceDataAnalysis::getCurModel_GetAddedFacesById(QJsonObject data)
{
    const QJsonArray faces = data.value("FaceInfo").toArray();
    if (faces.isEmpty() || !m_curDevice) {
        stopWaitForDialg();
        return;
    }
    BvPersonManagementModel *persons = AttendanceServices::personModel();
    persons->curDevice = m_curDevice;
    persons->AddPersonInfo(attendancefaces::faceObjects(faces), quint64(m_curDevice->ID));
    stopWaitForDialg();
    if (auto *page = qobject_cast<BvAttendanceRecordOrCalculation *>(m_asking.data()))
        page->OnSearchAttendanceRecord();
}

void bvAttendanceDataAnalysis::stopWaitForDialg()
{
    m_waitTimer->stop();
    if (m_wait) {
        WaitingDialog::end(m_wait);
        m_wait = nullptr;
    }
}
