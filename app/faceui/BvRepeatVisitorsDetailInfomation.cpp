#include "faceui/BvRepeatVisitorsDetailInfomation.h"
#include "tree/bvTreeServices.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "face/FaceRecords.h"
#include "face/PreViewFaceListItem.h"
#include "faceui/BvFaceDevBtn.h"
#include "faceui/AddOptionDialog.h"
#include "faceui/BvRepeatSelSnapedFacePicDialog.h"
#include "faceui/BvRepeatVisitorsAddGroupDialog.h"
#include "faceui/bvPicSelwidget.h"
#include "model/bvChannelData.h"
#include "faceui/BvRepeatVisitorsObj.h"
#include "videowindow/PlaybackEnv.h"
#include "widgets/dialogs/BvFileDialog.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/WaitingDialog.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QStandardPaths>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString detailUtcText(const QJsonValue &seconds)
{
    return BvRepeatVisitorsObj::timeOf(seconds).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// A number the device did not send is left out: a 0 would read as a real value.
QString detailNumberText(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isUndefined() || v.isNull() ? QString() : QString::number(v.toVariant().toLongLong());
}

QByteArray detailPictureOf(const QJsonObject &o, const char *key)
{
    return FaceRecords::pictureBytes(o.value(QLatin1String(key)).toString());
}

// The person's fields: JSON member, detail line, edit line.
struct DetailPersonField
{
    const char *member;
    const char *detail;
    const char *edit;
    int label;
};
const DetailPersonField kDetailPersonFields[] = {
    {"Name", "m_pLineName", "m_pLineNameEditPage", 761},
    {"Country", "m_pLineCountry", "m_pLineCountryEditPage", 1037},
    {"Nation", "m_pLineNationality", "m_pLineNationalityEditPage", 1038},
    {"NativePlace", "m_pLineNativePlace", "m_pLineNativePlaceEditPage", 1039},
    {"IdCode", "m_pLineIdCode", "m_pLineIdCodeEditPage", 1041},
    {"Job", "m_pLineOccupation", "m_pLineOccupationEditPage", 1042},
    {"Phone", "m_pLinePhoneNum", "m_pLinePhoneNumEditPage", 1040},
    {"Email", "m_pLineEmail", "m_pLineEmailEditPage", 907},
    {"Domicile", "m_pLineResidence", "m_pLineResidenceEditPage", 1346},
    {"Remark", "m_pLineRemark", "m_pLineRemarkEditPage", 1044},
};

}  // namespace

std::function<int(BvRepeatVisitorsAddGroupDialog *)> &BvRepeatVisitorsDetailInfomation::groupDialogRunner()
{
    static std::function<int(BvRepeatVisitorsAddGroupDialog *)> runner = [](BvRepeatVisitorsAddGroupDialog *content) {
        Dialog_Base frame(content, LoadStringFromID(1303), nullptr);
        frame.activateWindow();
        const int result = frame.exec();
        content->hide();
        content->setParent(nullptr);
        return result;
    };
    return runner;
}

std::function<int()> &BvRepeatVisitorsDetailInfomation::headSourceSeam()
{
    static std::function<int()> seam = [] { return AddOptionDialog::choose(); };
    return seam;
}

std::function<QStringList()> &BvRepeatVisitorsDetailInfomation::localFilesSeam()
{
    static std::function<QStringList()> seam = [] {
        BvFileDialog chooser;
        chooser.fileMode = QFileDialog::ExistingFiles;
        chooser.nameFilter = QStringLiteral("*.jpg *.jpeg *.png ");
        chooser.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        chooser.showDialog();
        return chooser.selectedFiles;
    };
    return seam;
}

std::function<int(BvRepeatSelSnapedFacePicDialog *)> &BvRepeatVisitorsDetailInfomation::pickerRunner()
{
    static std::function<int(BvRepeatSelSnapedFacePicDialog *)> runner = [](BvRepeatSelSnapedFacePicDialog *content) {
        Dialog_Base frame(content, LoadStringFromID(631), nullptr);
        frame.activateWindow();
        frame.raise();
        const int result = frame.exec();
        content->hide();
        content->setParent(nullptr);
        return result;
    };
    return runner;
}

BvRepeatVisitorsDetailInfomation::BvRepeatVisitorsDetailInfomation(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("BvRepeatVisitorsDetailInfomation"));
    buildForm();
    init();
    CreateConnect();
}

BvRepeatVisitorsDetailInfomation::~BvRepeatVisitorsDetailInfomation() = default;

QLineEdit *BvRepeatVisitorsDetailInfomation::line(QWidget *parent, const char *name, bool readOnly)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    e->setMinimumHeight(35);
    return e;
}

QString BvRepeatVisitorsDetailInfomation::fieldText(const char *objectName) const
{
    auto *e = findChild<QLineEdit *>(QLatin1String(objectName));
    return e ? e->text() : QString();
}

void BvRepeatVisitorsDetailInfomation::setFieldText(const char *objectName, const QString &text)
{
    if (auto *e = findChild<QLineEdit *>(QLatin1String(objectName)))
        e->setText(text);
}

void BvRepeatVisitorsDetailInfomation::buildForm()
{
    auto *outer = new QVBoxLayout(this);
    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(10);
    tabs->setContentsMargins(10, 0, 0, 0);
    m_DetailPage = new BvFaceDevBtn(LoadStringFromID(494), this);
    m_EditPage = new BvFaceDevBtn(LoadStringFromID(1010), this);
    m_DetailPage->setObjectName(QStringLiteral("DetailPage"));
    m_EditPage->setObjectName(QStringLiteral("EditPage"));
    for (BvFaceDevBtn *b : {m_DetailPage, m_EditPage}) {
        b->setMinimumWidth(50);
        b->setCloseVisible(false);
        tabs->addWidget(b);
    }
    tabs->addStretch();
    outer->addLayout(tabs);

    m_StackDetailAndEdit = new QStackedWidget(this);
    m_StackDetailAndEdit->setObjectName(QStringLiteral("m_StackDetailAndEdit"));
    // Page 0: details, the matched layout or the stranger's.
    auto *detailPage = new QWidget(m_StackDetailAndEdit);
    auto *dl = new QVBoxLayout(detailPage);
    m_StackMatchedAndSnaped = new QStackedWidget(detailPage);
    m_StackMatchedAndSnaped->setObjectName(QStringLiteral("m_StackMatchedAndSnaped"));
    dl->addWidget(m_StackMatchedAndSnaped);

    auto *matched = new QWidget(m_StackMatchedAndSnaped);
    auto *ml = new QHBoxLayout(matched);
    auto *snapPane = new QVBoxLayout;
    snapPane->addWidget(new QLabel(LoadStringFromID(1355), matched));
    auto *snapRow = new QHBoxLayout;
    m_PicSnaped = new BvFacePicWidget(matched);
    m_PicSnaped->setMaximumSize(154, 150);
    m_PicSnaped->setMinimumSize(100, 100);
    snapRow->addWidget(m_PicSnaped);
    auto *snapGrid = new QGridLayout;
    const std::pair<int, const char *> snapRows[] = {{808, "m_pLineChannel"}, {267, "m_pLineStartTime"},
                                                     {77, "m_pLineEndTime"},  {1358, "m_pLineFaceId"},
                                                     {1356, "m_pLineScore"},  {1030, "m_pLineAlarm"}};
    int r = 0;
    for (const auto &row : snapRows) {
        snapGrid->addWidget(new QLabel(LoadStringFromID(row.first), matched), r, 0);
        snapGrid->addWidget(line(matched, row.second, true), r++, 1);
    }
    snapGrid->setColumnStretch(0, 1);
    snapGrid->setColumnStretch(1, 2);
    snapRow->addLayout(snapGrid, 1);
    snapPane->addLayout(snapRow);
    snapPane->addStretch();
    m_PicSnapedBody = new BvFacePicWidget(matched);
    m_PicSnapedBody->setMaximumSize(380, 260);
    m_PicSnapedBody->setMinimumSize(190, 130);
    snapPane->addWidget(m_PicSnapedBody);
    ml->addLayout(snapPane, 1);
    auto *matchPane = new QVBoxLayout;
    matchPane->addWidget(new QLabel(LoadStringFromID(1357), matched));
    auto *matchRow = new QHBoxLayout;
    m_PicMatched = new BvFacePicWidget(matched);
    m_PicMatched->setMaximumSize(154, 150);
    m_PicMatched->setMinimumSize(100, 100);
    matchRow->addWidget(m_PicMatched);
    // Beside the picture the person's short fields; below both the long ones.
    auto *matchGrid = new QGridLayout;
    matchGrid->setColumnStretch(0, 1);
    matchGrid->setColumnStretch(1, 3);
    r = 0;
    for (const auto &row : std::initializer_list<std::pair<int, const char *>>{
             {1034, "m_pLineGroup"}, {761, "m_pLineName"}, {1036, "m_pLineAge"},
             {1035, "m_pLineSex"}, {1037, "m_pLineCountry"}, {1038, "m_pLineNationality"}}) {
        matchGrid->addWidget(new QLabel(LoadStringFromID(row.first), matched), r, 0);
        matchGrid->addWidget(line(matched, row.second, true), r++, 1);
    }
    matchRow->addLayout(matchGrid, 1);
    matchPane->addLayout(matchRow);
    auto *longGrid = new QGridLayout;
    longGrid->setVerticalSpacing(12);
    longGrid->setColumnStretch(0, 1);
    longGrid->setColumnStretch(1, 4);
    r = 0;
    for (const DetailPersonField &f : kDetailPersonFields) {
        if (qstrcmp(f.member, "Name") == 0 || qstrcmp(f.member, "Country") == 0 || qstrcmp(f.member, "Nation") == 0)
            continue;
        longGrid->addWidget(new QLabel(LoadStringFromID(f.label), matched), r, 0);
        longGrid->addWidget(line(matched, f.detail, true), r++, 1);
    }
    matchPane->addLayout(longGrid);
    matchPane->addStretch();
    matchPane->addWidget(new QLabel(LoadStringFromID(1359), matched));
    m_AddPic = new bvPicSelwidget(matched);
    m_AddPic->setObjectName(QStringLiteral("m_AddPic"));
    m_AddPic->setMaximumHeight(200);
    matchPane->addWidget(m_AddPic);
    ml->addLayout(matchPane, 1);
    m_StackMatchedAndSnaped->addWidget(matched);

    auto *stranger = new QWidget(m_StackMatchedAndSnaped);
    auto *sl = new QVBoxLayout(stranger);
    sl->addWidget(new QLabel(LoadStringFromID(1355), stranger));
    auto *strRow = new QHBoxLayout;
    m_PicSnapedStrangerPage = new BvFacePicWidget(stranger);
    m_PicSnapedStrangerPage->setFixedSize(154, 150);
    strRow->addWidget(m_PicSnapedStrangerPage);
    auto *strGrid = new QGridLayout;
    r = 0;
    for (const auto &row : std::initializer_list<std::pair<int, const char *>>{{808, "m_pLineChannelSnaped"},
                                                                               {267, "m_pLineStartTimeSnaped"},
                                                                               {77, "m_pLineEndTimeSnaped"},
                                                                               {1356, "m_pLineScoreSnaped"}}) {
        strGrid->addWidget(new QLabel(LoadStringFromID(row.first), stranger), r, 0);
        strGrid->addWidget(line(stranger, row.second, true), r++, 1);
    }
    strRow->addLayout(strGrid, 1);
    sl->addLayout(strRow);
    sl->addStretch();
    m_PicSnapedBodyStrangerPage = new BvFacePicWidget(stranger);
    m_PicSnapedBodyStrangerPage->setMaximumSize(380, 260);
    m_PicSnapedBodyStrangerPage->setMinimumSize(190, 130);
    sl->addWidget(m_PicSnapedBodyStrangerPage);
    m_pBtnModifyStrangerPage = new QPushButton(LoadStringFromID(815), stranger);
    m_pBtnModifyStrangerPage->setObjectName(QStringLiteral("m_pBtnModifyStrangerPage"));
    m_pBtnModifyStrangerPage->setMinimumSize(100, 35);
    sl->addWidget(m_pBtnModifyStrangerPage, 0, Qt::AlignRight);
    m_StackMatchedAndSnaped->addWidget(stranger);
    m_StackDetailAndEdit->addWidget(detailPage);

    // Page 1: the person's form.
    auto *edit = new QWidget(m_StackDetailAndEdit);
    auto *el = new QVBoxLayout(edit);
    // Two columns of fields, the long ones across, the head picture in the last column.
    auto *eg = new QGridLayout;
    struct EditCell
    {
        int label;
        const char *field;
        int row, labelCol, labelSpan, fieldCol, fieldSpan;
    };
    const EditCell cells[] = {
        {761, "m_pLineNameEditPage", 0, 0, 1, 1, 1},
        {1036, "m_pLineAgeEditPage", 1, 0, 1, 1, 1},
        {1037, "m_pLineCountryEditPage", 1, 2, 1, 4, 1},
        {1038, "m_pLineNationalityEditPage", 2, 0, 1, 1, 1},
        {1039, "m_pLineNativePlaceEditPage", 2, 2, 2, 4, 1},
        {1041, "m_pLineIdCodeEditPage", 3, 0, 1, 1, 4},
        {1042, "m_pLineOccupationEditPage", 4, 0, 1, 1, 4},
        {1040, "m_pLinePhoneNumEditPage", 5, 0, 1, 1, 1},
        {907, "m_pLineEmailEditPage", 5, 2, 1, 3, 2},
        {1346, "m_pLineResidenceEditPage", 6, 0, 1, 1, 5},
        {1044, "m_pLineRemarkEditPage", 7, 0, 1, 1, 5},
    };
    for (const EditCell &c : cells) {
        eg->addWidget(new QLabel(LoadStringFromID(c.label), edit), c.row, c.labelCol, 1, c.labelSpan);
        eg->addWidget(line(edit, c.field, false), c.row, c.fieldCol, 1, c.fieldSpan);
    }
    eg->addWidget(new QLabel(LoadStringFromID(1035), edit), 0, 2);
    m_pComboSexEditPage = new QComboBox(edit);
    m_pComboSexEditPage->setObjectName(QStringLiteral("m_pComboSexEditPage"));
    m_pComboSexEditPage->addItem(LoadStringFromID(1017));
    m_pComboSexEditPage->addItem(LoadStringFromID(1018));
    m_pComboSexEditPage->setMinimumHeight(35);
    eg->addWidget(m_pComboSexEditPage, 0, 4);
    auto *head = new QVBoxLayout;
    m_PicWidEditPage = new BvFacePicWidget(edit);
    m_PicWidEditPage->setFixedSize(150, 154);
    head->addWidget(m_PicWidEditPage);
    m_pBtnChangeHead = new QPushButton(LoadStringFromID(140), edit);
    m_pBtnChangeHead->setObjectName(QStringLiteral("m_pBtnChangeHead"));
    m_pBtnChangeHead->setMinimumSize(100, 25);
    head->addWidget(m_pBtnChangeHead);
    head->addStretch();
    eg->addLayout(head, 0, 5, 6, 1);
    el->addLayout(eg);
    el->addWidget(new QLabel(LoadStringFromID(1359), edit));
    m_pAddPicEditPage = new bvPicSelwidget(edit);
    m_pAddPicEditPage->setObjectName(QStringLiteral("m_pAddPicEditPage"));
    m_pAddPicEditPage->setFixedHeight(200);
    el->addWidget(m_pAddPicEditPage);
    m_pBtnSaveEditPage = new QPushButton(LoadStringFromID(224), edit);
    m_pBtnSaveEditPage->setObjectName(QStringLiteral("m_pBtnSaveEditPage"));
    m_pBtnSaveEditPage->setMinimumSize(100, 25);
    el->addWidget(m_pBtnSaveEditPage, 0, Qt::AlignRight);
    el->addStretch();
    m_StackDetailAndEdit->addWidget(edit);
    outer->addWidget(m_StackDetailAndEdit);
}

void BvRepeatVisitorsDetailInfomation::init()
{
    setFixedSize(900, 750);
    m_pWaitTimer = new QTimer(this);
    m_pWaitTimer->setSingleShot(true);
    if (auto *age = findChild<QLineEdit *>(QStringLiteral("m_pLineAgeEditPage")))
        age->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^([0-1][0-9][0-9])|([2][0-4][0-9])|([2][5][0-5])|([0-9][0-9])$")), age));
    m_StackDetailAndEdit->setCurrentIndex(0);
    m_DetailPage->setSelectedEx(true, false);
    m_EditPage->setSelectedEx(false, false);
    m_StackMatchedAndSnaped->setCurrentIndex(0);
}

void BvRepeatVisitorsDetailInfomation::CreateConnect()
{
    connect(m_pWaitTimer, &QTimer::timeout, this, &BvRepeatVisitorsDetailInfomation::stopWaitForDialg);
    connect(m_DetailPage, &BvFaceDevBtn::btnClicked, this, &BvRepeatVisitorsDetailInfomation::OnDetailPageClick);
    connect(m_EditPage, &BvFaceDevBtn::btnClicked, this, &BvRepeatVisitorsDetailInfomation::OnEditPageClick);
    connect(m_pBtnModifyStrangerPage, &QPushButton::clicked, this,
            &BvRepeatVisitorsDetailInfomation::OnBtnModifyStrangerClick);
    connect(m_pBtnSaveEditPage, &QPushButton::clicked, this, &BvRepeatVisitorsDetailInfomation::OnBtnSaveClick);
    connect(m_pBtnChangeHead, &QPushButton::clicked, this, &BvRepeatVisitorsDetailInfomation::OnBtnChangeHeadClick);
    connect(m_pAddPicEditPage, &bvPicSelwidget::AddPicFinish, this, &BvRepeatVisitorsDetailInfomation::OnAddPinFinish);
    connect(m_pAddPicEditPage, &bvPicSelwidget::DelPicFinish, this, &BvRepeatVisitorsDetailInfomation::OnDelPicFinish);
}

void BvRepeatVisitorsDetailInfomation::updateInfo(BvRepeatVisitorsObj *visitor, DeviceIteminfo *device, bool matched)
{
    if (!visitor || !device)
        return;
    setFixedSize(900, 750);
    if (FaceOperateObj *old = FaceOperateObj::ofDevice(m_pDevice))
        disconnect(old, nullptr, this, nullptr);
    m_pDevice = device;
    m_pVisitor = visitor;
    if (FaceOperateObj *client = FaceOperateObj::ofDevice(device)) {
        connect(client, &FaceOperateObj::Req_Failed, this, &BvRepeatVisitorsDetailInfomation::On_Req_Failed_Slot);
        connect(client, &FaceOperateObj::RepeatVisitor_rsp, this, &BvRepeatVisitorsDetailInfomation::RepeatVisitor_rspSlot);
    }
    m_MatchedFace = visitor->m_matchedFaceInfo;
    m_SnapedFace = visitor->m_snapFaceInfo;
    m_StackMatchedAndSnaped->setCurrentIndex(matched ? 0 : 1);
    setSnapedFaceInfo(m_SnapedFace);
    if (matched) {
        setMatchedFaceInfo(m_MatchedFace);
        getExtraFaces();
    } else {
        m_EditPage->hide();
        setFixedSize(440, 750);
    }
}

void BvRepeatVisitorsDetailInfomation::setSnapedFaceInfo(const QJsonObject &snap)
{
    const int chn = snap.value(QLatin1String("Chn")).toInt();
    QString channel = QStringLiteral("CH%1").arg(chn + 1);
    if (bvChannelData *ch = bvTreeServices::ownChannel(m_pDevice, chn))
        if (!ch->itemName().isEmpty())
            channel = ch->itemName();
    for (const char *n : {"m_pLineChannel", "m_pLineChannelSnaped"})
        setFieldText(n, channel);
    for (const char *n : {"m_pLineStartTime", "m_pLineStartTimeSnaped"})
        setFieldText(n, detailUtcText(snap.value(QLatin1String("StartTime"))));
    for (const char *n : {"m_pLineEndTime", "m_pLineEndTimeSnaped"})
        setFieldText(n, detailUtcText(snap.value(QLatin1String("EndTime"))));
    for (const char *n : {"m_pLineScore", "m_pLineScoreSnaped"})
        setFieldText(n, detailNumberText(snap, "Score"));
    setFieldText("m_pLineFaceId", m_pVisitor && snap.contains(QLatin1String("SnapId"))
                                      ? QString::number(m_pVisitor->m_nSnapId)
                                      : QString());
    setFieldText("m_pLineAlarm", QLatin1String(m_pVisitor && m_pVisitor->m_nAllowDeny == 0 ? "Allow" : "Deny"));
    const QByteArray face = detailPictureOf(snap, "FaceImage");
    const QByteArray scene = detailPictureOf(snap, "Background");
    m_PicSnaped->setPicture(face);
    m_PicSnapedStrangerPage->setPicture(face);
    m_PicSnapedBody->setPicture(scene);
    m_PicSnapedBodyStrangerPage->setPicture(scene);
}

void BvRepeatVisitorsDetailInfomation::setMatchedFaceInfo(const QJsonObject &face)
{
    QString group;
    const qint64 gid = face.value(QLatin1String("GrpId")).toVariant().toLongLong();
    if (m_pDevice && m_pDevice->m_faceGroupMap.contains(gid))
        group = m_pDevice->m_faceGroupMap.value(gid).value(QLatin1String("Name")).toString();
    setFieldText("m_pLineGroup", group);
    for (const DetailPersonField &f : kDetailPersonFields) {
        const QString text = face.value(QLatin1String(f.member)).toString();
        setFieldText(f.detail, text);
        setFieldText(f.edit, text);
    }
    const QString age = detailNumberText(face, "Age");
    setFieldText("m_pLineAge", age);
    setFieldText("m_pLineAgeEditPage", age);
    const int sex = face.value(QLatin1String("Sex")).toInt(-1);
    if (sex == 0 || sex == 1) {
        setFieldText("m_pLineSex", LoadStringFromID(sex == 0 ? 1017 : 1018));
        m_pComboSexEditPage->setCurrentIndex(sex);
    }
    const QByteArray picture = detailPictureOf(face, "Image1");
    m_PicMatched->setPicture(picture);
    m_PicWidEditPage->setPicture(picture);
}

bool BvRepeatVisitorsDetailInfomation::send(const QString &path, const char *msgType, const char *msgId,
                                            const QJsonObject &fields)
{
    if (!m_pDevice || !FaceOperateObj::ofDevice(m_pDevice))
        return false;
    QJsonObject data = fields;
    data.insert(QStringLiteral("MsgId"), QLatin1String(msgId));
    return FaceOperateObj::sendRequest(m_pDevice, path, QJsonObject{{"msgType", QLatin1String(msgType)}, {"data", data}},
                                       kRequestIndex);
}

void BvRepeatVisitorsDetailInfomation::getExtraFaces()
{
    if (!m_pVisitor)
        return;
    send(QStringLiteral("/API/AI/ExtraFaces/Get"), "AI_getExtraFaces", "RepeatDetail_GetExtraFaces_VMS",
         {{"FaceId", m_pVisitor->m_nMatchedFaceId}, {"WithImage", 1}, {"WithFeature", 0}});
}

void BvRepeatVisitorsDetailInfomation::redrawStrips()
{
    m_AddPic->RepeatAddPicWidget(m_ExtraFaces, bvPicSelwidget::ViewOnly, m_pDevice);
    // The edit strip adds pictures to the visitor's library person: it needs that person's id.
    QJsonObject person = m_MatchedFace;
    if (m_pVisitor)
        person.insert(QStringLiteral("Id"), m_pVisitor->m_nMatchedFaceId);
    m_pAddPicEditPage->FaceConfigAddEtrFace(m_ExtraFaces, m_pDevice, person);
}

void BvRepeatVisitorsDetailInfomation::parseRepeatDetailObj_GetExtraFaces(const QJsonObject &data)
{
    // Only what the array holds can be taken, whatever "Count" says.
    const QJsonArray faces = data.value(QLatin1String("ExtFaceInfo")).toArray();
    const int count = qMin(faces.size(), qMax(0, data.value(QLatin1String("Count")).toInt()));
    m_ExtraFaces.clear();
    for (int i = 0; i < count; ++i)
        m_ExtraFaces << faces.at(i).toObject();
    redrawStrips();
}

void BvRepeatVisitorsDetailInfomation::OnAddPinFinish()
{
    m_ExtraFaces << m_pAddPicEditPage->m_AddPicList;
    redrawStrips();
    m_pAddPicEditPage->m_AddPicList.clear();
    getExtraFaces();
}

void BvRepeatVisitorsDetailInfomation::OnDelPicFinish()
{
    m_ExtraFaces.removeOne(m_pAddPicEditPage->m_DelPicObj);
    redrawStrips();
    m_pAddPicEditPage->stopWaitForDialg();
}

void BvRepeatVisitorsDetailInfomation::RepeatVisitor_rspSlot(QJsonObject obj)
{
    const QJsonObject data = obj.value(QLatin1String("data")).toObject();
    const QString id = data.value(QLatin1String("MsgId")).toString();
    if (id == QLatin1String("RepeatDetail_GetExtraFaces_VMS"))
        parseRepeatDetailObj_GetExtraFaces(data);
    else if (id == QLatin1String("RepeatDetail_ModifyFaces_VMS"))
        parseRepeatDetailObj_ModifyFaces(data);
    else if (id == QLatin1String("RepeatDetail_AddFaces_VMS"))
        parseRepeatDetailObj_AddFaces(data);
}

int BvRepeatVisitorsDetailInfomation::formHeight(int wanted) const
{
    // Under the theme's padded fields the person form's fourteen rows need more than the
    // form's own height: squeezed below their minimum they could not be read.
    // Only the edit page counts: the stack would also ask for the taller detail page, and the
    // form would stand in a large empty area.
    QWidget *edit = m_StackDetailAndEdit->widget(1);
    if (!layout() || !edit || !edit->layout())
        return wanted;
    const QMargins m = layout()->contentsMargins();
    const int tabs = m_DetailPage->minimumSizeHint().height();
    return qMax(wanted, m.top() + m.bottom() + tabs + layout()->spacing() + edit->layout()->minimumSize().height());
}

void BvRepeatVisitorsDetailInfomation::OnDetailPageClick()
{
    if (m_bMatched)
        setFixedSize(900, 750);
    m_StackDetailAndEdit->setCurrentIndex(0);
    m_DetailPage->setSelectedEx(true, false);
    m_EditPage->setSelectedEx(false, false);
}

void BvRepeatVisitorsDetailInfomation::OnEditPageClick()
{
    if (m_bMatched)
        setFixedSize(800, formHeight(600));
    m_StackDetailAndEdit->setCurrentIndex(1);
    m_EditPage->setSelectedEx(true, false);
    m_DetailPage->setSelectedEx(false, false);
}

QJsonObject BvRepeatVisitorsDetailInfomation::editedFace() const
{
    QJsonObject f;
    for (const DetailPersonField &p : kDetailPersonFields)
        f.insert(QLatin1String(p.member), fieldText(p.edit));
    f.insert(QStringLiteral("Age"), fieldText("m_pLineAgeEditPage").toInt());
    f.insert(QStringLiteral("Sex"), m_pComboSexEditPage->currentIndex());
    return f;
}

int BvRepeatVisitorsDetailInfomation::firstResult(const QJsonObject &data)
{
    const QJsonArray r = data.value(QLatin1String("Result")).toArray();
    return r.isEmpty() ? 0 : r.first().toInt(1);
}

void BvRepeatVisitorsDetailInfomation::OnBtnSaveClick()
{
    if (m_bBusy)
        return;
    if (m_nSaveMode == 1) {
        OnAddFaceReq();
        return;
    }
    QJsonObject face = editedFace();
    for (const char *k : {"GrpId", "Chn", "Id", "Image1", "Feature", "FtVersion"})
        face.insert(QLatin1String(k), m_MatchedFace.contains(QLatin1String(k)) ? m_MatchedFace.value(QLatin1String(k))
                                                                              : QJsonValue());
    m_MatchedFace = face;
    if (send(QStringLiteral("/API/AI/Faces/Modify"), "AI_modifyFaces", "RepeatDetail_ModifyFaces_VMS",
             {{"FaceInfo", QJsonArray{face}}}))
        startWaitForDialg();
}

void BvRepeatVisitorsDetailInfomation::parseRepeatDetailObj_ModifyFaces(const QJsonObject &data)
{
    if (firstResult(data) == 0) {
        PlaybackEnv::toast(1281);
        if (m_pVisitor)
            m_pVisitor->m_matchedFaceInfo = m_MatchedFace;
        setSnapedFaceInfo(m_SnapedFace);
        setMatchedFaceInfo(m_MatchedFace);
    } else {
        PlaybackEnv::toast(1020);
    }
    stopWaitForDialg();
}

void BvRepeatVisitorsDetailInfomation::OnBtnModifyStrangerClick()
{
    auto *content = new BvRepeatVisitorsAddGroupDialog(m_pDevice, this);
    if (groupDialogRunner()(content) == 1 && content->result == 1)
        m_nGroupId = content->chosenGroupId;
    delete content;
    if (m_nGroupId == -1)
        return;
    m_PicWidEditPage->setPicture(detailPictureOf(m_SnapedFace, "FaceImage"));
    setFixedSize(800, formHeight(550));
    m_StackDetailAndEdit->setCurrentIndex(1);
    m_EditPage->setSelectedEx(true, false);
    m_DetailPage->setSelectedEx(false, false);
    m_pBtnChangeHead->setEnabled(false);
    m_pAddPicEditPage->setBtn(true);
    m_DetailPage->hide();
    m_EditPage->hide();
    m_nSaveMode = 1;
}

void BvRepeatVisitorsDetailInfomation::OnAddFaceReq()
{
    QJsonObject face = editedFace();
    face.insert(QStringLiteral("GrpId"), m_nGroupId);
    face.insert(QStringLiteral("Image1"), m_SnapedFace.value(QLatin1String("FaceImage")));
    m_MatchedFace = face;
    // The device the visitor was found on, by its own client: never another of the same name.
    if (send(QStringLiteral("/API/AI/Faces/Add"), "AI_addFaces", "RepeatDetail_AddFaces_VMS",
             {{"FaceInfo", QJsonArray{face}}}))
        startWaitForDialg();
}

void BvRepeatVisitorsDetailInfomation::parseRepeatDetailObj_AddFaces(const QJsonObject &data)
{
    if (firstResult(data) == 0) {
        PlaybackEnv::toast(1282);
        m_nSaveMode = -1;
        const qint32 id = qint32(data.value(QLatin1String("Id")).toArray().first().toVariant().toLongLong());
        m_MatchedFace.insert(QStringLiteral("Id"), id);
        setSnapedFaceInfo(m_SnapedFace);
        setMatchedFaceInfo(m_MatchedFace);
        if (m_pVisitor) {
            m_pVisitor->m_nMatchedFaceId = id;
            m_pVisitor->m_bStranger = false;
            m_pVisitor->setMatchedFace(m_MatchedFace, m_pDevice ? m_pDevice->m_faceGroupMap : QMap<qint64, QJsonObject>());
            m_pVisitor->m_snapFaceInfo = m_SnapedFace;
        }
        stopWaitForDialg();
        emit SaveFinshed(m_pVisitor);
        return;
    }
    PlaybackEnv::toast(1283);
    stopWaitForDialg();
}

void BvRepeatVisitorsDetailInfomation::startWaitForDialg()
{
    if (m_bBusy)
        return;
    m_bBusy = true;
    m_pBtnSaveEditPage->setEnabled(false);
    m_pWaitDlg = WaitingDialog::showModeless(nullptr);
    m_pWaitTimer->start(kWaitMs);
}

void BvRepeatVisitorsDetailInfomation::stopWaitForDialg()
{
    if (!m_bBusy)
        return;
    m_pWaitTimer->stop();
    WaitingDialog::end(m_pWaitDlg);
    m_pWaitDlg = nullptr;
    m_bBusy = false;
    m_pBtnSaveEditPage->setEnabled(true);
}

void BvRepeatVisitorsDetailInfomation::On_Req_Failed_Slot() { stopWaitForDialg(); }

void BvRepeatVisitorsDetailInfomation::closeDialogSlot()
{
    emit doneRequest(1, nullptr);
    stopWaitForDialg();
}

void BvRepeatVisitorsDetailInfomation::OnBtnChangeHeadClick()
{
    QList<QJsonObject> chosen;
    const int option = headSourceSeam()();
    if (option == AddOptionDialog::LocalFile)
        selPicByLocal(chosen);
    else if (option != AddOptionDialog::DeviceCapture || !selPicByDevCapture(chosen))
        return;
    if (chosen.size() != 1)
        return;
    m_MatchedFace.insert(QStringLiteral("Image1"), chosen.first().value(QLatin1String("Image1")));
    if (m_pVisitor)
        m_pVisitor->m_matchedFaceInfo = m_MatchedFace;
    m_PicWidEditPage->setPicture(detailPictureOf(m_MatchedFace, "Image1"));
}

void BvRepeatVisitorsDetailInfomation::selPicByLocal(QList<QJsonObject> &out)
{
    const QStringList files = localFilesSeam()();
    if (files.size() != 1) {
        PlaybackEnv::toast(1280);
        return;
    }
    // Only a picture the face widgets can show goes to the device, and not a file of any size.
    QFile f(files.first());
    QImageReader reader(files.first());
    const QSize size = reader.size();
    if (f.size() > kMaxPictureFile || !reader.canRead() || size.width() > BvFacePicWidget::kMaxSide
        || size.height() > BvFacePicWidget::kMaxSide || !f.open(QIODevice::ReadOnly)) {
        PlaybackEnv::toast(1280);
        return;
    }
    out << QJsonObject{{"Image1", QString::fromLatin1(f.readAll().toBase64())}};
}

bool BvRepeatVisitorsDetailInfomation::selPicByDevCapture(QList<QJsonObject> &out)
{
    if (!m_pDevice)
        return false;
    FaceOperateObj::s_EngineType = 1;
    auto *picker = new BvRepeatSelSnapedFacePicDialog(m_pDevice, nullptr);
    picker->m_nSelMode = 1;
    picker->setPic(m_MatchedFace);
    picker->hideChk(false);
    const int result = pickerRunner()(picker);
    QList<QJsonObject> chosen;
    picker->getSelPic(chosen);
    delete picker;
    FaceOperateObj::s_EngineType = 0;
    if (result != 1)
        return true;
    if (chosen.size() != 1) {
        PlaybackEnv::toast(1280);
        return false;
    }
    const QJsonObject &c = chosen.first();
    const bool registered = c.contains(QLatin1String("bFaceImage")) && !c.value(QLatin1String("bFaceImage")).toBool();
    out << QJsonObject{{"Image1", c.value(QLatin1String(registered ? "Image1" : "FaceImage"))}};
    return true;
}
