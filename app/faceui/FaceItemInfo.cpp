/*
 * Shows a captured or library face and lets the user add it to a group, edit the person or manage
 * extra pictures. The constructor builds the whole dialog, and one of the Init...Widget methods
 * must then hide what the mode does not need and fill the rest. Requests go out through send,
 * which notes their message id; answers arrive later in FaceItemInfoDialogSlot, which matches that
 * id and hands the data to the method that fills the page. The dialog closes through doneRequest,
 * with 1 after the device accepted an add or a change and -1 on exit. Editing and adding run as
 * nested instances of the same class inside runFrame.
 */
#include "faceui/FaceItemInfo.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "face/FaceRecords.h"
#include "face/PreViewFaceListItem.h"
#include "faceui/AddFaceToGrpWidget.h"
#include "faceui/AddOptionDialog.h"
#include "faceui/BvComparePicWidget.h"
#include "faceui/SelDevFacePicDialog.h"
#include "faceui/FaceLibraryRules.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QFileDialog>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// These ids travel in each request as "MsgId" and are looked for in the answer, so each kind of
// request needs its own text.
const char kDetailsId[] = "FaceItemInfo_getAddedFacesById_VMS";
const char kAddId[] = "FaceItemInfo_addFaces_VMS";
const char kModifyId[] = "FaceItemInfo_modifyFaces_VMS";
const char kGetExtraId[] = "FaceItemInfo_getExtraFaces_VMS";
const char kAddExtraId[] = "FaceItemInfo_addExtraFaces_VMS";
const char kDelExtraId[] = "FaceItemInfo_deleteExtraFaces_VMS";
constexpr int kExtraIndex = 106;
constexpr int kMaxPicked = 30;
// Runs parallel to kAttrCaptions: one index picks the key, its caption and its label pair, so both
// arrays must keep the same order and length.
const char *const kAttrKeys[5] = {"Gender", "fAttrAge", "GlassesType", "MouthMask", "Expression"};
const int kAttrCaptions[5] = {1463, 1464, 1466, 1465, 1467};

// Appends a row with a caption and, when value is given, an empty label stored through it. The
// caption is returned so that the caller can hide it together with its value.
QLabel *caption(QGridLayout *grid, QWidget *parent, int textId, QLabel **value)
{
    // Read once before adding, since adding a widget raises the count and would put the value one
    // row lower. An empty QGridLayout already reports one row, so the first caption lands in row
    // 1.
    const int row = grid->rowCount();
    auto *c = new QLabel(LoadStringFromID(textId), parent);
    grid->addWidget(c, row, 0);
    if (value) {
        *value = new QLabel(parent);
        grid->addWidget(*value, row, 1);
    }
    return c;
}

QLineEdit *editor(QGridLayout *grid, QWidget *parent, int textId)
{
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(LoadStringFromID(textId), parent), row, 0);
    auto *e = new bvBaseLineEdit(parent);
    e->setMinimumHeight(35);
    grid->addWidget(e, row, 1);
    return e;
}

QPushButton *button(QWidget *parent, int textId)
{
    auto *b = new QPushButton(LoadStringFromID(textId), parent);
    b->setObjectName(QStringLiteral("tablebtn"));
    return b;
}

// Inserting an undefined value into a QJsonObject removes the key, so an absent field is turned
// into null to keep the key in the request.
QJsonValue orNull(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isUndefined() ? QJsonValue(QJsonValue::Null) : v;
}

bool missing(const QJsonValue &v) { return v.isUndefined() || v.isNull(); }

}  // namespace

// Hands out a reference to the function that runs a nested dialog, so a caller can replace it. The
// default blocks until the frame is closed and returns its result; callers here take 1 as success
// and test that the function is set before calling it.
std::function<int(QWidget *, const QString &)> &FaceItemInfo::runFrame()
{
    static std::function<int(QWidget *, const QString &)> run = [](QWidget *content, const QString &title) {
        Dialog_Base frame(content, title, nullptr);
        frame.activateWindow();
        frame.raise();
        return frame.exec();
    };
    return run;
}

// Empty by default, in which case toast shows the message itself; once set, it receives the text
// id instead.
std::function<void(int)> &FaceItemInfo::toastHook()
{
    static std::function<void(int)> hook;
    return hook;
}

std::function<void(const QString &)> &FaceItemInfo::textToastHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

std::function<QList<QJsonObject>(DeviceIteminfo *)> &FaceItemInfo::pickHook()
{
    static std::function<QList<QJsonObject>(DeviceIteminfo *)> hook;
    return hook;
}

// Returns the chosen pictures as records, from the hook if one is set, otherwise from the device
// or a local file as the user picks. An empty list means nothing was chosen or nothing was usable,
// and device capture without a device ends the same way.
QList<QJsonObject> FaceItemInfo::pick(DeviceIteminfo *dev)
{
    if (pickHook())
        return pickHook()(dev);
    QList<QJsonObject> out;
    const int source = AddOptionDialog::choose();
    if (source == AddOptionDialog::DeviceCapture && dev) {
        // s_EngineType is shared by the whole program and read by the face grid when it picks a
        // tile kind. It stays at 1 while the picker runs and is 0 afterwards, whatever it held
        // before.
        FaceOperateObj::s_EngineType = 1;
        out = SelDevFacePicDialog::pick(dev);
        FaceOperateObj::s_EngineType = 0;
    } else if (source == AddOptionDialog::LocalFile) {
        // One existing file.
        const QString file = QFileDialog::getOpenFileName(
            nullptr, QString(), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
            QStringLiteral("*.jpg *.jpeg *.png "));
        // A cancelled file dialog gives an empty name, so the list is empty and the method returns
        // without a message.
        const QStringList files = file.isEmpty() ? QStringList() : QStringList{file};
        if (files.isEmpty() || files.size() > kMaxPicked) {
            if (!files.isEmpty())
                toast(1024);
            return out;
        }
        for (const QString &f : files) {
            // Type and size are checked, and the picture sized for the device, before it is sent.
            const FaceLibraryRules::Picture p = FaceLibraryRules::devicePictureFromFile(f);
            if (!p.ok) {
                toast(p.textId);
                // A refused file has already shown its reason and is skipped, so the result can be
                // empty after a real choice.
                continue;
            }
            // Given the keys of a library record, so that later code can treat local files and
            // device picks alike. It carries no "Feature", which personToSend then sends as null.
            out << QJsonObject{{"Id", -1}, {"Image1", QString::fromLatin1(p.bytes.toBase64())}};
        }
    }
    return out;
}

void FaceItemInfo::toast(int textId)
{
    if (toastHook())
        toastHook()(textId);
    else
        Msg().setMsg(LoadStringFromID(textId), 0, false);
}

FaceItemInfo::FaceItemInfo(int mode, DeviceIteminfo *device, const QJsonObject &face, QWidget *parent)
    : Widget_DialogBase(parent), m_faceObj(face), m_device(device), m_mode(mode)
{
    setObjectName(QStringLiteral("FaceItemInfo"));
    resize(1047, 599);
    // Init reads m_mode for the picture strip and the exit button's text, so the mode has to be
    // set by then. The widgets must also exist before CreatConnection uses them.
    Init();
    CreatConnection();
}

FaceItemInfo::~FaceItemInfo() = default;

void FaceItemInfo::Init()
{
    auto *h = new QHBoxLayout(this);
    m_LeftWidget = new QWidget(this);
    m_RightWidget = new QWidget(this);
    m_RightWidget->setMinimumWidth(520);
    h->addWidget(m_LeftWidget);
    h->addWidget(m_RightWidget);

    auto *lv = new QVBoxLayout(m_LeftWidget);
    lv->addWidget(new QLabel(LoadStringFromID(1026), m_LeftWidget));
    auto *lg = new QGridLayout;
    lv->addLayout(lg);
    caption(lg, m_LeftWidget, 1027, &m_LabSnapDev);
    caption(lg, m_LeftWidget, 1028, &m_LabSnapCh);
    caption(lg, m_LeftWidget, 1029, &m_LabSnapStartTime);
    caption(lg, m_LeftWidget, 1417, &m_LabSnapEndTime);
    // This row gets no caption text and stays hidden.
    m_pFaceId = caption(lg, m_LeftWidget, 0, &m_LabFaceId);
    m_pFaceId->clear();
    m_pFaceId->hide();
    m_pCapType = caption(lg, m_LeftWidget, 1418, &m_LabCapType);
    for (int i = 0; i < 5; ++i)
        m_attrCaption[i] = caption(lg, m_LeftWidget, kAttrCaptions[i], &m_attrValue[i]);
    m_AlarmPolicyLab = caption(lg, m_LeftWidget, 1030, &m_LabAlarmPolicy);
    m_SimilarityLab = caption(lg, m_LeftWidget, 796, &m_LabSimilarity);
    m_LabSnapPic = new BvFacePicWidget(m_LeftWidget);
    m_LabSnapPic->setFixedSize(150, 130);
    m_LabBackPic = new BvFacePicWidget(m_LeftWidget);
    m_LabBackPic->setFixedSize(450, 230);
    lv->addWidget(m_LabSnapPic);
    lv->addWidget(m_LabBackPic);
    auto *lb = new QHBoxLayout;
    m_BtnAddTo = button(m_LeftWidget, 1031);
    m_BtnExitAdd = button(m_LeftWidget, 1032);
    lb->addWidget(m_BtnAddTo);
    lb->addWidget(m_BtnExitAdd);
    lv->addLayout(lb);

    auto *rv = new QVBoxLayout(m_RightWidget);
    m_LabTitleTip = new QLabel(LoadStringFromID(1033), m_RightWidget);
    rv->addWidget(m_LabTitleTip);
    auto *rg = new QGridLayout;
    rv->addLayout(rg);
    m_Labgrp = caption(rg, m_RightWidget, 1034, &m_LabGroup);
    m_EdtName = editor(rg, m_RightWidget, 761);
    {
        const int row = rg->rowCount();
        rg->addWidget(new QLabel(LoadStringFromID(1035), m_RightWidget), row, 0);
        m_ComSex = new BvXPComboBox(m_RightWidget);
        m_ComSex->setMinimumHeight(35);
        m_ComSex->addItem(LoadStringFromID(1017));
        m_ComSex->addItem(LoadStringFromID(1018));
        m_ComSex->setCurrentIndex(0);
        rg->addWidget(m_ComSex, row, 1);
    }
    m_EdtAge = editor(rg, m_RightWidget, 1036);
    // Allows two digits or 000 to 255, so 256 cannot be typed. A single digit counts as unfinished
    // but may stay in the field; personToSend reads the text with toInt, so "7" and "07" both send
    // 7 and an empty field sends 0.
    m_EdtAge->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^([0-1][0-9][0-9])|([2][0-4][0-9])|([2][5][0-5])|([0-9][0-9])$")), m_EdtAge));
    m_EdtCountry = editor(rg, m_RightWidget, 1037);
    m_EdtNation = editor(rg, m_RightWidget, 1038);
    m_EdtNativePlace = editor(rg, m_RightWidget, 1039);
    m_EdtPhoneNum = editor(rg, m_RightWidget, 1040);
    m_EdtEmail = editor(rg, m_RightWidget, 907);
    m_EdtIdCode = editor(rg, m_RightWidget, 1041);
    m_EdtOccupation = editor(rg, m_RightWidget, 1042);
    m_EdtDomicile = editor(rg, m_RightWidget, 1043);
    m_EdtRemark = editor(rg, m_RightWidget, 1044);
    m_LabMatchedPic = new BvFacePicWidget(m_RightWidget);
    m_LabMatchedPic->setMinimumSize(130, 120);
    rv->addWidget(m_LabMatchedPic);
    m_BtnBroswer = button(m_RightWidget, 1045);
    rv->addWidget(m_BtnBroswer);
    auto *extraRow = new QHBoxLayout;
    m_AddImgLab = new QLabel(LoadStringFromID(1046), m_RightWidget);
    m_BtnAddImg = button(m_RightWidget, 767);
    m_BtnRemove = button(m_RightWidget, 1047);
    // Stays hidden until an answer with the extra pictures lets updateRemoveButton decide.
    m_BtnRemove->hide();
    extraRow->addWidget(m_AddImgLab);
    extraRow->addStretch();
    extraRow->addWidget(m_BtnAddImg);
    extraRow->addWidget(m_BtnRemove);
    rv->addLayout(extraRow);
    scrollArea = new QScrollArea(m_RightWidget);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    scrollArea->setMinimumHeight(150);
    m_WidgetImage = new BvComparePicWidget(scrollArea);
    m_WidgetImage->setObjectName(QStringLiteral("m_WidgetImage"));
    scrollArea->setWidget(m_WidgetImage);
    // A face alarm's details only show the person's pictures: nothing there to check.
    if (m_mode == FaceDetails)
        m_WidgetImage->setType(5);
    rv->addWidget(scrollArea);
    auto *rb = new QHBoxLayout;
    m_BtnOK = button(m_RightWidget, 754);
    m_BtnModify = button(m_RightWidget, 140);
    m_BtnExitModify = button(m_RightWidget, m_mode == Modify ? 755 : 1032);
    rb->addStretch();
    rb->addWidget(m_BtnOK);
    rb->addWidget(m_BtnModify);
    rb->addWidget(m_BtnExitModify);
    rv->addLayout(rb);
}

void FaceItemInfo::CreatConnection()
{
    connect(m_BtnOK, &QPushButton::clicked, this, &FaceItemInfo::OnBtnOKClicked);
    connect(m_BtnModify, &QPushButton::clicked, this, &FaceItemInfo::OnBtnModifyClicked);
    connect(m_BtnExitModify, &QPushButton::clicked, this, &FaceItemInfo::OnBtnExitClicked);
    connect(m_BtnExitAdd, &QPushButton::clicked, this, &FaceItemInfo::OnBtnExitClicked);
    connect(m_BtnAddTo, &QPushButton::clicked, this, &FaceItemInfo::OnBtnAddToClicked);
    connect(m_BtnBroswer, &QPushButton::clicked, this, &FaceItemInfo::OnBtnBrowserClicked);
    connect(m_BtnAddImg, &QPushButton::clicked, this, &FaceItemInfo::OnBtnAddImgClicked);
    connect(m_BtnRemove, &QPushButton::clicked, this, &FaceItemInfo::OnBtnRemoveClicked);
    if (m_device)
        if (FaceOperateObj *client = FaceOperateObj::ofDevice(m_device))
            connect(client, &FaceOperateObj::FaceItemInfo_Req, this, &FaceItemInfo::FaceItemInfoDialogSlot);
}

// Sends one request to the device and notes its id. Returns false, with nothing noted, when there
// is no device or the request could not be sent. The data is taken by value, so adding "MsgId"
// does not touch the caller's object.
bool FaceItemInfo::send(const char *msgType, const char *msgId, const QString &path, QJsonObject data)
{
    if (!m_device)
        return false;
    data.insert(QStringLiteral("MsgId"), QLatin1String(msgId));
    const QJsonObject request{{"msgType", QLatin1String(msgType)}, {"data", data}};
    // Compares the text and not the pointer; reading the extra pictures is the one request that
    // goes out under its own index.
    const int index = qstrcmp(msgId, kGetExtraId) == 0 ? kExtraIndex : kRequestIndex;
    // A request with no road to its device is not sent and nothing is said: no answer comes,
    // and the dialog keeps its state.
    if (!FaceOperateObj::sendOn(FaceOperateObj::personRoad(m_device), m_device, path, request, index))
        return false;
    // Noted after the send succeeded, so a request that did not leave cannot make a later answer
    // look like this dialog's own.
    m_asked.insert(QLatin1String(msgId));
    return true;
}

void FaceItemInfo::showPicture(BvFacePicWidget *view, const QJsonValue &base64)
{
    // A missing value or one that is not a string gives an empty text, and the view then gets an
    // empty picture in place of the former one.
    const QString text = base64.toString();
    // A device picture is bounded before it is decoded; the view checks the size it claims.
    view->setPicture(text.size() <= FaceRecords::kMaxPictureText ? QByteArray::fromBase64(text.toLatin1()) : QByteArray());
    view->update();
}

// Prepares the edit page and asks for the person and the extra pictures. The fields stay empty
// until the details arrive, and OK sends nothing before that because personToSend has no record to
// build on.
void FaceItemInfo::InitModifyWidget()
{
    m_LeftWidget->hide();
    m_BtnModify->hide();
    m_LabGroup->hide();
    m_LabTitleTip->hide();
    m_Labgrp->hide();
    m_BtnExitModify->setText(LoadStringFromID(755));
    GetFaceInfoById(m_faceObj.value(QStringLiteral("Id")).toVariant().toLongLong());
    GetExtraFace();
}

void FaceItemInfo::InitAddToWidget(int groupId)
{
    // The casts give the list a single element type, which the braced list needs. The extra
    // picture controls are hidden because they work on a library person, and here the person is
    // yet to be added.
    for (QWidget *w : {static_cast<QWidget *>(m_LeftWidget), static_cast<QWidget *>(m_LabGroup),
                       static_cast<QWidget *>(m_Labgrp), static_cast<QWidget *>(m_LabTitleTip),
                       static_cast<QWidget *>(m_BtnModify), static_cast<QWidget *>(m_BtnAddImg),
                       static_cast<QWidget *>(m_AddImgLab), static_cast<QWidget *>(scrollArea)})
        w->hide();
    // Overwrites any group the capture came with. personToSend copies "GrpId" from this object,
    // and OnBtnOKClicked refuses to add without it.
    m_faceObj.insert(QStringLiteral("GrpId"), groupId);
    // Shows the same picture that personToSend takes when the user picks no other.
    showPicture(m_LabMatchedPic, m_faceObj.value(QStringLiteral("Image2")));
}

// Formats seconds since 1970 in UTC: 3661 gives "1970-01-01 01:01:01". A missing value counts as 0
// and shows the start of 1970.
QString FaceItemInfo::utcText(const QJsonValue &seconds)
{
    const qint64 s = qint64(seconds.toVariant().toULongLong());
    return QDateTime::fromSecsSinceEpoch(s, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString FaceItemInfo::attributeText(const QString &key, int value)
{
    // Tested before the key, so -1 means unknown for every attribute, age included. A key not
    // handled below gives a null text.
    if (value == -1)
        return QStringLiteral("Unkown");
    if (key == QLatin1String("Gender"))
        return LoadStringFromID(value == 0 ? 1469 : 1470);
    if (key == QLatin1String("fAttrAge"))
        return QString::number(value);
    if (key == QLatin1String("MouthMask") || key == QLatin1String("GlassesType"))
        return LoadStringFromID(value == 0 ? 158 : 1478);
    // Three texts: one for 0, one for 1 and one for anything else.
    if (key == QLatin1String("Expression"))
        return LoadStringFromID(value == 0 ? 1479 : value == 1 ? 1480 : 1481);
    return QString();
}

void FaceItemInfo::CapType(int type)
{
    static const int texts[] = {1431, 1006, 1007, 1414, 1413, 1415, 1416};
    m_pCapType->show();
    m_LabCapType->show();
    // The type is the index into the table, so 0 takes text 1431 and 6 takes 1416. A value outside
    // 0 to 6 shows a blank instead of reading past the end.
    m_LabCapType->setText(type >= 0 && type < 7 ? LoadStringFromID(texts[type]) : QString());
}

// Turns the dialog into a read-only view. An unmatched face shows the left half alone; a matched
// one also shows the library person on the right, whose fields stay blank until the requests at
// the end are answered.
void FaceItemInfo::InitShowInfoWidget(bool matched)
{
    for (QWidget *w : {static_cast<QWidget *>(m_EdtName), static_cast<QWidget *>(m_EdtAge),
                       static_cast<QWidget *>(m_EdtNation), static_cast<QWidget *>(m_EdtPhoneNum),
                       static_cast<QWidget *>(m_EdtIdCode), static_cast<QWidget *>(m_EdtOccupation),
                       static_cast<QWidget *>(m_EdtDomicile), static_cast<QWidget *>(m_EdtRemark),
                       static_cast<QWidget *>(m_ComSex), static_cast<QWidget *>(m_EdtCountry),
                       static_cast<QWidget *>(m_EdtNativePlace), static_cast<QWidget *>(m_EdtEmail)})
        w->setEnabled(false);
    m_LabSnapDev->setText(m_faceObj.value(QStringLiteral("DeviceName")).toString());
    m_LabSnapCh->setText(QStringLiteral("CH%1").arg(m_faceObj.value(QStringLiteral("Chn")).toInt() + 1));
    m_LabSnapStartTime->setText(utcText(m_faceObj.value(QStringLiteral("StartTime"))));
    m_LabSnapEndTime->setText(utcText(m_faceObj.value(QStringLiteral("EndTime"))));
    // A record without "Type" counts as type 0, the type that shows attributes and can be added to
    // a group.
    const int type = m_faceObj.value(QStringLiteral("Type")).toInt();
    CapType(type);
    const bool object = m_mode == ObjectDetails;
    showPicture(m_LabSnapPic, m_faceObj.value(object ? QStringLiteral("ObjectImage") : QStringLiteral("Image2")));
    showPicture(m_LabBackPic, m_faceObj.value(object ? QStringLiteral("Background") : QStringLiteral("Image4")));
    for (int i = 0; i < 5; ++i) {
        const QJsonValue v = m_faceObj.value(QLatin1String(kAttrKeys[i]));
        // Captions and values are shown or hidden as a pair. An absent or null attribute is
        // hidden, whereas -1 is shown as unknown.
        const bool shown = type == 0 && !missing(v);
        m_attrCaption[i]->setVisible(shown);
        m_attrValue[i]->setVisible(shown);
        if (shown)
            m_attrValue[i]->setText(attributeText(QLatin1String(kAttrKeys[i]), v.toInt()));
    }
    m_LabFaceId->hide();
    // Adding to a group is offered just for an unmatched capture of type 0.
    if (type != 0 || matched) {
        m_BtnAddTo->hide();
        m_BtnExitAdd->hide();
    }
    if (matched) {
        m_BtnOK->hide();
        m_BtnBroswer->hide();
        m_BtnAddImg->hide();
        // Two fixed decimals, so 87.456 shows as "87.46%".
        m_LabSimilarity->setText(
            QStringLiteral("%1%").arg(m_faceObj.value(QStringLiteral("Similarity")).toDouble(), 0, 'f', 2));
        QJsonObject group;
        if (m_device)
            group = m_device->m_faceGroupMap.value(m_faceObj.value(QStringLiteral("GrpId")).toVariant().toLongLong());
        m_LabGroup->setText(group.value(QStringLiteral("Name")).toString());
        // An unknown group counts as policy 0, while a known group without a numeric policy gives
        // -1 and a blank. Policies 0 to 2 map to texts 1021 to 1023, so those ids have to stay
        // consecutive.
        const int policy = group.isEmpty() ? 0 : group.value(QStringLiteral("Policy")).toInt(-1);
        m_LabAlarmPolicy->setText(policy >= 0 && policy <= 2 ? LoadStringFromID(1021 + policy) : QString());
        // The order of the two requests does not matter, as their answers are told apart by
        // message id.
        GetExtraFace();
        GetFaceInfoById(m_faceObj.value(QStringLiteral("Id")).toVariant().toLongLong());
    } else {
        m_RightWidget->hide();
        m_AlarmPolicyLab->hide();
        m_SimilarityLab->hide();
        m_LabAlarmPolicy->hide();
        m_LabSimilarity->hide();
    }
}

// Asks for the full record with picture and feature. The feature is not displayed, but
// personToSend has to return it with an unchanged picture.
void FaceItemInfo::GetFaceInfoById(qint64 id)
{
    send("AI_getAddedFacesById", kDetailsId, QStringLiteral("/API/AI/AddedFaces/GetById"),
         {{"FacesId", QJsonArray{id}}, {"SimpleInfo", 0}, {"WithImage", 1}, {"WithFeature", 1}});
}

void FaceItemInfo::InitdetailsInfo(const QJsonObject &data)
{
    bool ok = false;
    const QList<QJsonObject> people = FaceRecords::readRecords(data, QStringLiteral("FaceInfo"), &ok, FaceRecords::kPageSize);
    // An answer that cannot be read or holds nobody leaves the fields and the earlier record as
    // they were.
    if (!ok || people.isEmpty())
        return;
    // Kept as the base of a modification: personToSend takes the ids, the unchanged picture and
    // its feature from here.
    m_personList = people;
    const QJsonObject &p = people.first();
    m_EdtName->setText(p.value(QStringLiteral("Name")).toString());
    m_EdtAge->setText(QString::number(p.value(QStringLiteral("Age")).toInt()));
    m_EdtNation->setText(p.value(QStringLiteral("Nation")).toString());
    m_EdtPhoneNum->setText(p.value(QStringLiteral("Phone")).toString());
    m_EdtIdCode->setText(p.value(QStringLiteral("IdCode")).toString());
    m_EdtOccupation->setText(p.value(QStringLiteral("Job")).toString());
    m_EdtDomicile->setText(p.value(QStringLiteral("Domicile")).toString());
    m_EdtRemark->setText(p.value(QStringLiteral("Remark")).toString());
    m_EdtCountry->setText(p.value(QStringLiteral("Country")).toString());
    m_EdtNativePlace->setText(p.value(QStringLiteral("NativePlace")).toString());
    m_EdtEmail->setText(p.value(QStringLiteral("Email")).toString());
    // "Sex" is the box's index. A value the box does not hold leaves it without an entry, not
    // showing a sex the device never gave; a modification then sends that value back unchanged.
    const int sex = p.value(QStringLiteral("Sex")).toInt();
    m_ComSex->setCurrentIndex(sex >= 0 && sex < m_ComSex->count() ? sex : -1);
    showPicture(m_LabMatchedPic, p.value(QStringLiteral("Image1")));
}

// Builds the record for an add or a change from the fields plus what the user cannot edit. An
// empty object means nothing can be sent: the dialog is in another mode, or the details of the
// person to modify have not arrived.
QJsonObject FaceItemInfo::personToSend() const
{
    if ((m_mode != AddTo && m_mode != Modify) || (m_mode == Modify && m_personList.isEmpty()))
        return QJsonObject();
    const QJsonObject &source = m_mode == AddTo ? m_faceObj : m_personList.first();
    // A sex the box could not show goes back as the device gave it.
    const QJsonValue sex = m_ComSex->currentIndex() < 0 && source.contains(QStringLiteral("Sex"))
                               ? source.value(QStringLiteral("Sex"))
                               : QJsonValue(qMax(0, m_ComSex->currentIndex()));
    QJsonObject p{{"Name", m_EdtName->text()},
                  {"Age", m_EdtAge->text().toInt()},
                  {"Nation", m_EdtNation->text()},
                  {"Phone", m_EdtPhoneNum->text()},
                  {"Sex", sex},
                  {"Country", m_EdtCountry->text()},
                  {"NativePlace", m_EdtNativePlace->text()},
                  {"IdCode", m_EdtIdCode->text()},
                  {"Job", m_EdtOccupation->text()},
                  {"Domicile", m_EdtDomicile->text()},
                  {"Remark", m_EdtRemark->text()},
                  {"Email", m_EdtEmail->text()}};
    // Copied when present and left out otherwise, so the device does not receive an invented
    // group, channel or id.
    for (const char *k : {"GrpId", "Chn", "Id"})
        if (source.contains(QLatin1String(k)))
            p.insert(QLatin1String(k), source.value(QLatin1String(k)));
    QJsonValue image;
    // Picture and feature must come from the same record. With a new pick, the feature of the old
    // picture would describe a different image, so "Feature" and "FtVersion" are read from the
    // pick too.
    const QJsonObject &from = m_mainPicks.isEmpty() ? source : m_mainPicks.first();
    if (!m_mainPicks.isEmpty()) {
        // Adding prefers "FaceImage" and modifying prefers "Image1", each with the other as
        // fallback. A local file has just "Image1", so when adding, the first lookup is missing
        // and the second finds it.
        const char *first = m_mode == AddTo ? "FaceImage" : "Image1";
        const char *second = m_mode == AddTo ? "Image1" : "FaceImage";
        image = from.value(QLatin1String(first));
        if (missing(image))
            image = from.value(QLatin1String(second));
    } else if (m_mode == AddTo) {
        // With no pick, an add sends the capture's "Image2", the picture InitAddToWidget
        // displayed.
        image = source.value(QStringLiteral("Image2"));
    } else {
        image = source.value(QStringLiteral("Image1"));
        if (missing(image))
            image = source.value(QStringLiteral("FaceImage"));
    }
    // With no picture at all the key is still sent, holding an empty string.
    p.insert(QStringLiteral("Image1"), missing(image) ? QJsonValue(QString()) : image);
    p.insert(QStringLiteral("Feature"), orNull(from, "Feature"));
    p.insert(QStringLiteral("FtVersion"), orNull(from, "FtVersion"));
    return p;
}

// Checks the input and sends the add or the change. The dialog stays open until the device
// answers, and FaceItemInfoDialogSlot then closes it or reports the failure.
void FaceItemInfo::OnBtnOKClicked()
{
    if (m_EdtName->text().isEmpty()) {
        toast(287);
        return;
    }
    const QJsonObject person = personToSend();
    if (person.isEmpty())
        return;
    if (m_mode == AddTo) {
        // Never a person into a group the chooser did not give.
        if (person.value(QStringLiteral("GrpId")).toInt(-1) < 0)
            return;
        send("AI_addFaces", kAddId, QStringLiteral("/API/AI/Faces/Add"), {{"FaceInfo", QJsonArray{person}}});
    } else {
        send("AI_modifyFaces", kModifyId, QStringLiteral("/API/AI/Faces/Modify"),
             {{"FaceInfo", QJsonArray{person}}, {"count", 1}});
    }
}

// Ends with -1, which the callers of runFrame do not count as success, so no confirmation is
// shown.
void FaceItemInfo::OnBtnExitClicked() { emit doneRequest(-1, nullptr); }

void FaceItemInfo::FaceItemInfoDialogSlot(QJsonObject obj, DeviceIteminfo *)
{
    const QJsonObject data = obj.value(QStringLiteral("data")).toObject();
    const QString msgId = data.value(QStringLiteral("MsgId")).toString();
    // Taking the id out also marks the request as answered, so a repeated answer to it is ignored.
    if (!m_asked.remove(msgId))
        return;  // another dialog's request
    if (msgId == QLatin1String(kDetailsId)) {
        InitdetailsInfo(data);
    } else if (msgId == QLatin1String(kGetExtraId)) {
        bool ok = false;
        // A list that cannot be read leaves the strip as it is, while a readable empty list clears
        // it.
        const QList<QJsonObject> extra = FaceRecords::readRecords(data, QStringLiteral("ExtFaceInfo"), &ok, 200);
        if (ok)
            FillExtraFaceResp(extra);
    } else if (msgId == QLatin1String(kAddExtraId)) {
        AddExtraResp(data);
    } else if (msgId == QLatin1String(kDelExtraId)) {
        DelExtraResp(data);
    } else if (msgId == QLatin1String(kAddId) || msgId == QLatin1String(kModifyId)) {
        const QJsonArray results = data.value(QStringLiteral("Result")).toArray();
        // Success needs a number 0 as the first result. An empty list, a text or another code
        // counts as failure; the dialog then stays open with the user's input for another try.
        if (!results.isEmpty() && results.at(0).isDouble() && results.at(0).toInt(-1) == 0)
            emit doneRequest(1, nullptr);
        else
            toast(msgId == QLatin1String(kAddId) ? 1019 : 1020);
    }
}

void FaceItemInfo::OnBtnAddToClicked()
{
    if (!m_device || !runFrame())
        return;
    auto *chooser = new AddFaceToGrpWidget(m_device);
    int group = -1;
    // The group is fetched while the chooser is reporting success, so the chooser need not be
    // touched after runFrame has returned.
    connect(chooser, &AddFaceToGrpWidget::doneRequest, this, [chooser, &group](int r, QObject *) {
        if (r == 1)
            group = chooser->getGrpId();
    });
    const int chosen = runFrame()(chooser, LoadStringFromID(767));
    // The device is tested again because the nested dialog ran an event loop, in which other code
    // may have cleared it. The group must be set as well as the result being 1.
    if (chosen != 1 || group < 0 || !m_device)
        return;
    auto *add = new FaceItemInfo(AddTo, m_device, m_faceObj);
    // Called before the frame runs, since runFrame blocks until the dialog is closed.
    add->InitAddToWidget(group);
    if (runFrame()(add, QString()) == 1)
        toast(1014);
}

void FaceItemInfo::OnBtnModifyClicked()
{
    if (!m_device || !runFrame())
        return;
    // The nested dialog works on its own copy of the face and asks the device for the details
    // itself, so edits there do not change this page directly.
    auto *modify = new FaceItemInfo(Modify, m_device, m_faceObj);
    modify->InitModifyWidget();
    if (runFrame()(modify, LoadStringFromID(768)) == 1)
        toast(1013);
    // Whatever the nested dialog did, the extra faces and the person are read again.
    GetExtraFace();
    GetFaceInfoById(m_faceObj.value(QStringLiteral("Id")).toVariant().toLongLong());
}

// ---- the person's pictures

void FaceItemInfo::GetExtraFace()
{
    send("AI_getExtraFaces", kGetExtraId, QStringLiteral("/API/AI/ExtraFaces/Get"),
         {{"FaceId", m_faceObj.value(QStringLiteral("Id")).toVariant().toLongLong()}, {"WithImage", 1}, {"WithFeature", 0}});
}

// Removing is possible just in the edit mode and while the strip holds a picture, so this has to
// run after every refill.
void FaceItemInfo::updateRemoveButton() { m_BtnRemove->setVisible(m_mode == Modify && m_WidgetImage->count() > 0); }

// Replaces the list and the strip as a whole, so pictures the device no longer reports disappear
// here.
void FaceItemInfo::FillExtraFaceResp(const QList<QJsonObject> &list)
{
    m_extraFaces = list;
    m_WidgetImage->AddPicWidget(m_extraFaces, true);
    updateRemoveButton();
}

void FaceItemInfo::OnBtnBrowserClicked()
{
    const QList<QJsonObject> picked = pick(m_device);
    // Cancelling keeps an earlier pick instead of going back to the stored picture.
    if (picked.isEmpty())
        return;
    // Held here until OK is pressed; browsing by itself sends nothing to the device.
    m_mainPicks = picked;
    for (const QJsonObject &p : m_mainPicks) {
        QJsonValue v = p.value(QStringLiteral("Image1"));
        if (missing(v))
            v = p.value(QStringLiteral("FaceImage"));
        showPicture(m_LabMatchedPic, v);
    }
}

// Sends the picked pictures to the device straight away, without waiting for OK, so leaving the
// dialog does not undo them.
void FaceItemInfo::OnBtnAddImgClicked()
{
    // Kept until the answer arrives, because AddExtraResp compares the device's count with the
    // number sent.
    m_extraPicks = pick(m_device);
    QJsonArray list;
    for (const QJsonObject &p : qAsConst(m_extraPicks)) {
        // The flag counts when it really is a boolean: an absent one would also read as false and
        // point to "Image1" in a record that has just "FaceImage". So "Image1" is used if present
        // or if the flag says false, otherwise "FaceImage".
        const QJsonValue own = p.value(QStringLiteral("bFaceImage"));
        const QString key = p.contains(QStringLiteral("Image1")) || (own.isBool() && !own.toBool())
                                ? QStringLiteral("Image1") : QStringLiteral("FaceImage");
        list.append(QJsonObject{{"Id", -1}, {"FaceId", m_faceObj.value(QStringLiteral("Id"))}, {"Image", p.value(key)}});
    }
    send("AI_addExtraFaces", kAddExtraId, QStringLiteral("/API/AI/ExtraFaces/Add"),
         {{"Count", list.size()}, {"ExtFaceInfo", list}});
}

void FaceItemInfo::AddExtraResp(const QJsonObject &data)
{
    // Results count only when the device answered for every picture sent; otherwise its list,
    // read again below, says what it took. Within such an answer a missing result is a failure.
    const QJsonArray results = data.value(QStringLiteral("Result")).toArray();
    const int picked = m_extraPicks.size();
    int failed = 0;
    // For three pictures with "Count" 3 and results 0 and 1, the second is refused and the third
    // has no result, so two are reported as failed. With any other "Count" no failure is reported.
    if (picked > 0 && data.value(QStringLiteral("Count")).toInt(-1) == picked)
        for (int i = 0; i < picked; ++i)
            if (i >= results.size() || !results.at(i).isDouble() || results.at(i).toInt(-1) != 0)
                ++failed;
    if (failed > 0) {
        const QString text = QStringLiteral("Failed to add, %1 failed").arg(failed);
        if (textToastHook())
            textToastHook()(text);
        else
            Msg().setMsg(text, 0, false);
    }
    // The device's list is the truth: read it again.
    GetExtraFace();
}

void FaceItemInfo::OnBtnRemoveClicked()
{
    // The checked pictures are read when the button is pressed, and with none checked nothing is
    // sent.
    m_removals = m_WidgetImage->getSelPic(true);
    QJsonArray list;
    for (const QJsonObject &r : qAsConst(m_removals))
        list.append(QJsonObject{{"Id", r.value(QStringLiteral("Id"))}});
    if (list.isEmpty())
        return;
    // The strip is left alone here; pictures leave it when the list is read again after the
    // answer.
    send("AI_deleteExtraFaces", kDelExtraId, QStringLiteral("/API/AI/ExtraFaces/Remove"),
         {{"Count", list.size()}, {"ExtFaceInfo", list}});
}

void FaceItemInfo::DelExtraResp(const QJsonObject &data)
{
    // A refused removal keeps its picture: the strip shows what the device still holds.
    if (!FaceLibraryRules::allZero(data.value(QStringLiteral("Result"))))
        toast(1427);
    // Runs after success as well as failure, since this new list is what takes removed pictures
    // off the strip and updates the remove button.
    GetExtraFace();
}
