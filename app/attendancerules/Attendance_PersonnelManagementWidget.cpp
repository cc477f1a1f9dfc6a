#include "attendancerules/Attendance_PersonnelManagementWidget.h"

#include "attendancerules/AttendanceFaceDevices.h"
#include "attendance/AttendanceServices.h"
#include "attendance/BvPersonData.h"
#include "attendance/BvPersonManagementModel.h"
#include "attendance/BvPersonnelManagementTable.h"
#include "attendancerules/AttendanceExport.h"
#include "attendancerules/AttendanceTableParts.h"
#include "attendancerules/bvAIAttendanceFillCheck.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "face/FaceOperateObj.h"
#include "faceui/BvFaceConfigAddFaceDialog.h"
#include "tree/BvEquipmentModel.h"
#include "utils/BvSpreadsheet.h"
#include "widgets/buttons/SSPushButton.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// ---- the operations column

BvPersonnelManagementDelegate::BvPersonnelManagementDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
    const char *const pictures[3] = {"Equipmentmanagement/Edit", "Equipmentmanagement/Setting", "Equipmentmanagement/delete"};
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = std::make_unique<SSPushButton>(nullptr);
        m_buttons[i]->setBorderImage(ResFun::GetPngResUrlByName(QString::fromLatin1(pictures[i]), true, QStringLiteral("PNG")), 3, 20, 6, 0);
    }
}

BvPersonnelManagementDelegate::~BvPersonnelManagementDelegate() = default;

QRect BvPersonnelManagementDelegate::buttonRect(const QRect &cell, int i)
{
    const int left = cell.left() + (cell.width() - 84) / 2;
    const int top = cell.top() + (cell.height() - 24) / 2;
    return QRect(left + 30 * i, top, 24, 24);
}

void BvPersonnelManagementDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    opt.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, opt, index);
    if (index.column() != 8)
        return;
    for (int i = 0; i < 3; ++i) {
        QStyleOptionButton b;
        b.rect = buttonRect(option.rect, i);
        b.state = QStyle::State_Enabled;
        if (b.rect.contains(m_mouse))
            b.state |= m_pressState == 1 ? QStyle::State_Sunken : m_pressState == 0 ? QStyle::State_MouseOver : QStyle::State_None;
        m_buttons[i]->style()->drawControl(QStyle::CE_PushButton, &b, painter, m_buttons[i].get());
    }
}

bool BvPersonnelManagementDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                                const QModelIndex &index)
{
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    QApplication::restoreOverrideCursor();
    if (index.column() == 0 && (index.flags() & Qt::ItemIsUserCheckable)) {
        if (event->type() == QEvent::MouseButtonPress) {
            const int state = index.data(Qt::CheckStateRole).toInt();
            model->setData(index, state == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        return true;
    }
    if (index.column() != 8)
        return false;
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse)
        return true;
    m_mouse = mouse->pos();
    m_pressState = -1;
    bool handled = true;
    for (int i = 0; i < 3; ++i) {
        const bool inside = buttonRect(option.rect, i).contains(m_mouse);
        if (event->type() == QEvent::MouseButtonPress) {
            handled = false;
            if (mouse->button() == Qt::LeftButton && inside)
                m_pressState = 1;
        } else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton && inside) {
            if (i == 0)
                emit ModifyInfo(index.row());
            else if (i == 1)
                emit RemoteInfo(index.row());
            else
                emit deleteInfo(index.row());
        } else if (event->type() == QEvent::MouseMove && inside) {
            QApplication::setOverrideCursor(Qt::PointingHandCursor);
            m_pressState = 0;
        }
    }
    return handled;
}

// ---- the page

Attendance_PersonnelManagementWidget::Attendance_PersonnelManagementWidget(QWidget *parent, BvEquipmentModel *registry,
                                                                           bvAttendanceConfigTable *store)
    : QWidget(parent), m_registry(registry), m_store(store)
{
    setObjectName(QStringLiteral("Attendance_PersonnelManagementWidget"));
    resize(698, 415);
    auto *column = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->setSpacing(30);
    m_devices = new BvXPComboBox(this);
    m_devices->setObjectName(QStringLiteral("comDevList"));
    m_devices->setMinimumSize(200, 35);
    m_btnObtain = new QPushButton(LoadStringFromID(1860), this);
    m_btnObtain->setObjectName(QStringLiteral("btnObtain"));
    m_btnExport = new QPushButton(LoadStringFromID(1375), this);
    m_btnExport->setObjectName(QStringLiteral("btnExport"));
    row->addWidget(m_devices);
    for (QPushButton *b : {m_btnObtain, m_btnExport}) {
        b->setMinimumSize(75, 25);
        row->addWidget(b);
    }
    row->addStretch();
    column->addLayout(row);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("PersonTable"));
    column->addWidget(m_table);

    m_waitTimer = new QTimer(this);
    m_waitTimer->setSingleShot(true);
    updataDevLogin();
    m_header = new AttendanceCheckHeader(m_table);
    m_header->setStretchLastSection(true);
    m_table->setHorizontalHeader(m_header);
    m_model = AttendanceServices::personModel();
    m_table->setModel(m_model);
    m_delegate = new BvPersonnelManagementDelegate(m_table);
    m_table->setItemDelegate(m_delegate);
    m_table->verticalHeader()->hide();
    m_table->setMouseTracking(true);
    m_header->setMouseTracking(true);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    m_table->resizeColumnsToContents();

    connect(m_waitTimer, &QTimer::timeout, this, &Attendance_PersonnelManagementWidget::stopWaitForDialg);
    connect(m_btnObtain, &QPushButton::clicked, this, &Attendance_PersonnelManagementWidget::RecvDevFaceInfo);
    connect(m_btnExport, &QPushButton::clicked, this, &Attendance_PersonnelManagementWidget::exportFaceInfo);
    if (m_registry)
        connect(m_registry, &BvEquipmentModel::devConnectStatusChange, this, &Attendance_PersonnelManagementWidget::updataDevLogin);
    connect(m_model, &BvPersonManagementModel::checkstatetoheadview, m_header,
            [this](int s) { m_header->onCheckStateChangeToTable(Qt::CheckState(s)); });
    connect(m_header, &AttendanceCheckHeader::checkStateChange, m_model, [this](Qt::CheckState s) { m_model->oncheckstatechange(int(s)); });
    connect(m_model, &BvPersonManagementModel::SaveFaceInfoFinished, this, &Attendance_PersonnelManagementWidget::stopWaitForDialg);
    connect(m_delegate, &BvPersonnelManagementDelegate::ModifyInfo, this, &Attendance_PersonnelManagementWidget::ModifyInfo);
    connect(m_delegate, &BvPersonnelManagementDelegate::deleteInfo, this, &Attendance_PersonnelManagementWidget::deleteInfo);
    connect(m_delegate, &BvPersonnelManagementDelegate::RemoteInfo, this, &Attendance_PersonnelManagementWidget::FillCheckSetting);
    connect(m_devices, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &Attendance_PersonnelManagementWidget::OnSwitchDevslot);
}

Attendance_PersonnelManagementWidget::~Attendance_PersonnelManagementWidget()
{
    if (m_replies)
        disconnect(m_replies);
    stopWaitForDialg();
}

std::function<void(QWidget *)> &Attendance_PersonnelManagementWidget::runEditorSeam()
{
    static std::function<void(QWidget *)> seam;
    return seam;
}

std::function<int(BvFaceConfigAddFaceDialog *)> &Attendance_PersonnelManagementWidget::runPersonDialogSeam()
{
    static std::function<int(BvFaceConfigAddFaceDialog *)> seam;
    return seam;
}

QList<DeviceIteminfo *> Attendance_PersonnelManagementWidget::allDevices() const
{
    return attendancefaces::devicesById(m_registry);
}

void Attendance_PersonnelManagementWidget::updataDevLogin()
{
    attendancefaces::offerFaceDevices(m_devices, allDevices(), m_chosenId, m_device);
}

void Attendance_PersonnelManagementWidget::OnSwitchDevslot(int index)
{
    m_chosenId = m_devices->itemData(index).value<quint64>();
}

void Attendance_PersonnelManagementWidget::showDevice(DeviceIteminfo *dev)
{
    if (m_replies)
        disconnect(m_replies);
    m_device = dev;
    if (FaceOperateObj *client = FaceOperateObj::ofDevice(dev))
        m_replies = connect(client, &FaceOperateObj::OnPersonnelManagementReq, this, &Attendance_PersonnelManagementWidget::Personnel_rspSlot);
    m_model->curDevice = dev;
}

void Attendance_PersonnelManagementWidget::startWait()
{
    if (!m_wait) {
        m_wait = WaitingDialog::showModeless([this] { stopWaitForDialg(); });
        m_waitTimer->start(kWaitMs);
    }
}

void Attendance_PersonnelManagementWidget::sendIdList()
{
    QJsonArray groups;
    for (auto it = m_device->m_faceGroupMap.cbegin(); it != m_device->m_faceGroupMap.cend(); ++it)
        groups.append(double(it.key()));
    const QJsonObject request{{"msgType", "AI_getAddedFacesId"},
                              {"data", QJsonObject{{"MsgId", "PersonnelManagement_GetAddedFacesId_VMS"}, {"GrpId", groups}}}};
    FaceOperateObj::sendRequest(m_device, QStringLiteral("/API/AI/AddedFaces/GetId"), request, kRequestIndex);
    startWait();
}

void Attendance_PersonnelManagementWidget::quickOpenSelectDev(DeviceIteminfo *dev)
{
    updataDevLogin();
    if (!dev)
        return;
    const int at = m_devices->findData(QVariant::fromValue<quint64>(quint64(dev->ID)));
    if (at >= 0)
        m_devices->setCurrentIndex(at);
    // Fetched once per device: a second opening shows what the model holds.
    const bool held = m_model->curDevice == dev;
    AttendanceServices::personsRequested() = true;
    showDevice(dev);
    if (!held)
        sendIdList();
}

void Attendance_PersonnelManagementWidget::RecvDevFaceInfo()
{
    m_model->ClearAllFaceInfo();
    const quint64 id = m_devices->currentData().value<quint64>();
    DeviceIteminfo *dev = nullptr;
    for (DeviceIteminfo *d : allDevices())
        if (quint64(d->ID) == id)
            dev = d;
    if (!dev || !dev->isOnlineDev())
        return;
    showDevice(dev);
    sendIdList();
}

void Attendance_PersonnelManagementWidget::Personnel_rspSlot(QJsonObject obj)
{
    const QJsonObject data = obj.value("data").toObject();
    const QString id = data.value("MsgId").toString();
    if (id == QStringLiteral("PersonnelManagement_GetAddedFacesId_VMS"))
        ParsePersonnelObj_GetAddedFacesId(data);
    else if (id == QStringLiteral("PersonnelManagement_GetAddedFaces_VMS"))
        ParsePersonnelObj_GetAddedFacesById(data);
    else if (id == QStringLiteral("PersonnelManagement_GetAddedFace_VMS"))
        ParsePersonnelObj_GetAddedFaceById(data);
    else if (id == QStringLiteral("PersonnelManagement_RemoveFace_VMS"))
        ParsePersonnelObj_RemoveFace(data);
}

void Attendance_PersonnelManagementWidget::ParsePersonnelObj_GetAddedFacesId(QJsonObject data)
{
    m_faceIds = data.value("FaceIds").toArray();
    if (m_faceIds.isEmpty()) {
        Msg() << LoadStringFromID(1312);
        stopWaitForDialg();
        return;
    }
    GetFaceInfos(m_faceIds);
}

void Attendance_PersonnelManagementWidget::GetFaceInfos(const QJsonArray &ids)
{
    if (!m_device)
        return;
    attendancefaces::askFacesById(m_device, "PersonnelManagement_GetAddedFaces_VMS", ids, kRequestIndex);
}

void Attendance_PersonnelManagementWidget::ParsePersonnelObj_GetAddedFacesById(QJsonObject data)
{
    const QJsonArray faces = data.value("FaceInfo").toArray();
    if (faces.isEmpty() || !m_device) {
        stopWaitForDialg();
        return;
    }
    QMap<qint64, QString> groups;
    for (auto it = m_device->m_faceGroupMap.cbegin(); it != m_device->m_faceGroupMap.cend(); ++it)
        groups.insert(it.key(), it.value().value(QLatin1String("Name")).toString());
    m_model->setGroupNames(groups);
    // SaveFaceInfoFinished ends the wait.
    m_model->AddPersonInfo(attendancefaces::faceObjects(faces), quint64(m_device->ID));
}

void Attendance_PersonnelManagementWidget::ModifyInfo(int row)
{
    if (BvPersonData *p = m_model->getRowPersonInfo(row))
        GetFaceInfo(p->FaceId);
}

void Attendance_PersonnelManagementWidget::GetFaceInfo(int faceId)
{
    // The full record, picture included: the list holds the persons without pictures.
    if (!m_device)
        return;
    const QJsonObject request{{"msgType", "AI_getAddedFacesById"},
                              {"version", "1.0"},
                              {"data", QJsonObject{{"MsgId", "PersonnelManagement_GetAddedFace_VMS"},
                                                   {"FacesId", QJsonArray{faceId}},
                                                   {"SimpleInfo", 0},
                                                   {"WithImage", 1},
                                                   {"WithFeature", 1}}}};
    FaceOperateObj::sendRequest(m_device, QStringLiteral("/API/AI/AddedFaces/GetById"), request, kRequestIndex);
}

void Attendance_PersonnelManagementWidget::ParsePersonnelObj_GetAddedFaceById(QJsonObject data)
{
    const QJsonArray faces = data.value("FaceInfo").toArray();
    if (faces.isEmpty()) {
        stopWaitForDialg();
        return;
    }
    const QJsonObject record = faces.at(0).toObject();
    const int faceId = record.value("Id").toInt();
    if (!m_model->getPersonInfo(faceId) || !m_device)
        return;
    auto *dialog = new BvFaceConfigAddFaceDialog(nullptr, m_device);
    dialog->setTablehide();
    dialog->initDataByObj(record);
    dialog->mode = 1;
    int result = Dialog_Base::ClosedResult;
    QJsonObject edited;
    if (runPersonDialogSeam()) {
        result = runPersonDialogSeam()(dialog);
        edited = dialog->getFaceObject();
        delete dialog;
    } else {
        Dialog_Base frame(dialog, LoadStringFromID(1010), nullptr);
        frame.adjustSize();
        if (QScreen *screen = QGuiApplication::primaryScreen())
            frame.move(screen->availableGeometry().center() - frame.rect().center());
        result = frame.exec();
        edited = dialog->getFaceObject();
    }
    if (result == 0) {
        Msg().setMsg(QStringLiteral("modify failed !"), 0, false);
        return;
    }
    // The list may have been fetched again while the dialog was open: the person is looked up
    // anew, never kept across it.
    BvPersonData *p = m_model->getPersonInfo(faceId);
    if (result != 1 || edited.isEmpty() || !p)
        return;
    p->Age = edited.value("Age").toInt();
    p->Sex = edited.value("Sex").toInt();
    p->GrpId = edited.value("GrpId").toInt();
    p->Phone = edited.value("Phone").toString();
    p->IdCode = edited.value("IdCode").toString();
    p->Name = edited.value("Name").toString();
    m_model->updateFaceInfo(faceId, edited);
    BvPersonnelManagementTable().modifyPersonnel(p);
    m_model->setCurRowChange(p);
}

void Attendance_PersonnelManagementWidget::deleteInfo(int row)
{
    BvPersonData *p = m_model->getRowPersonInfo(row);
    if (!p || !m_device)
        return;
    const QJsonObject request{{"msgType", "AI_deleteFaces"},
                              {"version", "1.0"},
                              {"data", QJsonObject{{"MsgId", "PersonnelManagement_RemoveFace_VMS"},
                                                   {"Count", 1},
                                                   {"FaceInfo", QJsonArray{m_model->getFaceInfo(p->FaceId)}}}}};
    FaceOperateObj::sendRequest(m_device, QStringLiteral("/API/AI/Faces/Remove"), request, kRequestIndex);
    startWait();
}

void Attendance_PersonnelManagementWidget::ParsePersonnelObj_RemoveFace(QJsonObject data)
{
    for (const QJsonValue &v : data.value("Result").toArray())
        if (v.toInt() != 0) {
            Msg() << LoadStringFromID(1549);
            stopWaitForDialg();
            return;
        }
    stopWaitForDialg();
    RecvDevFaceInfo();
}

void Attendance_PersonnelManagementWidget::FillCheckSetting(int row)
{
    BvPersonData *p = m_model->getRowPersonInfo(row);
    if (!p)
        return;
    auto *editor = new bvAIAttendanceFillCheck(nullptr, m_store);
    if (m_leaveTypes)
        editor->setLeaveTypes(m_leaveTypes());
    editor->getPersonFillCheckInfo(p->ID);
    if (runEditorSeam()) {
        runEditorSeam()(editor);
        delete editor;
    } else {
        Dialog_Base frame(editor, LoadStringFromID(1786), nullptr);
        frame.exec();
    }
    // The calculation reads the corrections from the persons: take in what was just stored.
    m_model->getfillcheck();
}

void Attendance_PersonnelManagementWidget::exportFaceInfo()
{
    const QList<BvPersonData *> persons = m_model->getCheckPersonInfo();
    if (persons.isEmpty()) {
        Msg() << LoadStringFromID(1765);
        return;
    }
    BvSpreadsheet book;
    book.addSheet(attendanceexport::sheetName());
    int column = 1;
    for (int id : {157, 761, 1752, 1035, 1036, 1041, 1040})
        book.write(1, column++, LoadStringFromID(id));
    for (int n = 1; n <= persons.size(); ++n) {
        const BvPersonData *p = persons.at(n - 1);
        const QStringList cells{QString::number(n), p->Name, m_model->groupText(p), LoadStringFromID(p->Sex == 0 ? 1017 : 1018),
                                QString::number(p->Age), p->IdCode, p->Phone};
        for (int c = 0; c < cells.size(); ++c)
            book.write(n + 1, c + 1, cells.at(c));
    }
    attendanceexport::saveWithDialog(book);
}

void Attendance_PersonnelManagementWidget::stopWaitForDialg()
{
    m_waitTimer->stop();
    if (m_wait) {
        WaitingDialog::end(m_wait);
        m_wait = nullptr;
    }
}

void Attendance_PersonnelManagementWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int columns = m_header->count();
    if (columns < 3)
        return;
    m_table->setColumnWidth(0, 20);
    m_table->setColumnWidth(1, 30);
    m_table->setColumnWidth(2, 100);
    const int rest = (m_table->width() - 150) / (columns - 2);
    for (int c = 3; c < columns; ++c)
        m_table->setColumnWidth(c, rest);
}
