#include "faceconfig/bvChangeGroupFace.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "face/FaceOperateObj.h"
#include "faceconfig/BvSelectFaceGroupDialog.h"
#include "faceconfig/bvFaceConfigWidget.h"
#include "faceconfig/FaceConfigEnv.h"
#include "face/FaceRecords.h"
#include "faceui/BvApplyToDeviceDelegate.h"
#include "faceui/BvFaceConfigAddFaceDialog.h"
#include "faceui/BvFaceConfigDeviceDialog.h"
#include "faceui/BvFaceConfigModels.h"
#include "faceui/BvPersonGrid.h"
#include "faceui/bvPicSelwidget.h"
#include "faceui/FaceLibraryRules.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLoggingCategory>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

Q_LOGGING_CATEGORY(lcFaceConfig, "bv.faceconfig", QtWarningMsg)

namespace {

const char kAdding[] = "Adding face";
const char kEditing[] = "Editing face";
// As in the person dialog: a checked device that is offline or has no face client cannot be
// reached; it does announce face operations, or it would not be listed.
constexpr int kUnreachableText = 13381;
const char kAddFailed[] = "Failed to add";
const char kEditFailed[] = "Failed to Edit";
const char kSaveMsgId[] = "FaceConfigImage_modifyFaces_VMS";
const char kGroupMsgId[] = "FaceConfigImage_addGroup_VMS";
const char kExtraMsgId[] = "FaceConfigImage_getExtraFaces_VMS";

QLineEdit *field(QWidget *parent) { return new bvBaseLineEdit(parent); }

}  // namespace

bvChangeGroupFace::bvChangeGroupFace(QWidget *parent, DeviceIteminfo *device) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("bvChangeGroupFace"));
    resize(1238, 1020);
    m_devId = device ? quint64(device->ID) : 0;
    m_wait = new FaceWait(kWaitMs, this);
    // A device that took a save's request but never answers it (a channel the device did not
    // open, a device gone silent) fails once the request's time is over, so that the save ends
    // and says so. The HTTP road's own time-out speaks first.
    m_saveGuard = new QTimer(this);
    m_saveGuard->setSingleShot(true);
    m_saveGuard->setInterval(FaceOperateObj::kRequestTimeoutSec * 1000 + 1000);
    connect(m_saveGuard, &QTimer::timeout, this, [this] {
        for (quint64 id : m_saving.keys())
            if (m_saving.contains(id))
                finishDeviceSave(id, false);
    });
    m_pApplyModel = new BvApplyToDeviceModel(this);
    m_pApplyModel->currentDeviceId = m_devId;
    buildForm();
    if (device) {
        if (device->m_faceGroupMap.isEmpty())
            FaceConfigEnv::toast(1314);
        m_replies = connect(device, &DeviceIteminfo::sendHttpObjSigChangeGroup, this, &bvChangeGroupFace::recHttpResp);
        if (FaceOperateObj *client = FaceOperateObj::ofDevice(device))
            connect(client, &FaceOperateObj::FaceConfigImage, this, &bvChangeGroupFace::FaceConfigAddFaceDialogSlot,
                    Qt::UniqueConnection);
    }
    fillGroupBox();
    initDataByObj(QJsonObject());
    m_pApplyModel->init(FaceConfigEnv::devices());
}

bvChangeGroupFace::~bvChangeGroupFace()
{
    // The page chain ends here: no answer reaches a half-destroyed editor, no wait outlives it.
    disconnect(m_replies);
    m_wait->close();
}

DeviceIteminfo *bvChangeGroupFace::device() const { return m_devId ? FaceConfigEnv::deviceById(m_devId) : nullptr; }

bool bvChangeGroupFace::waiting() const { return m_wait->isOpen(); }

void bvChangeGroupFace::buildForm()
{
    auto *grid = new QGridLayout(this);
    // Left: tools, tiles, pager.
    auto *left = new QVBoxLayout;
    auto *tools = new QHBoxLayout;
    m_pBtnAdd = new QPushButton(LoadStringFromID(767), this);
    m_pBtnAdd->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnAdd->hide();
    tools->addWidget(m_pBtnAdd);
    tools->addStretch();
    m_pChkAll = new QCheckBox(LoadStringFromID(1468), this);
    m_pChkAll->setCheckState(Qt::Unchecked);
    m_pBtnRefresh = new QPushButton(LoadStringFromID(1342), this);
    m_pBtnDelete = new QPushButton(LoadStringFromID(54), this);
    tools->addWidget(m_pChkAll);
    for (QPushButton *b : {m_pBtnRefresh, m_pBtnDelete}) {
        b->setObjectName(QStringLiteral("tablebtn"));
        tools->addWidget(b);
    }
    left->addLayout(tools);
    auto *scroll = new QScrollArea(this);
    scroll->setMinimumSize(790, 760);
    scroll->setWidgetResizable(true);
    picwidget = new BvPersonGrid(scroll);
    picwidget->setLeastHeight(750);
    scroll->setWidget(picwidget);
    left->addWidget(scroll, 1);
    auto *pager = new QHBoxLayout;
    pager->addStretch();
    QToolButton **btns[] = {&m_pBtnFirst, &m_pBtnPrev, &m_pBtnNext, &m_pBtnLast};
    const char *pictures[] = {"faceID/first", "faceID/prev", "faceID/next", "faceID/last"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new SSToolButton(this);
        b->setFixedSize(16, 16);
        b->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(pictures[i]), true, QStringLiteral("svg")), 3, 16, 6, 0);
        connect(b, &QToolButton::clicked, this, [this, i] { OnPageBtnClick(i); });
        *btns[i] = b;
    }
    m_pEditPage = new bvBaseLineEdit(this);
    m_pEditPage->setText(QStringLiteral("1"));
    // The field only shows the page: a typed number would lead nowhere.
    m_pEditPage->setReadOnly(true);
    m_pEditPage->setFixedWidth(100);
    m_pLabPage = new QLabel(QStringLiteral("/1"), this);
    for (QWidget *w : {static_cast<QWidget *>(m_pBtnFirst), static_cast<QWidget *>(m_pBtnPrev),
                       static_cast<QWidget *>(m_pEditPage), static_cast<QWidget *>(m_pLabPage),
                       static_cast<QWidget *>(m_pBtnNext), static_cast<QWidget *>(m_pBtnLast)})
        pager->addWidget(w);
    left->addLayout(pager);
    grid->addLayout(left, 0, 0);

    // Right: the person form.
    auto *right = new QWidget(this);
    right->setMinimumWidth(460);
    auto *rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    m_labInformation = new QLabel(right);
    rv->addWidget(m_labInformation);
    auto *groupRow = new QHBoxLayout;
    m_pLabGroup = new QLabel(LoadStringFromID(1031) + QLatin1Char(' ') + LoadStringFromID(1034), right);
    m_pComGroup = new BvXPComboBox(right);
    m_pComGroup->setMinimumSize(150, 35);
    groupRow->addWidget(m_pLabGroup);
    groupRow->addWidget(m_pComGroup, 1);
    rv->addLayout(groupRow);
    auto *top = new QHBoxLayout;
    auto *form = new QFormLayout;
    m_pLineName = field(right);
    m_pComboSexEditPage = new BvXPComboBox(right);
    m_pComboSexEditPage->addItem(LoadStringFromID(1017), 0);
    m_pComboSexEditPage->addItem(LoadStringFromID(1018), 1);
    m_pLineAge = field(right);
    m_pLineAge->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^([0-1][0-9][0-9])|([2][0-4][0-9])|([2][5][0-5])|([0-9][0-9])$")), m_pLineAge));
    m_pLineCountry = field(right);
    m_pLineNation = field(right);
    m_pLineNative = field(right);
    form->addRow(LoadStringFromID(761), m_pLineName);
    form->addRow(LoadStringFromID(1035), m_pComboSexEditPage);
    form->addRow(LoadStringFromID(1036), m_pLineAge);
    form->addRow(LoadStringFromID(1037), m_pLineCountry);
    form->addRow(LoadStringFromID(1038), m_pLineNation);
    form->addRow(LoadStringFromID(1039), m_pLineNative);
    top->addLayout(form, 1);
    // The picture beside the six rows; a click on it offers where a new one comes from.
    m_PicWidEditPage = new bvFaceConfigWidget(right);
    // The tile's own proportions (134 x 173): the picture is stretched over it.
    m_PicWidEditPage->setFixedSize(160, 207);
    top->addWidget(m_PicWidEditPage, 0, Qt::AlignTop);
    rv->addLayout(top);
    auto *form2 = new QFormLayout;
    form2->setVerticalSpacing(5);
    m_pLineIDcode = field(right);
    m_pLineOccupation = field(right);
    m_pLinePhone = field(right);
    m_pLineEmail = field(right);
    m_pLineResidence = field(right);
    form2->addRow(LoadStringFromID(1041), m_pLineIDcode);
    form2->addRow(LoadStringFromID(1042), m_pLineOccupation);
    form2->addRow(LoadStringFromID(1040), m_pLinePhone);
    form2->addRow(LoadStringFromID(907), m_pLineEmail);
    form2->addRow(LoadStringFromID(1346), m_pLineResidence);
    rv->addLayout(form2);
    rv->addWidget(new QLabel(LoadStringFromID(1044), right));
    m_pTextRemark = new QTextEdit(right);
    m_pTextRemark->setMaximumHeight(70);
    m_pTextRemark->setAcceptRichText(false);
    rv->addWidget(m_pTextRemark);
    m_pLabAddFace = new QLabel(LoadStringFromID(1046), right);
    m_pAddPicEditPage = new bvPicSelwidget(right);
    m_pAddPicEditPage->setObjectName(QStringLiteral("m_pAddPicEditPage"));
    m_pAddPicEditPage->setMinimumHeight(220);
    m_pAddPicEditPage->setBtn(true);
    connect(m_pAddPicEditPage, &bvPicSelwidget::AddPicFinish, this, &bvChangeGroupFace::OnAddPicFinish);
    connect(m_pAddPicEditPage, &bvPicSelwidget::DelPicFinish, this, &bvChangeGroupFace::OnDelPicFinish);
    rv->addWidget(m_pLabAddFace);
    rv->addWidget(m_pAddPicEditPage);
    rv->addWidget(new QLabel(LoadStringFromID(1693), right));
    m_pTableDev = new QTableView(right);
    m_pTableDev->setModel(m_pApplyModel);
    m_pTableDev->setItemDelegate(new BvApplyToDeviceDelegate(m_pTableDev));
    m_pTableDev->setFocusPolicy(Qt::NoFocus);
    m_pTableDev->horizontalHeader()->setFixedHeight(30);
    m_pTableDev->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTableDev->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTableDev->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTableDev->verticalHeader()->hide();
    m_pTableDev->horizontalHeader()->setStretchLastSection(true);
    m_pTableDev->setMinimumHeight(160);
    m_pTableDev->setWordWrap(false);
    // Narrower than 100/100/300, so that the result column fits beside them in the form; the
    // first stays wide enough for its header text to clear the header's check box.
    const int widths[] = {76, 110, 60};
    for (int c = 0; c < 3; ++c)
        m_pTableDev->setColumnWidth(c, widths[c]);
    m_pHeaderChkBox = new QCheckBox(m_pTableDev->horizontalHeader()->viewport());
    m_pHeaderChkBox->setTristate(true);
    m_pHeaderChkBox->setCheckState(Qt::Unchecked);
    m_pHeaderChkBox->setMinimumSize(20, 20);
    m_pHeaderChkBox->move(6, 6);
    rv->addWidget(m_pTableDev);
    auto *saveRow = new QHBoxLayout;
    saveRow->addStretch();
    m_pBtnSave = new QPushButton(LoadStringFromID(224), this);
    m_pBtnSave->setObjectName(QStringLiteral("tablebtn"));
    saveRow->addWidget(m_pBtnSave);
    // The person form scrolls (the extra-face strip makes it taller than many screens); Save
    // stays in sight below it.
    m_formScroll = new QScrollArea(this);
    m_formScroll->setFrameShape(QFrame::NoFrame);
    m_formScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_formScroll->setWidgetResizable(true);
    m_formScroll->setMinimumSize(480, 760);
    m_formScroll->setWidget(right);
    auto *column = new QVBoxLayout;
    column->addWidget(m_formScroll);
    column->addLayout(saveRow);
    grid->addLayout(column, 0, 1);

    connect(m_pBtnAdd, &QPushButton::clicked, this, &bvChangeGroupFace::OnAddBtnClick);
    connect(m_pBtnDelete, &QPushButton::clicked, this, &bvChangeGroupFace::OnDeleteBtnClick);
    connect(m_pBtnRefresh, &QPushButton::clicked, this, &bvChangeGroupFace::OnRefreshBtnClick);
    connect(m_pBtnSave, &QPushButton::clicked, this, &bvChangeGroupFace::OnBtnSaveClick);
    connect(m_PicWidEditPage, &bvFaceConfigWidget::getLocalPicture, this, &bvChangeGroupFace::getLocalPicSLOT);
    connect(m_PicWidEditPage, &bvFaceConfigWidget::getRemotePicture, this, &bvChangeGroupFace::getRemotePicSLOT);
    connect(picwidget, &BvPersonGrid::addPicFinish, this, &bvChangeGroupFace::stopWaitForDialg);
    connect(picwidget, &BvPersonGrid::selPicObj, this, &bvChangeGroupFace::chkPicObjSlot);
    connect(picwidget, &BvPersonGrid::showinfo, this, &bvChangeGroupFace::initDataByObj);
    connect(picwidget, &BvPersonGrid::ChangeFaceInfoSig, this, &bvChangeGroupFace::ChangeFaceInfoSlot);
    connect(picwidget, &BvPersonGrid::DeleteFaceInfoSig, this, &bvChangeGroupFace::DeleteFaceInfoSlot);
    connect(picwidget, &BvPersonGrid::MoveToFaceInfoSig, this, &bvChangeGroupFace::MoveToFaceInfoSlot);
    connect(picwidget, &BvPersonGrid::picSelReq, this, &bvChangeGroupFace::setSelAllChkBoxStatus);
    connect(m_pChkAll, &QCheckBox::clicked, this, [this](bool checked) {
        m_pChkAll->setTristate(false);
        picwidget->setAllPicChkStates(checked);
    });
    connect(this, &bvChangeGroupFace::headerViewStateChange, m_pApplyModel, &BvApplyToDeviceModel::headerViewStateToTable);
    connect(m_pHeaderChkBox, &QCheckBox::clicked, this, &bvChangeGroupFace::headerCheckBoxRsp);
    connect(m_pApplyModel, &BvApplyToDeviceModel::checkStateToHeaderView, this, &bvChangeGroupFace::tableItemChangedRsp);
}

void bvChangeGroupFace::headerCheckBoxRsp() { emit headerViewStateChange(applyHeaderClicked(m_pHeaderChkBox)); }

void bvChangeGroupFace::tableItemChangedRsp(int state) { showApplyHeaderState(m_pHeaderChkBox, state); }

void bvChangeGroupFace::setVisibleAdd(bool on)
{
    for (QWidget *w : {static_cast<QWidget *>(m_pLabGroup), static_cast<QWidget *>(m_pComGroup),
                       static_cast<QWidget *>(m_pLabAddFace), static_cast<QWidget *>(m_pAddPicEditPage)})
        w->setVisible(on);
}

QString bvChangeGroupFace::GetGroupName(DeviceIteminfo *device, qint64 id)
{
    if (!device || !device->m_faceGroupMap.contains(id))
        return QString();
    return device->m_faceGroupMap.value(id).value(QStringLiteral("Name")).toString();
}

QToolButton *bvChangeGroupFace::pagerButton(int which) const
{
    switch (which) {
    case 0: return m_pBtnFirst;
    case 1: return m_pBtnPrev;
    case 2: return m_pBtnNext;
    case 3: return m_pBtnLast;
    default: return nullptr;
    }
}

void bvChangeGroupFace::fillGroupBox()
{
    m_pComGroup->clear();
    DeviceIteminfo *dev = device();
    if (!dev)
        return;
    const QMap<qint64, QJsonObject> groups = dev->m_faceGroupMap;
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it)
        if (!FaceLibraryRules::isStranger(it.key(), it.value()))
            m_pComGroup->addItem(it.value().value(QStringLiteral("Name")).toString(), m_pComGroup->count());
}

// ---- requests and replies of the group's device

bool bvChangeGroupFace::post(const QString &path, const QJsonObject &body, int index)
{
    DeviceIteminfo *dev = device();
    if (!dev || !dev->http())
        return false;
    dev->http()->postAPI(path, body, index, FaceOperateObj::kRequestTimeoutSec, -1);
    ++m_pageRequests;
    m_wait->open();
    return true;
}

void bvChangeGroupFace::stopWaitForDialg()
{
    // The wait lasts as long as something is out: a page request or a device's save.
    if (m_pageRequests == 0 && m_saving.isEmpty())
        m_wait->close();
}

void bvChangeGroupFace::setGroupId(qint64 id)
{
    // Reading the same group again (after a change or a refresh) stays on the page shown, so
    // that the next tick lands on the person the user sees; another group starts at page 1.
    m_bKeepPage = id == m_nGroupId;
    m_nGroupId = id;
    post(QStringLiteral("/API/AI/AddedFaces/Search"), FaceConfigEnv::versioned({{"FaceInfo", QJsonArray{QJsonObject{{"GrpId", id}}}}}),
         kSearch);
}

void bvChangeGroupFace::OnRefreshBtnClick()
{
    // The reload every change ends with: no tile counts as checked until the group is read again.
    m_nChkCount = 0;
    m_listSelFaces.clear();
    m_pChkAll->setCheckState(Qt::Unchecked);
    setGroupId(m_nGroupId);
}

void bvChangeGroupFace::recHttpResp(int index, QJsonObject reply, int result)
{
    // The reply holds names and pictures: only its index and outcome go to the debug output.
    qCDebug(lcFaceConfig) << "recHttpResp" << index << result;
    if (index >= kSearch && index <= kMove)
        m_pageRequests = qMax(0, m_pageRequests - 1);
    if (FaceConfigEnv::failedTransport(reply, result, m_wait))
        return;
    switch (index) {
    case kSearch: analyzeSearchFaces(reply, result); break;
    case kByIndex: analyzeGetByIndex(reply, result); break;
    case kById: analyzeGetById(reply, result); break;
    case kRemove: analyzeRemoveFace(reply); break;
    case kMove: analyzeMoveToFace(reply); break;
    default: break;
    }
}

void bvChangeGroupFace::analyzeSearchFaces(const QJsonObject &reply, int result)
{
    m_nFaceCount = 0;
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    if (result != 0 || data.value(QStringLiteral("Result")).toInt() != 0)
        FaceConfigEnv::toast(1515);
    // A device's count beyond what a group can hold is no count.
    m_nFaceCount = qBound(0, data.value(QStringLiteral("Count")).toInt(), 1000000);
    updatePageCountRsp(m_nFaceCount);
    stopWaitForDialg();
    if (m_nFaceCount < 1) {
        m_listGrpPagePics.clear();
        m_listPageFaceIds.clear();
        AddPicSerach(m_listGrpPagePics, m_listPageFaceIds);
    } else {
        getGrpAllFace();
    }
}

void bvChangeGroupFace::updatePageCountRsp(int count)
{
    m_nPageCount = FaceLibraryRules::pageCount(count);
    m_pLabPage->setText(QStringLiteral("/%1").arg(qMax(1, m_nPageCount)));
    // A page that a deletion emptied gives way to the last page left.
    m_nCurPage = m_bKeepPage ? qBound(0, m_nCurPage, qMax(0, m_nPageCount - 1)) : 0;
    m_bKeepPage = false;
    m_pEditPage->setText(QString::number(m_nCurPage + 1));
}

void bvChangeGroupFace::getGrpAllFace()
{
    const FaceLibraryRules::Slice s = FaceLibraryRules::pageSlice(m_nFaceCount, m_nCurPage);
    post(QStringLiteral("/API/AI/AddedFaces/GetByIndex"),
         FaceConfigEnv::versioned({{"StartIndex", s.start}, {"Count", s.count}, {"SimpleInfo", 1}, {"WithImage", 0}, {"WithFeature", 0}}),
         kByIndex);
}

void bvChangeGroupFace::analyzeGetByIndex(const QJsonObject &reply, int result)
{
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    if (result != 0 || data.value(QStringLiteral("Result")).toInt() != 0)
        FaceConfigEnv::toast(1515);
    m_listPageFaceIds.clear();
    const QJsonArray faces = data.value(QStringLiteral("FaceInfo")).toArray();
    for (int i = 0; i < faces.size() && i < FaceLibraryRules::kPageSize; ++i)
        m_listPageFaceIds << faces.at(i).toObject().value(QStringLiteral("Id")).toVariant().toLongLong();
    stopWaitForDialg();
    if (!m_listPageFaceIds.isEmpty())
        getFaceDetails();
}

void bvChangeGroupFace::getFaceDetails()
{
    QJsonArray ids;
    for (qint64 id : m_listPageFaceIds)
        ids.append(id);
    post(QStringLiteral("/API/AI/AddedFaces/GetById"),
         FaceConfigEnv::versioned({{"FacesId", ids}, {"SimpleInfo", 0}, {"WithImage", 1}, {"WithFeature", 1}}), kById);
}

void bvChangeGroupFace::analyzeGetById(const QJsonObject &reply, int result)
{
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    if (result != 0 || data.value(QStringLiteral("Result")).toInt() != 0)
        FaceConfigEnv::toast(1515);
    // The tiles carry each face as the device sent it: a delete or move sends it back whole.
    m_listGrpPagePics.clear();
    const QJsonArray faces = data.value(QStringLiteral("FaceInfo")).toArray();
    for (int i = 0; i < faces.size() && i < FaceLibraryRules::kPageSize; ++i)
        m_listGrpPagePics << faces.at(i).toObject();
    AddPicSerach(m_listGrpPagePics, m_listPageFaceIds.mid(0, FaceLibraryRules::kPageSize));
    stopWaitForDialg();
    if (m_bRefillForm) {
        // After a save the form shows what the device now holds for that person.
        m_bRefillForm = false;
        const QJsonValue id = m_curFaceObj.value(QStringLiteral("Id"));
        for (const QJsonObject &f : qAsConst(m_listGrpPagePics)) {
            if (m_bEditFace && f.value(QStringLiteral("Id")) == id) {
                m_curFaceObj = f;
                fillFields(f);
                break;
            }
        }
    }
}

void bvChangeGroupFace::AddPicSerach(const QList<QJsonObject> &faces, const QList<qint64> &ids)
{
    Q_UNUSED(ids)  // the tiles carry their faces, Ids included
    m_nChkCount = 0;
    m_listSelFaces.clear();
    m_pChkAll->setCheckState(Qt::Unchecked);
    picwidget->setPersons(faces);
}

void bvChangeGroupFace::OnPageBtnClick(int which)
{
    if (m_nPageCount < 2)
        return;
    switch (which) {
    case 0: m_nCurPage = 0; break;
    case 3: m_nCurPage = m_nPageCount - 1; break;
    case 1:
        if (m_nCurPage <= 0)
            return;
        --m_nCurPage;
        break;
    case 2:
        if (m_nCurPage >= m_nPageCount - 1)
            return;
        ++m_nCurPage;
        break;
    default: return;
    }
    m_pEditPage->setText(QString::number(m_nCurPage + 1));
    getGrpAllFace();
}

void bvChangeGroupFace::chkPicObjSlot(int state, const QJsonObject &face)
{
    if (state != 0)
        m_listSelFaces << face;
    else
        m_listSelFaces.removeOne(face);
}

void bvChangeGroupFace::setSelAllChkBoxStatus(int state)
{
    m_nChkCount += state == 2 ? 1 : -1;
    m_nChkCount = qBound(0, m_nChkCount, picwidget->tiles().size());
    const QSignalBlocker block(m_pChkAll);
    if (m_nChkCount == 0) {
        m_pChkAll->setCheckState(Qt::Unchecked);
    } else if (m_nChkCount == picwidget->tiles().size()) {
        m_pChkAll->setCheckState(Qt::Checked);
    } else {
        m_pChkAll->setTristate(true);
        m_pChkAll->setCheckState(Qt::PartiallyChecked);
    }
}

// ---- the person form

void bvChangeGroupFace::initDataByObj(const QJsonObject &face)
{
    m_bEditFace = !face.isEmpty();
    m_bRefillForm = false;
    m_labInformation->setText(LoadStringFromID(m_bEditFace ? 1692 : 1691));
    setVisibleAdd(m_bEditFace);
    if (!m_bEditFace) {
        m_PicWidEditPage->setPicName(bvFaceConfigWidget::placeholderPicture());
        m_newPicObj = QJsonObject();
    }
    m_curFaceObj = face;
    const int at = m_pComGroup->findText(GetGroupName(device(), face.value(QStringLiteral("GrpId")).toVariant().toLongLong()));
    if (at >= 0)
        m_pComGroup->setCurrentIndex(at);
    fillFields(face);
    m_listExtraFaces.clear();
    m_pAddPicEditPage->DelAddPic(true);
    m_pAddPicEditPage->setBtn(true);
    if (m_bEditFace) {
        showPicture(face.value(QStringLiteral("Image1")).toString().toLatin1());
        requestExtraFaces();
        for (int row : m_pApplyModel->getChkLs())
            m_pApplyModel->setResult(row, QString());
    }
}

void bvChangeGroupFace::selPicObjSlot(QJsonObject face) { fillFields(face); }

void bvChangeGroupFace::fillFields(const QJsonObject &face)
{
    auto text = [&face](const char *key) { return face.value(QLatin1String(key)).toString(); };
    m_pLineName->setText(text("Name"));
    m_pLineAge->setText(QString::number(face.value(QStringLiteral("Age")).toInt()));
    m_pComboSexEditPage->setCurrentIndex(face.value(QStringLiteral("Sex")).toInt() == 1 ? 1 : 0);
    m_pLineCountry->setText(text("Country"));
    m_pLineNation->setText(text("Nation"));
    m_pLineNative->setText(text("NativePlace"));
    m_pLineIDcode->setText(text("IdCode"));
    m_pLineOccupation->setText(text("Job"));
    m_pLinePhone->setText(text("Phone"));
    m_pLineEmail->setText(text("Email"));
    m_pTextRemark->setPlainText(text("Remark"));
    m_pLineResidence->setText(text("Domicile"));
}

void bvChangeGroupFace::showPicture(const QByteArray &base64)
{
    // An overlong text shows nothing rather than being decoded.
    m_PicWidEditPage->setPicName(base64.size() <= FaceRecords::kMaxPictureText ? QByteArray::fromBase64(base64) : QByteArray());
}

void bvChangeGroupFace::getLocalPicSLOT()
{
    const QString path = FaceConfigEnv::pickPicture();
    if (path.isEmpty()) {
        FaceConfigEnv::toast(1280);  // none or several chosen
        return;
    }
    setPictureFile(path);
}

void bvChangeGroupFace::getRemotePicSLOT()
{
    DeviceIteminfo *dev = device();
    if (!dev) {
        FaceConfigEnv::toast(642);
        return;
    }
    const QList<QJsonObject> picked = FaceConfigEnv::pickDevicePictures(dev);
    if (!picked.isEmpty())  // nothing: the picker was cancelled
        setDevicePictures(picked);
}

void bvChangeGroupFace::setDevicePictures(const QList<QJsonObject> &picked)
{
    if (picked.size() != 1) {
        FaceConfigEnv::toast(1280);
        return;
    }
    const QJsonObject &r = picked.first();
    const QJsonValue own = r.value(QStringLiteral("bFaceImage"));
    const QString text = r.value(own.isBool() && !own.toBool() ? QStringLiteral("Image1") : QStringLiteral("FaceImage")).toString();
    // A device's snapshot goes through the same checks as a local file before it is sent on.
    const FaceLibraryRules::Picture p = text.size() <= FaceRecords::kMaxPictureText
                                            ? FaceLibraryRules::devicePicture(QByteArray::fromBase64(text.toLatin1()))
                                            : FaceLibraryRules::Picture{};
    if (!p.ok) {
        FaceConfigEnv::toast(p.textId ? p.textId : FaceLibraryRules::kTextTooLarge);
        return;
    }
    const QString base64 = QString::fromLatin1(p.bytes.toBase64());
    m_newPicObj.insert(QStringLiteral("Image1"), base64);
    m_curFaceObj.insert(QStringLiteral("Image1"), base64);
    showPicture(base64.toLatin1());
}

void bvChangeGroupFace::setPictureFile(const QString &path)
{
    const FaceLibraryRules::Picture p = FaceLibraryRules::devicePictureFromFile(path);
    if (!p.ok) {
        FaceConfigEnv::toast(p.textId);
        return;
    }
    const QString base64 = QString::fromLatin1(p.bytes.toBase64());
    m_newPicObj.insert(QStringLiteral("Image1"), base64);
    m_curFaceObj.insert(QStringLiteral("Image1"), base64);
    showPicture(base64.toLatin1());
}

// ---- saving to several devices

QString bvChangeGroupFace::targetGroupName() const
{
    if (m_bEditFace)
        return m_pComGroup->currentText();
    DeviceIteminfo *dev = device();
    return dev ? dev->m_faceGroupMap.value(m_nGroupId).value(QStringLiteral("Name")).toString() : QString();
}

qint64 bvChangeGroupFace::IsHaveGroup(const QMap<qint64, QJsonObject> &groups) const
{
    // A new person joins the group shown on its own device; elsewhere the group of the same
    // name, created where it is missing (group Ids differ from device to device).
    if (!m_bEditFace && groups.contains(m_nGroupId)
        && groups.value(m_nGroupId).value(QStringLiteral("Name")).toString() == targetGroupName())
        return m_nGroupId;
    const QString name = targetGroupName();
    return name.isEmpty() ? -1 : FaceLibraryRules::groupIdByName(groups, name);
}

QJsonObject bvChangeGroupFace::faceRecord(qint64 groupId, bool modify) const
{
    const QJsonObject &src = m_bEditFace ? m_curFaceObj : m_newPicObj;
    QJsonObject r{{"Name", m_pLineName->text()},
                  {"Age", m_pLineAge->text().toInt()},
                  {"Nation", m_pLineNation->text()},
                  {"Phone", m_pLinePhone->text()},
                  {"Sex", m_pComboSexEditPage->currentIndex()},
                  {"Country", m_pLineCountry->text()},
                  {"NativePlace", m_pLineNative->text()},
                  {"IdCode", m_pLineIDcode->text()},
                  {"Job", m_pLineOccupation->text()},
                  {"Domicile", m_pLineResidence->text()},
                  {"Remark", m_pTextRemark->toPlainText()},
                  {"Email", m_pLineEmail->text()},
                  {"GrpId", groupId},
                  {"Image1", src.value(QStringLiteral("Image1"))}};
    if (modify)
        r.insert(QStringLiteral("Id"), m_curFaceObj.value(QStringLiteral("Id")));
    return r;
}

void bvChangeGroupFace::OnBtnSaveClick()
{
    const QJsonValue pic = (m_bEditFace ? m_curFaceObj : m_newPicObj).value(QStringLiteral("Image1"));
    if (pic.isUndefined() || pic.isNull() || pic.toString().isEmpty()) {
        FaceConfigEnv::toast(1315);
        return;
    }
    if (m_pLineName->text().isEmpty() || m_pLineAge->text().isEmpty()) {
        FaceConfigEnv::toast(1316);
        return;
    }
    QList<DeviceIteminfo *> targets;
    getSelDeviceInfoByTable(targets);
    if (targets.isEmpty()) {
        FaceConfigEnv::toast(485);
        return;
    }
    m_bSaveFailed = false;
    // A device whose request cannot leave ends its part inside this loop: the save's outcome
    // waits for the loop, so that it speaks for every device.
    m_bSending = true;
    for (DeviceIteminfo *d : targets) {
        FaceOperateObj *client = FaceOperateObj::ofDevice(d);
        // Each device's failure is its own: the other devices' answers still reach their rows.
        const quint64 id = quint64(d->ID);
        if (!m_saveFailures.contains(id))
            m_saveFailures.insert(id, connect(client, &FaceOperateObj::Req_Failed, this, [this, id] { OnSearchFail(id); }));
        connect(client, &FaceOperateObj::FaceConfigImage, this, &bvChangeGroupFace::FaceConfigAddFaceDialogSlot,
                Qt::UniqueConnection);
        const qint64 grp = IsHaveGroup(d->m_faceGroupMap);
        if (grp < 0)
            AddGroupReq(d);
        else
            AddFaceInfoReq(d, grp);
    }
    m_bSending = false;
    // The wait stands only while a request is out.
    if (m_saving.isEmpty())
        saveFinished();
    else
        m_wait->open();
}

void bvChangeGroupFace::getSelDeviceInfoByTable(QList<DeviceIteminfo *> &devices)
{
    // The checked usable rows by device ID; a checked row that cannot take the person says so.
    QList<quint64> wanted;
    for (int row : m_pApplyModel->getChkLs()) {
        const ApplyToDevice &r = m_pApplyModel->rowsList().at(row);
        DeviceIteminfo *d = FaceConfigEnv::deviceById(r.deviceId);
        if (!r.usable || !d || !d->m_bLogined || !FaceOperateObj::ofDevice(d))
            m_pApplyModel->setResult(row, LoadStringFromID(kUnreachableText));
        else
            wanted << r.deviceId;
    }
    // Sent in the registry's order (ascending ID), each device once, whatever the order of the checks.
    for (DeviceIteminfo *d : FaceConfigEnv::devices())
        if (wanted.contains(quint64(d->ID)) && !devices.contains(d))
            devices << d;
}

void bvChangeGroupFace::AddGroupReq(DeviceIteminfo *dev)
{
    const QJsonObject msg{
        {"msgType", "AI_addGroup"},
        {"data", QJsonObject{{"MsgId", kGroupMsgId},
                             {"Group", QJsonArray{QJsonObject{{"Name", targetGroupName()}, {"DetectType", 0}, {"Id", -1}}}}}}};
    m_saving.insert(quint64(dev->ID), false);
    m_pApplyModel->setResultFor(quint64(dev->ID), QString::fromLatin1(m_bEditFace ? kEditing : kAdding));
    if (!FaceOperateObj::sendRequest(dev, QStringLiteral("/API/AI/FDGroup/Add"), msg, kFaceMsg))
        OnAddFaceFinish(-1, dev);
    else
        m_saveGuard->start();
}

void bvChangeGroupFace::AddFaceInfoReq(DeviceIteminfo *dev, qint64 groupId)
{
    if (groupId < 0) {
        // Never a person into group -1: the device's row fails instead.
        OnAddFaceFinish(-1, dev);
        return;
    }
    const bool modify = m_bEditFace && quint64(dev->ID) == m_devId && groupId == m_nGroupId;
    const QJsonObject msg{{"msgType", modify ? "AI_modifyFaces" : "AI_addFaces"},
                          {"data", QJsonObject{{"MsgId", kSaveMsgId}, {"FaceInfo", QJsonArray{faceRecord(groupId, modify)}}}}};
    m_saving.insert(quint64(dev->ID), modify);
    m_pApplyModel->setResultFor(quint64(dev->ID), QString::fromLatin1(m_bEditFace ? kEditing : kAdding));
    if (!FaceOperateObj::sendRequest(dev, modify ? QStringLiteral("/API/AI/Faces/Modify") : QStringLiteral("/API/AI/Faces/Add"),
                                     msg, kFaceMsg))
        OnAddFaceFinish(-1, dev);
    else
        m_saveGuard->start();
}

void bvChangeGroupFace::FaceConfigAddFaceDialogSlot(QJsonObject reply, DeviceIteminfo *dev)
{
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    const QString msgId = data.value(QStringLiteral("MsgId")).toString();
    if (!dev)
        return;
    if (msgId == QLatin1String(kExtraMsgId)) {
        if (quint64(dev->ID) != m_devId)
            return;
        const QJsonArray extra = data.value(QStringLiteral("ExtFaceInfo")).toArray();
        const int n = qBound(0, data.value(QStringLiteral("Count")).toInt(), extra.size());
        m_listExtraFaces.clear();
        for (int i = 0; i < n; ++i)
            m_listExtraFaces << extra.at(i).toObject();
        showExtraFaces();
    } else if (msgId == QLatin1String(kGroupMsgId)) {
        OnAddGroupFinish(data, dev);
    } else if (msgId == QLatin1String(kSaveMsgId)) {
        OnAddFaceFinish(FaceLibraryRules::firstResult(data.value(QStringLiteral("Result"))), dev);
    }
}

void bvChangeGroupFace::OnAddGroupFinish(const QJsonObject &data, DeviceIteminfo *dev)
{
    if (!m_saving.contains(quint64(dev->ID)))
        return;
    const QJsonArray groups = data.value(QStringLiteral("Group")).toArray();
    for (int i = 0; i < groups.size() && i < FaceLibraryRules::kMaxGroups; ++i) {
        const QJsonObject g = groups.at(i).toObject();
        dev->m_faceGroupMap.insert(g.value(QStringLiteral("Id")).toVariant().toLongLong(), g);
    }
    if (FaceLibraryRules::firstResult(data.value(QStringLiteral("Result"))) != 0) {
        FaceConfigEnv::toast(1283);
        OnAddFaceFinish(-1, dev);
        return;
    }
    AddFaceInfoReq(dev, IsHaveGroup(dev->m_faceGroupMap));
}

void bvChangeGroupFace::OnAddFaceFinish(int result, DeviceIteminfo *dev)
{
    const quint64 id = quint64(dev->ID);
    if (!m_saving.contains(id))
        return;
    finishDeviceSave(id, result == 0);
    if (result == 0 && id == m_devId) {
        m_bRefillForm = m_bEditFace;
        OnRefreshBtnClick();
    }
}

void bvChangeGroupFace::finishDeviceSave(quint64 deviceId, bool ok)
{
    // A device that modified its person says so; one that added it (another device or group) too.
    const bool modified = m_saving.value(deviceId);
    m_saving.remove(deviceId);
    if (!ok)
        m_bSaveFailed = true;
    // Each row of the device ends what it said it was doing; another text stays.
    const QString done = LoadStringFromID(modified ? 1013 : 1847);
    const QList<ApplyToDevice> &rows = m_pApplyModel->rowsList();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).deviceId != deviceId)
            continue;
        if (rows.at(i).result == QLatin1String(kAdding))
            m_pApplyModel->setResult(i, ok ? done : QString::fromLatin1(kAddFailed));
        else if (rows.at(i).result == QLatin1String(kEditing))
            m_pApplyModel->setResult(i, ok ? done : QString::fromLatin1(kEditFailed));
    }
    if (m_saving.isEmpty() && !m_bSending)
        saveFinished();
}

void bvChangeGroupFace::saveFinished()
{
    // The wait ends unless a reload of the group is still out.
    stopWaitForDialg();
    // The first checked row comes into view with its tick box and name, never scrolled sideways;
    // the outcome of the whole save is said where the user looks: every checked device's result
    // when any of them failed.
    QList<int> rows;
    const QList<FaceLibraryRules::DeviceOutcome> each = m_pApplyModel->checkedOutcomes(&rows);
    if (!rows.isEmpty()) {
        m_pTableDev->scrollTo(m_pApplyModel->index(rows.first(), 0));
        m_pTableDev->horizontalScrollBar()->setValue(0);
    }
    // The table sits below the extra faces, out of sight once a person is shown.
    m_formScroll->ensureWidgetVisible(m_pTableDev, 0, 0);
    for (const FaceLibraryRules::DeviceOutcome &o : each)
        m_bSaveFailed = m_bSaveFailed || !o.ok;
    const int headline = m_bEditFace ? (m_bSaveFailed ? 1020 : 1013) : (m_bSaveFailed ? 1019 : 1014);
    if (m_bSaveFailed && each.size() > 1)
        FaceConfigEnv::toast(FaceLibraryRules::saveSummary(LoadStringFromID(headline), each), false);
    else
        FaceConfigEnv::toast(headline);
    m_bSaveFailed = false;
}

void bvChangeGroupFace::OnSearchFail(quint64 deviceId)
{
    if (!m_saving.contains(deviceId))
        return;
    FaceConfigEnv::toast(229);
    finishDeviceSave(deviceId, false);
}

// ---- deleting, moving, editing

void bvChangeGroupFace::DeleteFaceInfoSlot(QJsonObject face)
{
    // The tile's face goes back whole, as the device listed it.
    post(QStringLiteral("/API/AI/Faces/Remove"), FaceConfigEnv::versioned({{"FaceInfo", QJsonArray{face}}, {"Count", 1}}), kRemove);
}

void bvChangeGroupFace::OnDeleteBtnClick()
{
    if (m_listSelFaces.isEmpty()) {
        FaceConfigEnv::toast(1311);
        return;
    }
    DeviceIteminfo *dev = device();
    if (!dev) {
        FaceConfigEnv::toast(642);
        return;
    }
    // The checked persons may go on other devices too: the dialog asks each checked device and
    // shows its state. The page reads its group again afterwards, whatever happened.
    auto *dlg = new BvFaceConfigDeviceDialog(nullptr, dev);
    dlg->m_listFaces = m_listSelFaces;
    FaceConfigEnv::runDialog(dlg, LoadStringFromID(54));
    initDataByObj(QJsonObject());
    OnRefreshBtnClick();
}

void bvChangeGroupFace::analyzeRemoveFace(const QJsonObject &reply)
{
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    const QJsonValue results = data.value(QStringLiteral("Result"));
    stopWaitForDialg();
    if (data.isEmpty() || (!results.isDouble() && results.toArray().isEmpty())) {
        // The device said nothing about the persons: nothing is claimed either way.
        qCDebug(lcFaceConfig) << "analyzeRemoveFace: no result";
        return;
    }
    if (!FaceLibraryRules::allZero(results)) {
        FaceConfigEnv::toast(1549);
        return;
    }
    initDataByObj(QJsonObject());
    OnRefreshBtnClick();
}

void bvChangeGroupFace::MoveToFaceInfoSlot(QJsonObject face)
{
    DeviceIteminfo *dev = device();
    if (!dev) {
        FaceConfigEnv::toast(642);
        return;
    }
    auto *dlg = new BvSelectFaceGroupDialog(nullptr, dev);
    auto target = std::make_shared<qint64>(-1);
    connect(dlg, &BvSelectFaceGroupDialog::doneRequest, dlg, [dlg, target](int r, QObject *) {
        if (r == 1)
            *target = dlg->m_nMoveToGroupId;
    });
    FaceConfigEnv::runDialog(dlg, LoadStringFromID(1551));
    if (*target < 0)
        return;
    post(QStringLiteral("/API/AI/FDGroup/Change"),
         FaceConfigEnv::versioned({{"Count", 1}, {"FaceInfo", QJsonArray{face}}, {"Group", *target}}), kMove);
}

void bvChangeGroupFace::analyzeMoveToFace(const QJsonObject &reply)
{
    const QJsonValue results = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("Result"));
    stopWaitForDialg();
    // No result at all counts as moved; a single number is read like the list (a refusal is no success).
    if ((!results.isDouble() && results.toArray().isEmpty()) || FaceLibraryRules::allZero(results)) {
        initDataByObj(QJsonObject());
        OnRefreshBtnClick();
    } else {
        FaceConfigEnv::toast(1550);
    }
}

void bvChangeGroupFace::ChangeFaceInfoSlot(QJsonObject face)
{
    DeviceIteminfo *dev = device();
    if (!dev) {
        FaceConfigEnv::toast(642);
        return;
    }
    // A tile's edit action opens the person dialog, which saves by itself (also to other
    // devices); the editor's own form keeps serving a tile's click.
    auto *dlg = new BvFaceConfigAddFaceDialog(nullptr, dev);
    dlg->initDataByObj(face);
    dlg->mode = 1;
    FaceConfigEnv::runDialog(dlg, LoadStringFromID(1010));
    // Whatever ended the dialog, what it saved shows: the group is read again, and so is the
    // form when it holds the person just edited.
    m_bRefillForm = m_bEditFace && m_curFaceObj.value(QStringLiteral("Id")) == face.value(QStringLiteral("Id"));
    OnRefreshBtnClick();
}

void bvChangeGroupFace::OnAddBtnClick()
{
    DeviceIteminfo *dev = device();
    if (!dev) {
        FaceConfigEnv::toast(642);
        return;
    }
    if (dev->m_faceGroupMap.isEmpty()) {
        FaceConfigEnv::toast(1314);
        return;
    }
    auto *dlg = new BvFaceConfigAddFaceDialog(nullptr, dev);
    dlg->mode = 0;
    if (FaceConfigEnv::runDialog(dlg, LoadStringFromID(767)) != 1)
        OnRefreshBtnClick();
}

// ---- extra faces

void bvChangeGroupFace::showExtraFaces()
{
    if (DeviceIteminfo *dev = device())
        m_pAddPicEditPage->FaceConfigAddEtrFace(m_listExtraFaces, dev, m_curFaceObj);
}

void bvChangeGroupFace::requestExtraFaces()
{
    DeviceIteminfo *dev = device();
    const QJsonObject ask{{"msgType", "AI_getExtraFaces"},
                          {"data", QJsonObject{{"MsgId", kExtraMsgId},
                                               {"FaceId", m_curFaceObj.value(QStringLiteral("Id"))},
                                               {"WithImage", 1},
                                               {"WithFeature", 0}}}};
    if (dev && dev->http())
        FaceOperateObj::sendRequest(dev, QStringLiteral("/API/AI/ExtraFaces/Get"), ask, kFaceMsg);
}

void bvChangeGroupFace::OnAddPicFinish()
{
    // The pictures just sent carry no device Id yet (-1): the list is read again, so that a
    // new face can be removed straight away.
    m_pAddPicEditPage->m_AddPicList.clear();
    requestExtraFaces();
}

void bvChangeGroupFace::OnDelPicFinish()
{
    m_listExtraFaces.removeOne(m_pAddPicEditPage->m_DelPicObj);
    showExtraFaces();
    m_pAddPicEditPage->stopWaitForDialg();
}
