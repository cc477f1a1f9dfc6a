#include "attendancerules/BvAttendanceRecordOrCalculation.h"

#include "attendancerules/AttendanceFaceDevices.h"
#include "attendance/AttendanceServices.h"
#include "attendance/BvAttendanceCalculationModel.h"
#include "attendance/BvAttendanceDataModel.h"
#include "attendance/BvPersonData.h"
#include "attendance/BvPersonManagementModel.h"
#include "attendance/bvAttendanceConfigTable.h"
#include "attendancerules/AttendanceExport.h"
#include "attendancerules/AttendanceTableParts.h"
#include "attendancerules/BvRecordCalculationDelegate.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "model/bvChannelData.h"
#include "tree/BvEquipmentModel.h"
#include "tree/bvTreeServices.h"
#include "videowindow/PlaybackEnv.h"
#include "videowindow/Widget_Playback_Fisheye.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "utils/BvSpreadsheet.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "widgets/dialogs/WaitingDialog.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

constexpr int BvAttendanceRecordOrCalculation::kSearchIndex[2];

BvAttendanceRecordOrCalculation::BvAttendanceRecordOrCalculation(QWidget *parent, BvEquipmentModel *registry,
                                                                 bvAttendanceConfigTable *store)
    : QWidget(parent), m_registry(registry), m_store(store)
{
    setObjectName(QStringLiteral("BvAttendanceRecordOrCalculation"));
    resize(934, 769);
    init();
    if (m_registry)
        connect(m_registry, &BvEquipmentModel::devConnectStatusChange, this, &BvAttendanceRecordOrCalculation::updataDevLogin);
    connect(m_btnSearch, &QPushButton::clicked, this, &BvAttendanceRecordOrCalculation::OnSearchAttendanceRecord);
    connect(m_waitTimer, &QTimer::timeout, this, &BvAttendanceRecordOrCalculation::stopWaitForDialg);
    connect(m_btnExport, &QPushButton::clicked, this, &BvAttendanceRecordOrCalculation::exportRows);
    connect(m_btnReport, &QPushButton::clicked, this, &BvAttendanceRecordOrCalculation::exportReport);
    connect(m_source, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &BvAttendanceRecordOrCalculation::OnSwitchDevslot);
}

BvAttendanceRecordOrCalculation::~BvAttendanceRecordOrCalculation()
{
    if (m_replies)
        disconnect(m_replies);
    stopWaitForDialg();
}

std::function<QString()> &BvAttendanceRecordOrCalculation::saveFileSeam() { return attendanceexport::saveFileSeam(); }

void BvAttendanceRecordOrCalculation::init()
{
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *top = new QHBoxLayout;
    auto field = [&](QLabel *&label, const char *name, int text, QWidget *w) {
        auto *col = new QVBoxLayout;
        label = new QLabel(LoadStringFromID(text), this);
        label->setObjectName(QString::fromLatin1(name));
        col->addWidget(label);
        col->addWidget(w);
        top->addLayout(col);
    };
    m_start = new BvDateTimeEdit(this);
    m_start->setObjectName(QStringLiteral("StartDateTimeEdit"));
    m_end = new BvDateTimeEdit(this);
    m_end->setObjectName(QStringLiteral("EndDateTimeEdit"));
    for (BvDateTimeEdit *e : {m_start, m_end}) {
        e->setMinimumSize(240, 30);
        e->setCalendarPopup(true);
        e->setonlydate(true);
        e->setDisplayFormat(QStringLiteral("yyyy-M-d"));
        e->setDate(QDate::currentDate());
    }
    m_source = new BvXPComboBox(this);
    m_source->setObjectName(QStringLiteral("comboBox"));
    m_source->setMinimumHeight(35);
    // It sits under the start date and takes its width; alone it shrank to a few letters.
    m_source->setMinimumWidth(240);
    m_name = new bvBaseLineEdit(this);
    m_name->setObjectName(QStringLiteral("EditName"));
    m_name->setMinimumHeight(35);
    QLabel *label = nullptr;
    field(label, "LabStartTime", 798, m_start);
    field(label, "labEndTime", 812, m_end);
    field(label, "labDataSource", 1841, m_source);
    field(label, "labName", 794, m_name);
    m_btnSearch = new QPushButton(LoadStringFromID(486), this);
    m_btnSearch->setObjectName(QStringLiteral("btnSearch"));
    m_btnSearch->setMinimumSize(100, 30);
    top->addWidget(m_btnSearch, 0, Qt::AlignBottom);
    top->addStretch();
    grid->addLayout(top, 0, 0);

    auto *body = new QVBoxLayout;
    auto *buttons = new QHBoxLayout;
    m_btnReport = new QPushButton(LoadStringFromID(1842), this);
    m_btnReport->setObjectName(QStringLiteral("btnReport"));
    m_btnExport = new QPushButton(LoadStringFromID(1375), this);
    m_btnExport->setObjectName(QStringLiteral("btnExport"));
    for (QPushButton *b : {m_btnReport, m_btnExport}) {
        b->setMinimumHeight(30);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    body->addLayout(buttons);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("AttendanceTable"));
    body->addWidget(m_table);
    grid->addLayout(body, 1, 0);

    m_waitTimer = new QTimer(this);
    m_waitTimer->setSingleShot(true);
    updataDevLogin();
}

void BvAttendanceRecordOrCalculation::SetAttendancePage(bool record)
{
    if (m_built)
        return;
    m_built = true;
    m_record = record;
    m_header = new AttendanceCheckHeader(m_table);
    // The style's minimum section would widen the narrow check and number columns.
    m_header->setMinimumSectionSize(20);
    m_table->setHorizontalHeader(m_header);
    if (record) {
        m_recordModel = new BvAttendanceDataModel(this);
        m_table->setModel(m_recordModel);
        m_btnReport->hide();
        m_delegate = new BvRecordCalculationDelegate(0, this);
        connect(m_delegate, &BvRecordCalculationDelegate::playVideo, this, &BvAttendanceRecordOrCalculation::PlayRecordVideo);
        connect(m_recordModel, &BvAttendanceDataModel::checkstatetoheadview, m_header,
                [this](int s) { m_header->onCheckStateChangeToTable(Qt::CheckState(s)); });
        connect(m_header, &AttendanceCheckHeader::checkStateChange, m_recordModel,
                [this](Qt::CheckState s) { m_recordModel->oncheckstatechange(int(s)); });
    } else {
        m_calcModel = new BvAttendanceCalculationModel(this, m_store);
        m_table->setModel(m_calcModel);
        m_delegate = new BvRecordCalculationDelegate(1, this);
        connect(m_delegate, &BvRecordCalculationDelegate::detailinfo, m_calcModel, &BvAttendanceCalculationModel::ShowDetailinfo);
        connect(m_calcModel, &BvAttendanceCalculationModel::checkstatetoheadview, m_header,
                [this](int s) { m_header->onCheckStateChangeToTable(Qt::CheckState(s)); });
        connect(m_header, &AttendanceCheckHeader::checkStateChange, m_calcModel,
                [this](Qt::CheckState s) { m_calcModel->oncheckstatechange(int(s)); });
    }
    m_table->setItemDelegate(m_delegate);
    m_header->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_header->setMouseTracking(true);
    m_table->setMouseTracking(true);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    sizeColumns();
}

QList<DeviceIteminfo *> BvAttendanceRecordOrCalculation::allDevices() const
{
    return attendancefaces::devicesById(m_registry);
}

DeviceIteminfo *BvAttendanceRecordOrCalculation::deviceById(quint64 id) const
{
    for (DeviceIteminfo *d : allDevices())
        if (quint64(d->ID) == id)
            return d;
    return nullptr;
}

void BvAttendanceRecordOrCalculation::updataDevLogin()
{
    if (m_replies)
        disconnect(m_replies);
    attendancefaces::offerFaceDevices(m_source, allDevices(), m_chosenId, m_curDevice);
}

void BvAttendanceRecordOrCalculation::OnSwitchDevslot(int index)
{
    m_chosenId = m_source->itemData(index).value<quint64>();
}

void BvAttendanceRecordOrCalculation::attachDevice(DeviceIteminfo *device)
{
    if (m_replies)
        disconnect(m_replies);
    m_curDevice = device;
    FaceOperateObj *client = device ? FaceOperateObj::ofDevice(device) : nullptr;
    if (!client)
        return;
    m_replies = m_record ? connect(client, &FaceOperateObj::SendRecordObj, this, &BvAttendanceRecordOrCalculation::RecordAnalysisRes)
                         : connect(client, &FaceOperateObj::SendCalculatObj, this, &BvAttendanceRecordOrCalculation::CalculatAnalysisRes);
}

QJsonObject BvAttendanceRecordOrCalculation::searchData() const
{
    const bvAttendanceConfigTable *store = m_store ? m_store : AttendanceServices::configTable();
    // Without stored rules the sign-in window opens at midnight.
    QTime signIn = store ? store->getbasic().In_effective_start : QTime();
    if (!signIn.isValid())
        signIn = QTime(0, 0);
    const QDateTime end(m_end->date().addDays(1), signIn, Qt::UTC);
    QJsonArray channels;
    const int count = m_curDevice ? int(std::min<quint32>(m_curDevice->ChannelNum, 4096)) : 0;
    for (int c = 0; c < count; ++c)
        channels.append(c);
    return QJsonObject{{"MsgId", msgPrefix() + QStringLiteral("_SearchSnapedFaces_VMS")},
                       {"StartTime", m_start->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")},
                       {"EndTime", end.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
                       {"Chn", channels},
                       {"Engine", 0}};
}

void BvAttendanceRecordOrCalculation::OnSearchAttendanceRecord()
{
    if (!m_built)
        return;
    if (m_start->date() > m_end->date()) {
        Msg() << LoadStringFromID(1349);
        return;
    }
    DeviceIteminfo *device = deviceById(m_source->currentData().value<quint64>());
    // A search that cannot be sent says why instead of doing nothing.
    if (!device) {
        Msg() << LoadStringFromID(1846);
        return;
    }
    if (!device->isOnlineDev()) {
        Msg() << LoadStringFromID(1901);
        return;
    }
    attachDevice(device);
    BvPersonManagementModel *persons = AttendanceServices::personModel();
    if (persons->curDevice != device) {
        emit updataCurModel(device);
        return;
    }
    m_snapshots.clear();
    m_paging = false;
    m_remaining = m_received = 0;
    QJsonObject data = searchData();
    m_persons.clear();
    if (m_recordModel)
        m_recordModel->ClearCurRecord();
    if (m_calcModel)
        m_calcModel->ClearAllRecord();
    m_header->onCheckStateChangeToTable(Qt::Unchecked);
    m_nameFilter = m_name->text();
    m_persons = persons->getPersonMap(m_nameFilter);
    if (m_persons.isEmpty()) {
        Msg() << LoadStringFromID(1312);
        return;
    }
    const QList<int> faceIds = persons->getPersonMap(QString()).keys();
    if (device->m_IsHttps == 2) {
        QJsonArray faces;
        for (int id : faceIds)
            faces.append(QJsonObject{{"Id", id}});
        data.insert("FaceInfo", faces);
        data.insert("count", faces.size());
    } else {
        QJsonArray groups;
        for (auto it = device->m_faceGroupMap.cbegin(); it != device->m_faceGroupMap.cend(); ++it)
            groups.append(double(it.key()));
        data.insert("AlarmGroup", groups);
        data.insert("count", 0);
    }
    if (m_calcModel)
        m_calcModel->SetFaceRecord(faceIds, m_start->date(), m_end->date());
    const QJsonObject request{{"msgType", "AI_searchSnapedFaces"}, {"data", data}};
    FaceOperateObj::sendRequest(device, QStringLiteral("/API/AI/SnapedFaces/Search"), request, kSearchIndex[m_record ? 1 : 0]);
    if (!m_wait) {
        m_wait = WaitingDialog::showModeless([this] { stopWaitForDialg(); });
        m_waitTimer->start(kWaitMs);
    }
}

void BvAttendanceRecordOrCalculation::quickSetCurDevice(DeviceIteminfo *device)
{
    updataDevLogin();
    if (!device)
        return;
    const int at = m_source->findData(QVariant::fromValue<quint64>(quint64(device->ID)));
    if (at >= 0)
        m_source->setCurrentIndex(at);
    attachDevice(device);
    // The first quick opening in this process (or after the scene changed its device) reads the
    // device's persons afresh; after that the persons held are searched with.
    if (AttendanceServices::personsRequested()) {
        OnSearchAttendanceRecord();
        return;
    }
    AttendanceServices::personsRequested() = true;
    emit updataCurModel(device);
}

void BvAttendanceRecordOrCalculation::preselectDevice(DeviceIteminfo *device)
{
    updataDevLogin();
    if (!device)
        return;
    const int at = m_source->findData(QVariant::fromValue<quint64>(quint64(device->ID)));
    if (at >= 0) {
        m_source->setCurrentIndex(at);
        m_chosenId = quint64(device->ID);  // also when it was the entry shown already
    }
}

void BvAttendanceRecordOrCalculation::RecordAnalysisRes(QJsonObject obj)
{
    const QString id = obj.value("data").toObject().value("MsgId").toString();
    if (id == QStringLiteral("Clock_SearchSnapedFaces_VMS"))
        ParseRecord_SearchSnapedFaces(obj);
    else if (id == QStringLiteral("Clock_GetSnapedFaces_VMS"))
        ParseRecord_GetSnapedFaces(obj);
}

void BvAttendanceRecordOrCalculation::CalculatAnalysisRes(QJsonObject obj)
{
    const QString id = obj.value("data").toObject().value("MsgId").toString();
    if (id == QStringLiteral("Calculat_SearchSnapedFaces_VMS"))
        ParseRecord_SearchSnapedFaces(obj);
    else if (id == QStringLiteral("Calculat_GetSnapedFaces_VMS"))
        ParseRecord_GetSnapedFaces(obj);
}

void BvAttendanceRecordOrCalculation::ParseRecord_SearchSnapedFaces(QJsonObject obj)
{
    const double count = obj.value("data").toObject().value("Count").toDouble(0);
    m_remaining = count < 1 ? 0 : int(std::min<double>(count, kMaxMatches));
    m_received = 0;
    if (m_remaining < 1) {
        complete();
        return;
    }
    m_paging = true;
    requestPage();
}

void BvAttendanceRecordOrCalculation::requestPage()
{
    if (!m_curDevice)
        return;
    const int size = std::min(m_remaining, int(kPageSize));
    m_remaining -= size;
    const QJsonObject data{{"MsgId", msgPrefix() + QStringLiteral("_GetSnapedFaces_VMS")},
                           {"Engine", 0},
                           {"MatchedFaces", 1},
                           {"StartIndex", m_received},
                           {"Count", size},
                           {"SimpleInfo", 0},
                           {"WithFaceImage", 0},
                           {"WithBodyImage", 0},
                           {"WithBackgroud", 0},
                           {"WithFeature", 0}};
    FaceOperateObj::sendRequest(m_curDevice, QStringLiteral("/API/AI/SnapedFaces/GetByIndex"),
                                QJsonObject{{"msgType", "AI_getSnapedFaces"}, {"data", data}}, kPageIndex);
}

void BvAttendanceRecordOrCalculation::ParseRecord_GetSnapedFaces(QJsonObject obj)
{
    if (!m_paging)
        return;  // a page of a search that has been replaced or finished
    const QJsonObject data = obj.value("data").toObject();
    const QJsonArray list = data.value("SnapedFaceInfo").toArray();
    // What the device says it delivered, within what it can have sent in one page.
    m_received += std::max(0, std::min(data.value("Count").toInt(0), int(kPageSize)));
    for (const QJsonValue &v : list) {
        if (m_snapshots.size() >= kMaxMatches)
            break;
        if (v.isObject())
            m_snapshots.append(v.toObject());
    }
    if (m_remaining > 0)
        requestPage();
    else
        complete();
}

void BvAttendanceRecordOrCalculation::complete()
{
    m_paging = false;
    // The persons as the model holds them now: a reload while the pages came in replaced the
    // objects the search started with.
    m_persons = AttendanceServices::personModel()->getPersonMap(m_nameFilter);
    QMap<int, QString> names;
    for (auto it = m_persons.cbegin(); it != m_persons.cend(); ++it)
        names.insert(it.key(), it.value() ? it.value()->Name : QString());
    if (m_recordModel)
        m_recordModel->SetAttendanceRecord(m_snapshots, names);
    if (m_calcModel)
        m_calcModel->SetCalculatData(m_snapshots, names, m_persons);
    stopWaitForDialg();
}

void BvAttendanceRecordOrCalculation::stopWaitForDialg()
{
    m_waitTimer->stop();
    if (m_wait) {
        WaitingDialog::end(m_wait);
        m_wait = nullptr;
    }
}

bool BvAttendanceRecordOrCalculation::save(BvSpreadsheet &book) { return attendanceexport::saveWithDialog(book); }

void BvAttendanceRecordOrCalculation::exportRows()
{
    BvSpreadsheet book;
    if (m_recordModel) {
        if (m_recordModel->checkedRows().isEmpty()) {
            Msg() << LoadStringFromID(1864);
            return;
        }
        attendanceexport::writeRecords(book, m_recordModel->checkedRows());
    } else if (m_calcModel) {
        if (m_calcModel->checkedRows().isEmpty()) {
            Msg() << LoadStringFromID(1864);
            return;
        }
        attendanceexport::writeResults(book, m_calcModel->checkedRows());
    } else {
        return;
    }
    save(book);
}

void BvAttendanceRecordOrCalculation::exportReport()
{
    if (!m_calcModel)
        return;
    BvSpreadsheet book;
    attendanceexport::writeReport(book, m_calcModel->checkedRows(), m_persons.size(),
                                  m_curDevice ? m_curDevice->Name : QString());
    save(book);
}

void BvAttendanceRecordOrCalculation::sizeColumns()
{
    QAbstractItemModel *model = m_table->model();
    if (!model)
        return;
    const int columns = model->columnCount();
    if (columns < 3)
        return;
    m_table->setColumnWidth(0, 20);
    m_table->setColumnWidth(1, 30);
    m_table->setColumnWidth(2, 150);
    const int rest = (m_table->width() - 200) / (columns - 2);
    for (int c = 3; c < columns; ++c)
        m_table->setColumnWidth(c, rest);
}

void BvAttendanceRecordOrCalculation::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_built)
        sizeColumns();
}

void BvAttendanceRecordOrCalculation::PlayRecordVideo(int row)
{
    if (m_openPlayers > 0) {
        Msg() << LoadStringFromID(1377);
        return;
    }
    if (!m_recordModel || !m_curDevice || row < 0 || row >= m_recordModel->rows().size())
        return;
    const BvAttendanceRecordObj *rec = m_recordModel->rows().at(row);
    bvChannelData *channel = bvTreeServices::ownChannel(m_curDevice, rec->channel);
    if (!channel)
        return;
    // Playing a recording needs the user's playback right on the channel, as everywhere else.
    if (!PlaybackEnv::mayPlay(channel)) {
        PlaybackEnv::toast(255);
        return;
    }
    auto *player = new Widget_Playback_Fisheye(nullptr, 1);
    player->setFixedSize(1027, 768);
    ++m_openPlayers;
    QPointer<BvAttendanceRecordOrCalculation> self(this);
    connect(player, &Widget_Playback_Fisheye::getRecSuccess, player, [self, player](bool found) {
        if (!found) {
            if (self)
                --self->m_openPlayers;
            player->deleteLater();
            return;
        }
        player->SetDisableLayout();
        auto *frame = new Dialog_Base(player, LoadStringFromID(427), nullptr);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->setModal(true);
        connect(frame, &QObject::destroyed, [self] {
            if (self)
                --self->m_openPlayers;
        });
        frame->show();
        frame->raise();
        frame->activateWindow();
    });
    player->searchRecFile(channel, 0, rec->startTime, rec->endTime);
}
