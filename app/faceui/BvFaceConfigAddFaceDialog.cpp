#include "faceui/BvFaceConfigAddFaceDialog.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceObjectServices.h"
#include "face/FaceOperateObj.h"
#include "face/FaceRecords.h"
#include "face/PreViewFaceListItem.h"
#include "faceui/AddOptionDialog.h"
#include "faceui/BvApplyToDeviceDelegate.h"
#include "faceui/BvFaceConfigModels.h"
#include "faceui/BvRepeatSelSnapedFacePicDialog.h"
#include "faceui/FaceLibraryRules.h"
#include "faceui/FaceWait.h"
#include "faceui/bvPicSelwidget.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QRegExpValidator>
#include <QStandardPaths>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char kApAdding[] = "Adding face";
const char kApEditing[] = "Editing face";
// A checked row whose device is offline or has no face client says that it cannot be reached:
// only devices that announce face operations are listed, so "unsupported" would be untrue.
constexpr int kApUnreachableText = 13381;
const char kApAddFailed[] = "Failed to add";
const char kApEditFailed[] = "Failed to Edit";
const char kApExtraMsgId[] = "FaceConfigAddFaceDialog_getExtraFaces_VMS";
const char kApGroupMsgId[] = "FaceConfigAddFaceDialog_addGroup_VMS";
const char kApSaveMsgId[] = "FaceConfigAddFaceDialog_modifyFaces_VMS";

QList<DeviceIteminfo *> addPersonRegistryDevices()
{
    QList<DeviceIteminfo *> all = DeviceObjectServices::registry().allDevices();
    all.removeAll(nullptr);
    return all;
}

}  // namespace

BvFaceConfigAddFaceDialog::Seams &BvFaceConfigAddFaceDialog::seams()
{
    static Seams s;
    return s;
}

void BvFaceConfigAddFaceDialog::toast(int textId)
{
    if (seams().toast)
        seams().toast(textId);
    else
        Msg().setMsg(LoadStringFromID(textId), FaceLibraryRules::isSuccessText(textId) ? 1 : 0, false);
}

void BvFaceConfigAddFaceDialog::toastText(const QString &text)
{
    if (seams().toastText)
        seams().toastText(text);
    else
        Msg().setMsg(text, 0, false);
}

DeviceIteminfo *BvFaceConfigAddFaceDialog::deviceById(quint64 id)
{
    if (!id)
        return nullptr;
    const QList<DeviceIteminfo *> all = seams().devices ? seams().devices() : addPersonRegistryDevices();
    for (DeviceIteminfo *d : all)
        if (d && quint64(d->ID) == id)
            return d;
    return nullptr;
}

BvFaceConfigAddFaceDialog::BvFaceConfigAddFaceDialog(QWidget *parent, DeviceIteminfo *device)
    : Widget_DialogBase(parent)
    , m_devId(device ? quint64(device->ID) : 0)
{
    setObjectName(QStringLiteral("BvFaceConfigAddFaceDialog"));
    resize(762, 777);
    m_model = new BvApplyToDeviceModel(this);
    m_model->currentDeviceId = m_devId;
    init();
    CreateConnect();
}

BvFaceConfigAddFaceDialog::~BvFaceConfigAddFaceDialog()
{
    // Nothing outlives the dialog: its wait closes, the answers still out reach nobody.
    m_saving.clear();
    m_wait->close();
}

DeviceIteminfo *BvFaceConfigAddFaceDialog::currentDevice() const { return deviceById(m_devId); }

bool BvFaceConfigAddFaceDialog::waiting() const { return m_wait->isOpen(); }

void BvFaceConfigAddFaceDialog::init()
{
    m_wait = new FaceWait(kWaitMs, this);
    // A device that took a save's request but never answers it (a channel the device did not
    // open, a device gone silent) fails once the request's time is over, so that the save ends
    // and says so. The HTTP road's own time-out speaks first.
    m_saveGuard = new QTimer(this);
    m_saveGuard->setSingleShot(true);
    m_saveGuard->setInterval(FaceOperateObj::kRequestTimeoutSec * 1000 + 1000);
    connect(m_saveGuard, &QTimer::timeout, this, [this] {
        for (quint64 id : m_saving.keys()) {
            if (!m_saving.contains(id))
                continue;
            if (DeviceIteminfo *d = deviceById(id))
                OnAddFaceFinish(-1, d);
            else
                m_saving.remove(id);
        }
        if (m_saving.isEmpty())
            stopWaitForDialg();
    });
    auto *lay = new QVBoxLayout(this);
    auto *groupRow = new QHBoxLayout;
    m_pLabAddGroup = new QLabel(LoadStringFromID(1031) + QLatin1Char(' ') + LoadStringFromID(1034), this);
    m_pComboxGroup = new BvXPComboBox(this);
    m_pComboxGroup->setMinimumSize(150, 35);
    groupRow->addWidget(m_pLabAddGroup);
    groupRow->addWidget(m_pComboxGroup);
    groupRow->addStretch();
    lay->addLayout(groupRow);

    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("m_EditPageWidget"));
    page->setMaximumSize(900, 750);
    auto *grid = new QGridLayout(page);
    auto edit = [page] { return new bvBaseLineEdit(page); };
    auto caption = [page, grid](int textId, int row, int col, int span = 1) {
        grid->addWidget(new QLabel(LoadStringFromID(textId), page), row, col, 1, span);
    };
    m_pLineNameEditPage = edit();
    m_pComboSexEditPage = new QComboBox(page);
    m_pComboSexEditPage->addItem(LoadStringFromID(1017));
    m_pComboSexEditPage->addItem(LoadStringFromID(1018));
    m_pLineAgeEditPage = edit();
    m_pLineCountryEditPage = edit();
    m_pLineNationalityEditPage = edit();
    m_pLineNativePlaceEditPage = edit();
    m_pLineIdCodeEditPage = edit();
    m_pLineOccupationEditPage = edit();
    m_pLinePhoneNumEditPage = edit();
    m_pLineEmailEditPage = edit();
    m_pLineResidenceEditPage = edit();
    m_pLineRemarkEditPage = edit();
    caption(761, 0, 0);
    grid->addWidget(m_pLineNameEditPage, 0, 1);
    caption(1035, 0, 2);
    grid->addWidget(m_pComboSexEditPage, 0, 4);
    caption(1036, 1, 0);
    grid->addWidget(m_pLineAgeEditPage, 1, 1);
    caption(1037, 1, 2);
    grid->addWidget(m_pLineCountryEditPage, 1, 4);
    caption(1038, 2, 0);
    grid->addWidget(m_pLineNationalityEditPage, 2, 1);
    caption(1039, 2, 2, 2);
    grid->addWidget(m_pLineNativePlaceEditPage, 2, 4);
    caption(1041, 3, 0);
    grid->addWidget(m_pLineIdCodeEditPage, 3, 1, 1, 4);
    caption(1042, 4, 0);
    grid->addWidget(m_pLineOccupationEditPage, 4, 1, 1, 4);
    caption(1040, 5, 0);
    grid->addWidget(m_pLinePhoneNumEditPage, 5, 1);
    caption(907, 5, 2);
    grid->addWidget(m_pLineEmailEditPage, 5, 3, 1, 2);
    caption(1346, 6, 0);
    grid->addWidget(m_pLineResidenceEditPage, 6, 1, 1, 5);
    caption(1044, 7, 0);
    grid->addWidget(m_pLineRemarkEditPage, 7, 1, 1, 5);
    auto *head = new QWidget(page);
    head->setObjectName(QStringLiteral("m_EditHeadPic"));
    auto *headLay = new QVBoxLayout(head);
    m_PicWidEditPage = new BvFacePicWidget(head);
    m_PicWidEditPage->setFixedSize(150, 154);
    m_pBtnChangeHead = new QPushButton(LoadStringFromID(767), head);
    m_pBtnChangeHead->setMinimumSize(100, 25);
    headLay->addWidget(m_PicWidEditPage);
    headLay->addWidget(m_pBtnChangeHead);
    grid->addWidget(head, 0, 5, 6, 1);
    lay->addWidget(page);

    auto *extraRow = new QHBoxLayout;
    m_pLabAdditionalEditPage = new QLabel(LoadStringFromID(1046), this);
    m_pAddPicEditPage = new bvPicSelwidget(this);
    m_pAddPicEditPage->setMinimumHeight(200);
    m_pAddPicEditPage->setMaximumHeight(215);
    m_pAddPicEditPage->setBtn(true);
    extraRow->addWidget(m_pLabAdditionalEditPage);
    extraRow->addWidget(m_pAddPicEditPage, 1);
    lay->addLayout(extraRow);

    auto *applyRow = new QHBoxLayout;
    m_pLabApply = new QLabel(QStringLiteral("Sync to Device"), this);
    m_pTableDev = new QTableView(this);
    applyRow->addWidget(m_pLabApply);
    applyRow->addWidget(m_pTableDev, 1);
    lay->addLayout(applyRow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_pBtnSaveEditPage = new QPushButton(LoadStringFromID(224), this);
    m_pBtnSaveEditPage->setMinimumSize(100, 25);
    buttons->addWidget(m_pBtnSaveEditPage);
    lay->addLayout(buttons);

    // Case-sensitive expressions: an age of 0-255, the phone and ID code digits only.
    m_pLineAgeEditPage->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("^([0-1][0-9][0-9])|([2][0-4][0-9])|([2][5][0-5])|([0-9][0-9])$")), m_pLineAgeEditPage));
    for (QLineEdit *e : {m_pLinePhoneNumEditPage, m_pLineIdCodeEditPage})
        e->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), e));

    m_pTableDev->setFocusPolicy(Qt::NoFocus);
    m_pTableDev->horizontalHeader()->setFixedHeight(30);
    m_pTableDev->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTableDev->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTableDev->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTableDev->verticalHeader()->hide();
    m_pTableDev->setModel(m_model);
    m_pTableDev->setItemDelegate(new BvApplyToDeviceDelegate(m_pTableDev));
    const int widths[] = {100, 100, 300, 300};
    for (int c = 0; c < 4; ++c)
        m_pTableDev->setColumnWidth(c, widths[c]);
    m_pTableDev->horizontalHeader()->setStretchLastSection(true);
    m_pHeaderChk = new QCheckBox(m_pTableDev->horizontalHeader());
    m_pHeaderChk->setTristate(true);
    m_pHeaderChk->setCheckState(Qt::Unchecked);
    m_pHeaderChk->setMinimumSize(20, 20);
    m_pHeaderChk->move(6, 6);

    // The groups of the dialog's device, the stranger group left out.
    DeviceIteminfo *dev = currentDevice();
    if (!dev || dev->m_faceGroupMap.isEmpty()) {
        toast(1314);
        return;
    }
    int n = 0;
    for (auto it = dev->m_faceGroupMap.constBegin(); it != dev->m_faceGroupMap.constEnd(); ++it) {
        const QString name = it.value().value(QStringLiteral("Name")).toString();
        if (it.key() == 4 || name == QLatin1String("Stranger"))
            continue;
        m_pComboxGroup->addItem(name, n++);
    }
}

void BvFaceConfigAddFaceDialog::CreateConnect()
{
    connect(m_pAddPicEditPage, &bvPicSelwidget::AddPicFinish, this, &BvFaceConfigAddFaceDialog::OnAddPinFinish);
    connect(m_pAddPicEditPage, &bvPicSelwidget::DelPicFinish, this, &BvFaceConfigAddFaceDialog::OnDelPicFinish);
    connect(m_pBtnChangeHead, &QPushButton::clicked, this, &BvFaceConfigAddFaceDialog::OnBtnChangeHeadClick);
    connect(m_pBtnSaveEditPage, &QPushButton::clicked, this, &BvFaceConfigAddFaceDialog::OnBtnSaveClick);
    connect(this, &BvFaceConfigAddFaceDialog::headerViewStateChange, m_model, &BvApplyToDeviceModel::headerViewStateToTable);
    connect(m_pHeaderChk, &QCheckBox::clicked, this, &BvFaceConfigAddFaceDialog::headerCheckBoxRsp);
    connect(m_model, &BvApplyToDeviceModel::checkStateToHeaderView, this, &BvFaceConfigAddFaceDialog::tableItemChangedRsp);
    if (DeviceIteminfo *dev = currentDevice())
        listenTo(dev);
    QList<DeviceIteminfo *> all = seams().devices ? seams().devices() : addPersonRegistryDevices();
    std::sort(all.begin(), all.end(), [](DeviceIteminfo *a, DeviceIteminfo *b) { return a->ID < b->ID; });
    m_model->init(all);
}

void BvFaceConfigAddFaceDialog::listenTo(DeviceIteminfo *dev)
{
    if (FaceOperateObj *client = FaceOperateObj::ofDevice(dev)) {
        connect(client, &FaceOperateObj::FaceConfigAddFaceDialog, this,
                &BvFaceConfigAddFaceDialog::FaceConfigAddFaceDialogSlot, Qt::UniqueConnection);
        connect(client, &FaceOperateObj::Req_Failed, this, &BvFaceConfigAddFaceDialog::OnSearchFail, Qt::UniqueConnection);
    }
}

void BvFaceConfigAddFaceDialog::tableItemChangedRsp(int state) { showApplyHeaderState(m_pHeaderChk, state); }

void BvFaceConfigAddFaceDialog::headerCheckBoxRsp() { emit headerViewStateChange(applyHeaderClicked(m_pHeaderChk)); }

void BvFaceConfigAddFaceDialog::setTablehide()
{
    m_tableHidden = true;
    m_pTableDev->hide();
    m_pLabApply->hide();
}

QString BvFaceConfigAddFaceDialog::GetGroupName(DeviceIteminfo *dev, qint64 groupId)
{
    if (!dev || !dev->m_faceGroupMap.contains(groupId))
        return QString();
    return dev->m_faceGroupMap.value(groupId).value(QStringLiteral("Name")).toString();
}

qint64 BvFaceConfigAddFaceDialog::IsHaveGroup(const QMap<qint64, QJsonObject> &groups) const
{
    const QString name = m_pComboxGroup->currentText();
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it)
        if (it.value().value(QStringLiteral("Name")).toString() == name)
            return it.key();
    return -1;
}

// ---- the head picture

void BvFaceConfigAddFaceDialog::OnBtnChangeHeadClick()
{
    int source = -1;
    if (seams().pictureSource) {
        source = seams().pictureSource();
    } else {
        auto *chooser = new AddOptionDialog(nullptr);
        Dialog_Base frame(chooser, LoadStringFromID(628), nullptr);
        frame.activateWindow();
        frame.raise();
        if (frame.exec() != 1)
            return;
        source = chooser->m_nOption;
    }
    QList<QJsonObject> picked;
    if (source == 0)
        selPicByLocal(picked);
    else if (source != 1 || !selPicByDevCapture(picked))
        return;
    takeHeadPicture(picked);
}

void BvFaceConfigAddFaceDialog::selPicByLocal(QList<QJsonObject> &list)
{
    QStringList files;
    if (seams().pickFiles) {
        files = seams().pickFiles();
    } else {
        QString filter;
        for (const char *ext : {"jpg", "jpeg", "png"})
            filter += QStringLiteral("*.%1 ").arg(QLatin1String(ext));
        files = QFileDialog::getOpenFileNames(this, QString(),
                                              QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
                                              filter.trimmed());
    }
    if (files.size() != 1) {
        toast(1280);
        return;
    }
    // Checked (type, size before decoding) and scaled to what the device accepts.
    const FaceLibraryRules::Picture p = FaceLibraryRules::devicePictureFromFile(files.first());
    if (!p.ok) {
        toast(p.textId);
        return;
    }
    list << QJsonObject{{"Image1", QString::fromLatin1(p.bytes.toBase64())}};
}

bool BvFaceConfigAddFaceDialog::selPicByDevCapture(QList<QJsonObject> &list)
{
    DeviceIteminfo *dev = currentDevice();
    if (!dev)
        return false;
    QList<QJsonObject> snaps;
    bool accepted = false;
    // The snapped-face picker searches faces while it is open; back to plain searches after.
    FaceOperateObj::s_EngineType = 1;
    if (seams().pickCaptures) {
        accepted = seams().pickCaptures(dev, snaps);
    } else {
        auto *picker = new BvRepeatSelSnapedFacePicDialog(dev, nullptr);
        picker->m_nSelMode = 1;
        picker->hideChk(false);
        Dialog_Base frame(picker, LoadStringFromID(631), nullptr);
        frame.activateWindow();
        frame.raise();
        accepted = frame.exec() == 1;
        if (accepted)
            picker->getSelPic(snaps);
    }
    FaceOperateObj::s_EngineType = 0;
    if (!accepted)
        return true;  // cancelled: nothing picked, no failure
    if (snaps.size() != 1) {
        toast(1280);
        return false;
    }
    const QJsonObject &r = snaps.first();
    const QJsonValue own = r.value(QStringLiteral("bFaceImage"));
    const QString text = r.value(own.isBool() && !own.toBool() ? QStringLiteral("Image1") : QStringLiteral("FaceImage")).toString();
    // A snapshot passes the same checks as a file before it is sent on.
    const FaceLibraryRules::Picture p = text.size() <= FaceRecords::kMaxPictureText
                                            ? FaceLibraryRules::devicePicture(QByteArray::fromBase64(text.toLatin1()))
                                            : FaceLibraryRules::Picture{};
    if (!p.ok) {
        toast(p.textId ? p.textId : int(FaceLibraryRules::kTextTooLarge));
        return false;
    }
    list << QJsonObject{{"Image1", QString::fromLatin1(p.bytes.toBase64())}};
    return true;
}

void BvFaceConfigAddFaceDialog::takeHeadPicture(const QList<QJsonObject> &picked)
{
    if (picked.size() != 1)
        return;
    const QJsonValue image = picked.first().value(QStringLiteral("Image1"));
    m_newPicture.insert(QStringLiteral("Image1"), image);
    m_editedPerson.insert(QStringLiteral("Image1"), image);
    showHead(image.toString());
}

void BvFaceConfigAddFaceDialog::showHead(const QString &base64)
{
    const QByteArray text = base64.toLatin1();
    m_PicWidEditPage->setPicture(text.size() <= FaceRecords::kMaxPictureText ? QByteArray::fromBase64(text) : QByteArray());
    m_PicWidEditPage->update();
}

// ---- edit mode and the extra faces

void BvFaceConfigAddFaceDialog::initDataByObj(const QJsonObject &person)
{
    m_editedPerson = person;
    m_pComboxGroup->setCurrentText(
        GetGroupName(currentDevice(), person.value(QStringLiteral("GrpId")).toVariant().toLongLong()));
    auto text = [&person](const char *key) { return person.value(QLatin1String(key)).toString(); };
    m_pLineNameEditPage->setText(text("Name"));
    m_pLineCountryEditPage->setText(text("Country"));
    m_pLineNationalityEditPage->setText(text("Nation"));
    m_pLineNativePlaceEditPage->setText(text("NativePlace"));
    m_pLineIdCodeEditPage->setText(text("IdCode"));
    m_pLineOccupationEditPage->setText(text("Job"));
    m_pLinePhoneNumEditPage->setText(text("Phone"));
    m_pLineEmailEditPage->setText(text("Email"));
    m_pLineRemarkEditPage->setText(text("Remark"));
    m_pLineResidenceEditPage->setText(text("Domicile"));
    m_pLineAgeEditPage->setText(QString::number(person.value(QStringLiteral("Age")).toInt()));
    m_pComboSexEditPage->setCurrentIndex(qBound(0, person.value(QStringLiteral("Sex")).toInt(), 1));
    showHead(text("Image1"));
    const QJsonObject ask{{"msgType", "AI_getExtraFaces"},
                          {"data", QJsonObject{{"MsgId", kApExtraMsgId},
                                               {"FaceId", person.value(QStringLiteral("Id"))},
                                               {"WithImage", 1},
                                               {"WithFeature", 0}}}};
    if (DeviceIteminfo *dev = currentDevice())
        FaceOperateObj::sendRequest(dev, QStringLiteral("/API/AI/ExtraFaces/Get"), ask, kRequestIndex);
}

void BvFaceConfigAddFaceDialog::OngetExtraFinish(const QJsonObject &data)
{
    m_extraFaces.clear();
    const QJsonArray list = data.value(QStringLiteral("ExtFaceInfo")).toArray();
    // A count above what came is bounded by the list (and by what a person can have).
    const int n = qBound(0, data.value(QStringLiteral("Count")).toInt(), list.size());
    for (int i = 0; i < n; ++i)
        m_extraFaces << list.at(i).toObject();
    showExtraFaces();
}

void BvFaceConfigAddFaceDialog::showExtraFaces()
{
    if (DeviceIteminfo *dev = currentDevice())
        m_pAddPicEditPage->FaceConfigAddEtrFace(m_extraFaces, dev, m_editedPerson);
}

void BvFaceConfigAddFaceDialog::OnAddPinFinish()
{
    m_extraFaces << m_pAddPicEditPage->m_AddPicList;
    showExtraFaces();
    m_pAddPicEditPage->m_AddPicList.clear();
    initDataByObj(m_editedPerson);
}

void BvFaceConfigAddFaceDialog::OnDelPicFinish()
{
    m_extraFaces.removeOne(m_pAddPicEditPage->m_DelPicObj);
    showExtraFaces();
    m_pAddPicEditPage->stopWaitForDialg();
}

// ---- saving

void BvFaceConfigAddFaceDialog::OnBtnSaveClick()
{
    const QJsonValue pic = mode != 0 ? m_editedPerson.value(QStringLiteral("Image1")) : m_newPicture.value(QStringLiteral("Image1"));
    if (pic.isUndefined() || pic.isNull() || pic.toString().isEmpty()) {
        toast(1315);
        return;
    }
    if (m_pLineNameEditPage->text().isEmpty() || m_pLineAgeEditPage->text().isEmpty()) {
        toast(1316);
        return;
    }
    // Targets by device ID, logged in with a face client; checked rows that cannot take the
    // person say so.
    QList<DeviceIteminfo *> targets;
    for (int row : m_model->getChkLs()) {
        const ApplyToDevice &r = m_model->rowsList().at(row);
        DeviceIteminfo *d = deviceById(r.deviceId);
        if (!r.usable || !d || !d->m_bLogined || !FaceOperateObj::ofDevice(d)) {
            m_model->setResult(row, LoadStringFromID(kApUnreachableText));
            continue;
        }
        if (!targets.contains(d))
            targets << d;
    }
    if (targets.isEmpty()) {
        // Nothing to wait for: saying so beats a minute of waiting.
        toast(485);
        return;
    }
    // A device whose request cannot leave ends its part inside this loop: the save's outcome
    // waits for the loop, so that it speaks for every device.
    m_bSending = true;
    for (DeviceIteminfo *d : targets) {
        listenTo(d);
        const qint64 grp = IsHaveGroup(d->m_faceGroupMap);
        if (grp < 0)
            AddGroupReq(d);
        else
            AddFaceInfoReq(d, grp);
    }
    m_bSending = false;
    // The wait stands only while a request is out.
    if (!m_saving.isEmpty())
        m_wait->open();
    else
        saveFinished();
}

void BvFaceConfigAddFaceDialog::AddGroupReq(DeviceIteminfo *dev)
{
    const QJsonObject msg{
        {"msgType", "AI_addGroup"},
        {"data", QJsonObject{{"MsgId", kApGroupMsgId},
                             {"Group", QJsonArray{QJsonObject{{"Name", m_pComboxGroup->currentText()},
                                                              {"DetectType", 0},
                                                              {"Id", -1}}}}}}};
    m_saving.insert(quint64(dev->ID), false);
    if (!FaceOperateObj::sendRequest(dev, QStringLiteral("/API/AI/FDGroup/Add"), msg, kRequestIndex))
        OnAddFaceFinish(-1, dev);
    else
        m_saveGuard->start();
}

void BvFaceConfigAddFaceDialog::AddFaceInfoReq(DeviceIteminfo *dev, qint64 groupId)
{
    const quint64 id = quint64(dev->ID);
    if (groupId < 0) {
        // Never a person into group -1: the device's row fails instead.
        m_saving.insert(id, false);
        OnAddFaceFinish(-1, dev);
        return;
    }
    const bool editing = mode != 0;
    const QJsonObject &src = editing ? m_editedPerson : m_newPicture;
    const bool modify = editing && id == m_devId;
    QJsonObject person;
    if (modify)
        person.insert(QStringLiteral("Id"), src.value(QStringLiteral("Id")));
    person.insert(QStringLiteral("Name"), m_pLineNameEditPage->text());
    person.insert(QStringLiteral("Age"), m_pLineAgeEditPage->text().toInt());
    person.insert(QStringLiteral("Nation"), m_pLineNationalityEditPage->text());
    person.insert(QStringLiteral("Phone"), m_pLinePhoneNumEditPage->text());
    person.insert(QStringLiteral("Sex"), m_pComboSexEditPage->currentIndex());
    person.insert(QStringLiteral("Country"), m_pLineCountryEditPage->text());
    person.insert(QStringLiteral("NativePlace"), m_pLineNativePlaceEditPage->text());
    person.insert(QStringLiteral("IdCode"), m_pLineIdCodeEditPage->text());
    person.insert(QStringLiteral("Job"), m_pLineOccupationEditPage->text());
    person.insert(QStringLiteral("Domicile"), m_pLineResidenceEditPage->text());
    person.insert(QStringLiteral("Remark"), m_pLineRemarkEditPage->text());
    person.insert(QStringLiteral("Email"), m_pLineEmailEditPage->text());
    person.insert(QStringLiteral("GrpId"), groupId);
    person.insert(QStringLiteral("Image1"), src.value(QStringLiteral("Image1")));
    const QJsonObject msg{{"msgType", modify ? "AI_modifyFaces" : "AI_addFaces"},
                          {"data", QJsonObject{{"MsgId", kApSaveMsgId}, {"FaceInfo", QJsonArray{person}}}}};
    m_lastPerson = person;
    m_newPicture = person;
    m_saving.insert(id, modify);
    for (int row : m_model->getChkLs()) {
        const ApplyToDevice &r = m_model->rowsList().at(row);
        if (r.deviceId == id)
            m_model->setResult(row, QString::fromLatin1(editing ? kApEditing : kApAdding));
    }
    if (!FaceOperateObj::sendRequest(dev, modify ? QStringLiteral("/API/AI/Faces/Modify") : QStringLiteral("/API/AI/Faces/Add"),
                                     msg, kRequestIndex))
        OnAddFaceFinish(-1, dev);
    else
        m_saveGuard->start();
}

void BvFaceConfigAddFaceDialog::FaceConfigAddFaceDialogSlot(QJsonObject reply, DeviceIteminfo *dev)
{
    if (!dev)
        return;
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    const QString msgId = data.value(QStringLiteral("MsgId")).toString();
    if (msgId == QLatin1String(kApExtraMsgId)) {
        if (quint64(dev->ID) == m_devId)
            OngetExtraFinish(data);
    } else if (msgId == QLatin1String(kApGroupMsgId)) {
        OnAddGroupFinish(data, dev);
    } else if (msgId == QLatin1String(kApSaveMsgId)) {
        OnFaceConfigFaceReq(data, dev);
    }
}

void BvFaceConfigAddFaceDialog::OnAddGroupFinish(const QJsonObject &data, DeviceIteminfo *dev)
{
    if (!m_saving.contains(quint64(dev->ID)))
        return;
    const QJsonArray groups = data.value(QStringLiteral("Group")).toArray();
    for (int i = 0; i < groups.size() && i < FaceLibraryRules::kMaxGroups; ++i) {
        const QJsonObject g = groups.at(i).toObject();
        dev->m_faceGroupMap.insert(g.value(QStringLiteral("Id")).toVariant().toLongLong(), g);
    }
    const QJsonArray result = data.value(QStringLiteral("Result")).toArray();
    if (result.isEmpty() || result.at(0).toInt(-1) != 0) {
        toast(1283);
        OnAddFaceFinish(-1, dev);
        return;
    }
    AddFaceInfoReq(dev, IsHaveGroup(dev->m_faceGroupMap));
}

void BvFaceConfigAddFaceDialog::OnFaceConfigFaceReq(const QJsonObject &data, DeviceIteminfo *dev)
{
    if (!m_saving.contains(quint64(dev->ID)))
        return;
    const QJsonArray result = data.value(QStringLiteral("Result")).toArray();
    OnAddFaceFinish(result.isEmpty() ? 0 : result.at(0).toInt(-1), dev);
}

void BvFaceConfigAddFaceDialog::OnAddFaceFinish(int result, DeviceIteminfo *dev)
{
    const quint64 id = quint64(dev->ID);
    if (!m_saving.contains(id))
        return;
    // A device that modified its person says so; one that added it says that.
    const bool modified = m_saving.value(id);
    m_saving.remove(id);
    const bool editing = mode != 0;
    for (int row : m_model->getChkLs()) {
        const ApplyToDevice &r = m_model->rowsList().at(row);
        if (r.deviceId == id)
            m_model->setResult(row, result == 0 ? LoadStringFromID(modified ? 1013 : 1847)
                                                : QString::fromLatin1(editing ? kApEditFailed : kApAddFailed));
    }
    if (result != 0)
        m_bSaveFailed = true;
    if (m_tableHidden && id == m_devId)
        emit doneRequest(result == 0 ? 1 : 0, nullptr);
    if (m_saving.isEmpty() && !m_bSending)
        saveFinished();
}

void BvFaceConfigAddFaceDialog::saveFinished()
{
    // The last answer ends the wait.
    stopWaitForDialg();
    if (m_tableHidden)
        return;
    // The first checked row comes into view with its tick box and name: the table is never left
    // scrolled sideways, where the next save's ticks could not be seen. The outcome of the whole
    // save is said where the user looks: every checked device's result when any of them failed.
    QList<int> rows;
    const QList<FaceLibraryRules::DeviceOutcome> each = m_model->checkedOutcomes(&rows);
    if (!rows.isEmpty()) {
        m_pTableDev->scrollTo(m_model->index(rows.first(), 0));
        m_pTableDev->horizontalScrollBar()->setValue(0);
    }
    for (const FaceLibraryRules::DeviceOutcome &o : each)
        m_bSaveFailed = m_bSaveFailed || !o.ok;
    const int headline = mode != 0 ? (m_bSaveFailed ? 1020 : 1013) : (m_bSaveFailed ? 1019 : 1014);
    if (m_bSaveFailed && each.size() > 1)
        toastText(FaceLibraryRules::saveSummary(LoadStringFromID(headline), each));
    else
        toast(headline);
    m_bSaveFailed = false;
}

void BvFaceConfigAddFaceDialog::stopWaitForDialg() { m_wait->close(); }

void BvFaceConfigAddFaceDialog::OnSearchFail()
{
    // A failure one device's face client reported: nothing keeps the dialog waiting, that
    // device's row keeps its text, and the other devices' later answers still reach their rows.
    stopWaitForDialg();
}
