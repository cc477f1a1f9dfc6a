#include "faceconfig/bvRecognition.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "face/FaceOperateObj.h"
#include "faceconfig/FaceConfigEnv.h"
#include "faceconfig/bvChangeGroupFace.h"
#include "faceui/BvFaceConfigBackupDataBaseDialog.h"
#include "faceui/BvFaceConfigDataBaseDelegate.h"
#include "faceui/BvFaceConfigDateBaseModel.h"
#include "faceui/BvFaceConfigDelegates.h"
#include "faceui/BvFaceConfigModels.h"
#include "faceui/FaceLibraryRules.h"
#include "model/bvGroupData.h"
#include "settings/BvAppSettings.h"
#include "tree/BvEquipmentModel.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QPushButton *tableButton(int textId, QWidget *parent)
{
    auto *b = new QPushButton(LoadStringFromID(textId), parent);
    b->setObjectName(QStringLiteral("tablebtn"));
    b->setMinimumSize(75, 25);
    return b;
}

void setUpTable(QTableView *v, const QList<int> &widths)
{
    v->setFocusPolicy(Qt::NoFocus);
    v->horizontalHeader()->setFixedHeight(30);
    v->horizontalHeader()->setStretchLastSection(true);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->verticalHeader()->hide();
    v->setMouseTracking(true);
    for (int i = 0; i < widths.size(); ++i)
        v->setColumnWidth(i, widths.at(i));
}

}  // namespace

std::function<void(bvChangeGroupFace *, const QString &)> &bvRecognition::editorHost()
{
    static std::function<void(bvChangeGroupFace *, const QString &)> host;
    return host;
}

bvRecognition::bvRecognition(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bvRecognition"));
    resize(853, 671);
    m_wait = new FaceWait(kWaitMs, this);
    buildForm();
    if (BvEquipmentModel *registry = FaceConfigEnv::registry())
        connect(registry, &BvEquipmentModel::devConnectStatusChange, this, &bvRecognition::updataDevLogin);
    if (bvTreeModel *tree = bvTreeServices::treeModel())
        connect(tree, &bvTreeModel::UpdataConfig, this, &bvRecognition::updataDevLogin);
    updataDevLogin();
}

bvRecognition::~bvRecognition()
{
    m_wait->close();
    if (DeviceIteminfo *dev = currentDevice()) {
        disconnect(m_replies);
        // A snapped-face search this window may have left running on the device ends with it.
        const QJsonObject stop{{"msgType", "AI_stopSearchSnapedFaces"},
                               {"data", QJsonObject{{"MsgId", "VMS"}, {"Engine", QJsonArray{0, 1}}}}};
        FaceOperateObj::sendRequest(dev, QStringLiteral("/API/AI/SnapedFaces/StopSearch"), stop, 104);
    }
}

void bvRecognition::buildForm()
{
    auto *row = new QHBoxLayout(this);
    auto *buttons = new QVBoxLayout;
    const int tips[] = {1524, 1525, 1526};
    QToolButton **btns[] = {&m_pBtnModelPage, &m_pBtnGroupPage, &m_pBtnUploadPage};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("tabbutton"));
        // Icons only; the tool tip names the page. The theme's button padding would shrink a
        // 48-pixel icon to half its size.
        const BvAppSettings *settings = BvAppSettings::instance();
        b->setStyleSheet(settings && settings->isEdition(88)
                             ? QStringLiteral("QToolButton { padding: 0px; background-color:#f0f0f0; }")
                             : QStringLiteral("QToolButton { padding: 0px; }"));
        b->setFixedSize(48, 48);
        b->setIconSize(QSize(48, 48));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setToolTip(LoadStringFromID(tips[i]));
        connect(b, &QToolButton::clicked, this, [this, i] { showPage(i); });
        buttons->addWidget(b);
        *btns[i] = b;
    }
    buttons->addStretch();
    row->addLayout(buttons);
    m_pListGroup = new QListWidget(this);
    m_pListGroup->setMaximumWidth(220);
    connect(m_pListGroup, &QListWidget::itemClicked, this, &bvRecognition::OnSingleClicked);
    row->addWidget(m_pListGroup);
    stackedWidget = new QStackedWidget(this);
    row->addWidget(stackedWidget, 1);

    // Page 0: models.
    auto *models = new QWidget(stackedWidget);
    auto *mv = new QVBoxLayout(models);
    mv->setSpacing(0);
    auto *mtools = new QHBoxLayout;
    mtools->setSpacing(10);
    mtools->addStretch();
    m_pBtnModelSave = tableButton(224, models);
    m_pBtnModelRefresh = tableButton(1342, models);
    mtools->addWidget(m_pBtnModelSave);
    mtools->addWidget(m_pBtnModelRefresh);
    mv->addLayout(mtools);
    auto *autoRow = new QHBoxLayout;
    autoRow->setContentsMargins(0, 6, 0, 6);
    m_plabAutoSelect = new QLabel(LoadStringFromID(1788), models);
    m_plabAutoSelect->setMinimumWidth(200);
    m_pBtnAutoSelect = new BvAlarmConfigBtn(models);
    autoRow->addWidget(m_plabAutoSelect);
    autoRow->addWidget(m_pBtnAutoSelect);
    autoRow->addStretch();
    mv->addLayout(autoRow);
    m_plabAutoSelect->hide();
    m_pBtnAutoSelect->hide();
    m_pModelView = new QTableView(models);
    m_modelTable = new BvFaceModelConfiguration(this);
    m_pModelView->setModel(m_modelTable);
    m_modelDelegate = new bvFaceConfigurationDelegate(m_pModelView);
    m_pModelView->setItemDelegate(m_modelDelegate);
    m_pModelView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUpTable(m_pModelView, {200, 200, 200, 200});
    mv->addWidget(m_pModelView);
    stackedWidget->addWidget(models);

    // Page 1: groups.
    auto *groups = new QWidget(stackedWidget);
    auto *gv = new QVBoxLayout(groups);
    gv->setSpacing(0);
    auto *gtools = new QHBoxLayout;
    gtools->setSpacing(10);
    gtools->addStretch();
    m_pBtnAdd = tableButton(767, groups);
    m_pBtnSaveGroupInfo = tableButton(224, groups);
    m_pBtnRefresh = tableButton(1342, groups);
    for (QPushButton *b : {m_pBtnAdd, m_pBtnSaveGroupInfo, m_pBtnRefresh})
        gtools->addWidget(b);
    gv->addLayout(gtools);
    m_pFaceView = new QTableView(groups);
    m_groupModel = new BvFaceGroupsConfigModel(this);
    m_pFaceView->setModel(m_groupModel);
    m_groupDelegate = new BvFaceGroupsDelegate(m_pFaceView);
    m_pFaceView->setItemDelegate(m_groupDelegate);
    m_pFaceView->setAlternatingRowColors(true);
    m_pFaceView->setShowGrid(false);
    m_pFaceView->horizontalHeader()->setMouseTracking(true);
    setUpTable(m_pFaceView, {100, 400, 100, 100});
    gv->addWidget(m_pFaceView);
    stackedWidget->addWidget(groups);

    // Page 2: the face database of each device, backed up (download) or imported (upload).
    m_pDataBaseView = new QTableView(stackedWidget);
    m_pDataBaseView->setObjectName(QStringLiteral("m_pDataView"));
    m_dbModel = new BvFaceConfigDateBaseModel(this);
    m_pDataBaseView->setModel(m_dbModel);
    m_dbDelegate = new BvFaceConfigDataBaseDelegate(m_pDataBaseView);
    m_pDataBaseView->setItemDelegate(m_dbDelegate);
    m_pDataBaseView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUpTable(m_pDataBaseView, {100, 150, 300, 300});
    stackedWidget->addWidget(m_pDataBaseView);
    connect(m_dbDelegate, &BvFaceConfigDataBaseDelegate::uploadData, this, [this](int row) {
        QMetaObject::invokeMethod(this, [this, row] { openDatabaseDialog(row, BvFaceConfigBackupDataBaseDialog::Import); },
                                  Qt::QueuedConnection);
    });
    connect(m_dbDelegate, &BvFaceConfigDataBaseDelegate::downloadData, this, [this](int row) {
        QMetaObject::invokeMethod(this, [this, row] { openDatabaseDialog(row, BvFaceConfigBackupDataBaseDialog::Backup); },
                                  Qt::QueuedConnection);
    });

    connect(m_pBtnModelRefresh, &QPushButton::clicked, this, &bvRecognition::StartAddInfo);
    connect(m_pBtnModelSave, &QPushButton::clicked, this, &bvRecognition::OnBtnSaveClick);
    connect(m_pBtnRefresh, &QPushButton::clicked, this, [this] { loadGroups(true); });
    connect(m_pBtnAdd, &QPushButton::clicked, this, &bvRecognition::AddFaceGroupforDev);
    connect(m_pBtnSaveGroupInfo, &QPushButton::clicked, this, &bvRecognition::SaveFaceGroupInfo);
    connect(m_pBtnAutoSelect, &BvAlarmConfigBtn::statusChange, m_modelDelegate, &bvFaceConfigurationDelegate::setAutoSelectmodel);
    connect(m_modelDelegate, &bvFaceConfigurationDelegate::setModelDatesig, this, [this](BvAlarmConfigBtn *btn) {
        const int r = bvFaceConfigurationDelegate::rowOf(btn);
        if (btn && r >= 0 && r < m_modelTable->rowCount())
            m_modelTable->setEnabled(r, btn->getBtnStatus());
    });
    connect(m_groupDelegate, &BvFaceGroupsDelegate::DeleteGroupFace, this, &bvRecognition::DeleteFaceGroupInfo);
    connect(m_groupDelegate, &BvFaceGroupsDelegate::EditFGroupFace, this, &bvRecognition::openEditor);
    connect(m_groupDelegate, &BvFaceGroupsDelegate::setModelDatesig, this, [this](BvAlarmConfigBtn *btn) {
        const int r = bvFaceConfigurationDelegate::rowOf(btn);
        if (btn && r >= 0 && r < m_groupModel->rowCount())
            m_groupModel->setData(m_groupModel->index(r, 4), btn->getBtnStatus(), BvFaceGroupsConfigModel::EnabledRole);
    });
    showPage(0);
}

QToolButton *bvRecognition::pageButton(int page) const
{
    return page == 0 ? m_pBtnModelPage : page == 1 ? m_pBtnGroupPage : page == 2 ? m_pBtnUploadPage : nullptr;
}

bool bvRecognition::waiting() const { return m_wait->isOpen(); }

DeviceIteminfo *bvRecognition::currentDevice() const
{
    return m_curDevId ? FaceConfigEnv::deviceById(m_curDevId) : nullptr;
}

void bvRecognition::setbuttonUpdata(QWidget *button, bool selected)
{
    button->setProperty("selected", selected);
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->update();
}

void bvRecognition::showPage(int page)
{
    const bool first = stackedWidget->count() == 3 && m_pBtnModelPage->property("selected").isNull();
    stackedWidget->setCurrentIndex(page);
    static const char *const pictures[] = {"faceID/modelConfig", "faceID/groDataBase", "faceID/dataBase"};
    for (int i = 0; i < 3; ++i) {
        setbuttonUpdata(pageButton(i), i == page);
        pageButton(i)->setIcon(QIcon(ResFun::GetPngResUrlByName(
            QLatin1String(pictures[i]) + QLatin1String(i == page ? "_on" : "_off"), true)));
    }
    m_pListGroup->setVisible(page != 2);
    if (first)
        return;  // the window's first page sends nothing until a device is chosen
    if (page == 0)
        StartAddInfo();
    else if (page == 1)
        GetFaceGroupsInfo();
}

void bvRecognition::openDatabaseDialog(int row, int mode)
{
    DeviceIteminfo *dev = FaceConfigEnv::deviceById(m_dbModel->deviceIdAt(row));
    FaceOperateObj *client = dev && dev->m_bLogined ? FaceOperateObj::ofDevice(dev) : nullptr;
    if (!client) {
        FaceConfigEnv::toast(1310);
        return;
    }
    if (mode != BvFaceConfigBackupDataBaseDialog::Backup) {
        auto *dlg = new BvFaceConfigBackupDataBaseDialog(dev);
        dlg->setOperateModel(mode);
        if (FaceConfigEnv::runDialog(dlg, LoadStringFromID(1361)) == 1)
            FaceConfigEnv::toast(1309);
        return;
    }
    // A backup first asks which faces the device holds (the stranger group left out).
    disconnect(m_faceIds);
    disconnect(m_faceIdsFailed);
    m_downloadDevId = quint64(dev->ID);
    m_faceIds = connect(client, &FaceOperateObj::QueryFacePicRes, this, &bvRecognition::QueryFacePicslot);
    // The device's failure (the client says which) ends the wait at once, not after its guard.
    m_faceIdsFailed = connect(client, &FaceOperateObj::Req_Failed, this, [this] {
        disconnect(m_faceIdsFailed);
        m_wait->close();
    });
    QJsonArray groups;
    for (auto it = dev->m_faceGroupMap.cbegin(); it != dev->m_faceGroupMap.cend(); ++it)
        if (!FaceLibraryRules::isStranger(it.key(), it.value()))
            groups.append(it.key());
    const QJsonObject query{{"msgType", "AI_getAddedFacesId"},
                            {"data", QJsonObject{{"MsgId", "Recognition_QConfig_VMS"}, {"GrpId", groups}}}};
    if (FaceOperateObj::sendRequest(dev, QStringLiteral("/API/AI/AddedFaces/GetId"), query, 104))
        m_wait->open();
}

void bvRecognition::QueryFacePicslot(QJsonObject reply)
{
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    if (data.value(QStringLiteral("MsgId")).toString() != QLatin1String("Recognition_QConfig_VMS"))
        return;
    disconnect(m_faceIdsFailed);
    m_wait->close();
    DeviceIteminfo *dev = m_downloadDevId ? FaceConfigEnv::deviceById(m_downloadDevId) : nullptr;
    if (!dev || data.value(QStringLiteral("FaceIds")).toArray().isEmpty()) {
        FaceConfigEnv::toast(1458);
        return;
    }
    auto *dlg = new BvFaceConfigBackupDataBaseDialog(dev);
    dlg->setOperateModel(BvFaceConfigBackupDataBaseDialog::Backup);
    if (FaceConfigEnv::runDialog(dlg, LoadStringFromID(1362)) == 1)
        FaceConfigEnv::toast(1308);
}

void bvRecognition::updataDevLogin()
{
    m_dbModel->initData(FaceConfigEnv::devices());
    m_pListGroup->clear();
    bvTreeModel *tree = bvTreeServices::treeModel();
    for (DeviceIteminfo *d : FaceConfigEnv::devices()) {
        if (!d->SupportFaceOP || d->m_IsHttps == 2 || d->isIPCDevice())
            continue;
        auto *item = new QListWidgetItem(d->Name, m_pListGroup);
        item->setData(Qt::UserRole, QVariant::fromValue(quint64(d->ID)));
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setSizeHint(QSize(200, 30));
        if (!d->isOnlineDev())
            item->setForeground(QColor(Qt::gray));
        // The icon of the device's group in the tree, in its online or offline form.
        if (bvGroupData *g = tree ? tree->getGroupByGrpID(quint64(d->GroupID)) : nullptr)
            item->setIcon(g->icon(d->isOnlineDev() ? 364 : 379));
        if (quint64(d->ID) == m_curDevId)
            item->setSelected(true);
    }
}

void bvRecognition::OnSingleClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    // The row names its device by ID: a renamed device is still the same device.
    DeviceIteminfo *dev = FaceConfigEnv::deviceById(item->data(Qt::UserRole).toULongLong());
    if (!dev) {
        FaceConfigEnv::toast(642);
        return;
    }
    disconnect(m_replies);
    m_curDevId = quint64(dev->ID);
    m_plabAutoSelect->hide();
    m_pBtnAutoSelect->hide();
    clearModels();
    m_replies = connect(dev, &DeviceIteminfo::sendHttpObjSigCognition, this, &bvRecognition::recHttpResp);
    if (stackedWidget->currentIndex() == 0)
        StartAddInfo();
    else if (stackedWidget->currentIndex() == 1)
        GetFaceGroupsInfo();
}

void bvRecognition::post(const QString &path, const QJsonObject &body, int index)
{
    DeviceIteminfo *dev = currentDevice();
    if (!dev || !dev->http()) {
        FaceConfigEnv::toast(1310);
        stopWaitForDialg();
        return;
    }
    dev->http()->postAPI(path, body, index, FaceOperateObj::kRequestTimeoutSec, -1);
    m_wait->open();
}

void bvRecognition::stopWaitForDialg() { m_wait->close(); }

void bvRecognition::clearModels()
{
    m_modelDelegate->m_btnList.clear();
    m_modelTable->initData({});
}

void bvRecognition::recHttpResp(int index, QJsonObject reply, int result)
{
    if (FaceConfigEnv::failedTransport(reply, result, m_wait))
        return;
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    using namespace FaceLibraryRules;
    switch (index) {
    case kModelGet: onModels(reply); break;
    case kModelSet:
        stopWaitForDialg();
        FaceConfigEnv::toast(reply.value(QStringLiteral("result")).toString() == QLatin1String("success") ? 1281 : 1171);
        break;
    case kGroupGet:
        if (data.isEmpty() || firstResult(data.value(QStringLiteral("Result"))) != 0) {
            stopWaitForDialg();
            FaceConfigEnv::toast(1527);
        } else {
            onGroups(data);
        }
        break;
    case kGroupAdd:
    case kGroupRemove:
        if (firstResult(data.value(QStringLiteral("Result"))) != 0) {
            stopWaitForDialg();
            FaceConfigEnv::toast(index == kGroupAdd ? 1529 : 1528);
        } else {
            loadGroups(true);
        }
        break;
    case kGroupModify:
        stopWaitForDialg();
        FaceConfigEnv::toast(allZero(data.value(QStringLiteral("Result"))) ? 1281 : 1171);
        break;
    default: break;
    }
}

void bvRecognition::StartAddInfo()
{
    DeviceIteminfo *dev = currentDevice();
    if (!dev) {
        FaceConfigEnv::toast(642);
        return;
    }
    if (!FaceConfigEnv::connected(dev)) {
        FaceConfigEnv::toast(1310);
        return;
    }
    m_pBtnModelRefresh->setEnabled(false);
    m_pBtnModelSave->setEnabled(false);
    clearModels();
    post(QStringLiteral("/API/AI/Model/Get"), FaceConfigEnv::versioned(), kModelGet);
}

void bvRecognition::onModels(const QJsonObject &reply)
{
    if (reply.value(QStringLiteral("result")).toString() != QLatin1String("success")) {
        stopWaitForDialg();
        FaceConfigEnv::toast(1527);
        return;
    }
    m_pBtnModelRefresh->setEnabled(true);
    m_pBtnModelSave->setEnabled(true);
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    m_modelDelegate->m_btnList.clear();
    const QJsonValue autoSel = data.value(QStringLiteral("auto_select_enable"));
    const bool hasAuto = !autoSel.isUndefined() && !autoSel.isNull();
    m_plabAutoSelect->setVisible(hasAuto);
    m_pBtnAutoSelect->setVisible(hasAuto);
    if (hasAuto)
        m_pBtnAutoSelect->setBtnStatus(autoSel.toBool());
    std::vector<std::unique_ptr<Configuration>> rows;
    QList<Configuration *> records;
    const QJsonArray list = data.value(QStringLiteral("rows")).toArray();
    // A device reports one row per channel; more than a device has channels is no reply.
    for (int i = 0; i < list.size() && i < 4096; ++i) {
        const QJsonObject r = list.at(i).toObject();
        auto c = std::make_unique<Configuration>();
        c->channel = r.value(QStringLiteral("channel")).toString();
        c->face_recognition = r.value(QStringLiteral("face_recognition")).toString();
        c->face_detection = r.value(QStringLiteral("face_detection")).toString();
        c->enable_face_recognition = r.value(QStringLiteral("enable_face_recognition")).toBool(false);
        records << c.get();
        rows.push_back(std::move(c));
    }
    stopWaitForDialg();
    m_modelTable->initData(std::move(rows));
    for (int r = 0; r < m_modelTable->rowCount(); ++r)
        m_pModelView->openPersistentEditor(m_modelTable->index(r, 3));
    m_modelDelegate->setCurBtndata(records);
    if (hasAuto)
        m_modelDelegate->setAutoSelectmodel(m_pBtnAutoSelect->getBtnStatus());
}

void bvRecognition::OnBtnSaveClick()
{
    if (m_modelTable->rowCount() == 0)
        FaceConfigEnv::toast(1553);
    QJsonArray rows;
    for (const auto &c : m_modelTable->rows())
        rows.append(QJsonObject{{"channel", c->channel},
                                {"face_recognition", c->face_recognition},
                                {"face_detection", c->face_detection},
                                {"enable_face_recognition", c->enable_face_recognition}});
    QJsonObject data{{"rows", rows}};
    if (m_pBtnAutoSelect->isVisibleTo(this))
        data.insert(QStringLiteral("auto_select_enable"), m_pBtnAutoSelect->getBtnStatus());
    if (currentDevice())
        post(QStringLiteral("/API/AI/Model/Set"), FaceConfigEnv::versioned(data), kModelSet);
}

// Opening the page or choosing a device only shows the groups: "Operation succeeded." there would
// report an operation the user never made, so that toast follows Refresh, an add and a removal.
void bvRecognition::GetFaceGroupsInfo() { loadGroups(false); }

void bvRecognition::loadGroups(bool confirm)
{
    m_confirmGroups = confirm;
    DeviceIteminfo *dev = currentDevice();
    if (!dev) {
        FaceConfigEnv::toast(485);
        return;
    }
    for (QPushButton *b : {m_pBtnAdd, m_pBtnRefresh, m_pBtnSaveGroupInfo})
        b->setEnabled(false);
    m_groupRows.clear();
    m_groupModel->initData({});
    if (!FaceConfigEnv::connected(dev)) {
        FaceConfigEnv::toast(1310);
        // A reload after an add or a remove must not leave the page waiting.
        stopWaitForDialg();
        return;
    }
    post(QStringLiteral("/API/AI/FDGroup/Get"),
         FaceConfigEnv::versioned({{"TypeFlags", 1}, {"DefaultVal", 0}, {"WithInternal", 0}, {"SimpleInfo", 0}}), kGroupGet);
}

void bvRecognition::onGroups(const QJsonObject &data)
{
    if (m_confirmGroups)
        FaceConfigEnv::toast(212);
    m_confirmGroups = false;
    for (QPushButton *b : {m_pBtnAdd, m_pBtnRefresh, m_pBtnSaveGroupInfo})
        b->setEnabled(true);
    const QJsonArray groups = data.value(QStringLiteral("Group")).toArray();
    DeviceIteminfo *dev = currentDevice();
    if (dev) {
        dev->m_faceGroupMap.clear();
        for (int i = 0; i < groups.size() && i < 1024; ++i) {
            const QJsonObject g = groups.at(i).toObject();
            dev->m_faceGroupMap.insert(g.value(QStringLiteral("Id")).toVariant().toLongLong(), g);
        }
    }
    // "Count" rows, within what a device may have: a larger count than the list gives empty rows.
    // A list replaces the one shown: a late answer after another one adds no second copy.
    const int count = qBound(0, data.value(QStringLiteral("Count")).toInt(), 1024);
    m_groupRows.clear();
    for (int i = 0; i < count; ++i)
        m_groupRows << groups.at(i).toObject();
    m_groupModel->initData(m_groupRows);
    for (int r = 0; r < m_groupModel->rowCount(); ++r) {
        m_pFaceView->openPersistentEditor(m_groupModel->index(r, 1));
        m_pFaceView->openPersistentEditor(m_groupModel->index(r, 4));
        // The view selects an opened editor's text; every row's name showed as selected.
        if (auto *name = qobject_cast<QLineEdit *>(m_pFaceView->indexWidget(m_groupModel->index(r, 1))))
            name->deselect();
    }
    stopWaitForDialg();
}

void bvRecognition::AddFaceGroupforDev()
{
    DeviceIteminfo *dev = currentDevice();
    if (!dev) {
        FaceConfigEnv::toast(485);
        return;
    }
    if (m_groupModel->getGroupinfoCout() >= FaceLibraryRules::kMaxGroups) {
        FaceConfigEnv::toast(1552);
        return;
    }
    if (!FaceConfigEnv::connected(dev)) {
        FaceConfigEnv::toast(1310);
        return;
    }
    const QString name = FaceLibraryRules::nextGroupName(m_groupModel->GetCurGroupsInfo());
    post(QStringLiteral("/API/AI/FDGroup/Add"),
         FaceConfigEnv::versioned({{"Group", QJsonArray{QJsonObject{{"DetectType", 0}, {"Name", name}}}}}), kGroupAdd);
}

void bvRecognition::SaveFaceGroupInfo()
{
    DeviceIteminfo *dev = currentDevice();
    if (!dev) {
        FaceConfigEnv::toast(485);
        return;
    }
    if (!FaceConfigEnv::connected(dev)) {
        FaceConfigEnv::toast(1310);
        return;
    }
    // A name being typed counts: the editors write back before the rows are taken.
    for (int r = 0; r < m_groupModel->rowCount(); ++r)
        if (QWidget *e = m_pFaceView->indexWidget(m_groupModel->index(r, 1)))
            m_groupDelegate->setModelData(e, m_groupModel, m_groupModel->index(r, 1));
    QJsonArray groups;
    for (const QJsonObject &g : m_groupModel->GetCurGroupsInfo())
        groups.append(g);
    post(QStringLiteral("/API/AI/FDGroup/Modify"), FaceConfigEnv::versioned({{"Group", groups}}), kGroupModify);
}

void bvRecognition::DeleteFaceGroupInfo(int groupId)
{
    if (!FaceConfigEnv::connected(currentDevice())) {
        FaceConfigEnv::toast(1310);
        return;
    }
    post(QStringLiteral("/API/AI/FDGroup/Remove"), FaceConfigEnv::versioned({{"Group", QJsonArray{QJsonObject{{"Id", groupId}}}}}),
         kGroupRemove);
}

void bvRecognition::openEditor(int groupId, const QString &name)
{
    DeviceIteminfo *dev = currentDevice();
    if (!dev) {
        FaceConfigEnv::toast(485);
        return;
    }
    auto *editor = new bvChangeGroupFace(nullptr, dev);
    editor->setGroupId(groupId);
    if (editorHost())
        editorHost()(editor, name);
    else
        FaceConfigEnv::runDialog(editor, name);
}
