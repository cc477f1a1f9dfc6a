#include "aiscenepage/bvAIScene.h"

#include "aiscene/SceneCounts.h"
#include "aiscene/bvSceneImageStore.h"
#include "aiscenepage/bvSceneGroupChannel.h"
#include "aiscenepage/bvSceneSearch.h"
#include "aiscenepage/bvSceneSetup.h"
#include "base/BvPageDescriptor.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "faceui/BvFaceDevBtn.h"
#include "model/bvGroupData.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "tree/BvEquipmentModel.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "users/BvCurUserRight.h"
#include "widgets/dialogs/WaitingDialog.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDate>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QListWidget>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
bool hostEdition(int flag)
{
    const BvAppSettings *s = BvAppSettings::instance();
    return s && s->isEdition(flag);
}
QJsonObject hostEnvelope(const QJsonObject &data)
{
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}, {QStringLiteral("data"), data}};
}
}  // namespace

bvAIScene::bvAIScene(QWidget *parent, BvEquipmentModel *registry, bvTreeModel *tree)
    : QWidget(parent), m_registry(registry), m_tree(tree)
{
    buildForm();
    init();
    CreateConnect();
}

bvAIScene::~bvAIScene()
{
    disconnect(m_replies);
    m_refreshTimer->stop();
    stopWaitForDialg();
}

void bvAIScene::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("bvAIScene"));
    resize(989, 700);
    setWindowTitle(QStringLiteral("Form"));
    auto *grid = new QGridLayout(this);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    m_pListGroup = new QListWidget(this);
    m_pListGroup->setObjectName(QStringLiteral("m_pListGroup"));
    m_pListGroup->setMinimumWidth(235);
    row->addWidget(m_pListGroup);
    auto *right = new QVBoxLayout;
    auto *buttons = new QHBoxLayout;
    const char *const names[4] = {"m_pBtnChannel", "m_pBtnGroup", "m_pBtnSearch", "m_pBtnSetup"};
    const int texts[4] = {1647, 1648, 764, 1646};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new BvFaceDevBtn(LoadStringFromID(texts[i]), this);
        m_buttons[i]->setObjectName(QLatin1String(names[i]));
        m_buttons[i]->setMinimumSize(75, 25);
        buttons->addWidget(m_buttons[i]);
    }
    buttons->addStretch();
    right->addLayout(buttons);
    m_stackedWidget = new QStackedWidget(this);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    const auto page = [this](const char *name, QWidget *content) {
        auto *p = new QWidget;
        p->setObjectName(QLatin1String(name));
        auto *g = new QGridLayout(p);
        g->setSpacing(0);
        g->setContentsMargins(0, 0, 0, 0);
        g->addWidget(content);
        m_stackedWidget->addWidget(p);
    };
    m_pGroupChanelScene = new bvSceneGroupChannel;
    m_pGroupChanelScene->setObjectName(QStringLiteral("m_pGroupChanelScene"));
    m_pGroupChanelScene->setTree(m_tree);
    m_pSearchScene = new bvSceneSearch;
    m_pSetupScene = new bvSceneSetup;
    m_pSetupScene->setRegistry(m_registry);
    m_pSetupScene->setObjectName(QStringLiteral("m_pSetupScene"));
    page("page", m_pGroupChanelScene);
    page("page_2", m_pSearchScene);
    page("page_3", m_pSetupScene);
    m_stackedWidget->setCurrentIndex(2);
    right->addWidget(m_stackedWidget);
    row->addLayout(right);
    row->setStretch(1, 1);
    grid->addLayout(row, 0, 0);
}

void bvAIScene::init()
{
    QPalette pal = palette();
    QColor background(214, 226, 236);
    if (hostEdition(EditionFlag::kFirstGrey))
        background = QColor(119, 119, 119);
    else if (hostEdition(EditionFlag::kSecondGrey))
        background = QColor(185, 185, 185);
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
    setAutoFillBackground(true);
    m_stackedWidget->setCurrentIndex(0);
    for (int i = 0; i < 4; ++i) {
        m_buttons[i]->setSelectedEx(i == 0, true);
        m_buttons[i]->setCloseVisible(false);
    }
    m_pListGroup->setStyleSheet(QStringLiteral("border:1px solid #9cb7c4;"));
    m_waitTimer = new QTimer(this);
    m_waitTimer->setSingleShot(true);
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(kRefreshMs);

    bvSceneImageStore::Host host;
    host.ready = [this] { return deviceReady(); };
    host.post = [this](int index, const QJsonObject &body) {
        return post(bvSceneImageStore::path(), body, index, bvSceneImageStore::kTimeoutSec);
    };
    host.openWait = [this](QWidget *parent) { startWaitForDialg(parent); };
    host.closeWait = [this] { stopWaitForDialg(); };
    m_store = new bvSceneImageStore(host, this);
    fillDeviceList();
}

void bvAIScene::CreateConnect()
{
    for (int i = 0; i < 4; ++i)
        connect(m_buttons[i], &BvFaceDevBtn::btnClicked, this, [this, i] { choosePage(i); });
    connect(m_pGroupChanelScene, &bvSceneGroupChannel::togetImage, this,
            [this] { m_pGroupChanelScene->setImageMaplist(m_store->images()); });
    if (BvEquipmentModel *r = m_registry) {
        connect(r, &BvEquipmentModel::devConnectStatusChange, this, &bvAIScene::updataDevLogin);
        // A device being deleted takes its channels along: the cells let go of them first.
        connect(r, &BvEquipmentModel::delDevForVMSOpReq, this, [this](quint64 id) {
            if (m_curDevice && quint64(m_curDevice->ID) == id)
                unbind();
            for (int i = m_pListGroup->count() - 1; i >= 0; --i)
                if (quint64(m_pListGroup->item(i)->type()) == id)
                    delete m_pListGroup->takeItem(i);
        });
    }
    connect(m_pListGroup, &QListWidget::itemClicked, this, &bvAIScene::OnSingleClicked);
    connect(m_waitTimer, &QTimer::timeout, this, &bvAIScene::stopWaitForDialg);
    connect(m_refreshTimer, &QTimer::timeout, this, &bvAIScene::getCCScenario);
    connect(m_pSearchScene, &bvSceneSearch::startWaitsig, this, &bvAIScene::startWaitForDialg);
    connect(m_pGroupChanelScene, &bvSceneGroupChannel::startWaitsig, this, &bvAIScene::startWaitForDialg);
    connect(m_pSetupScene, &bvSceneSetup::imageConfigChange, m_pGroupChanelScene, &bvSceneGroupChannel::ImageConfigChangeSlot);
    connect(m_pSetupScene, &bvSceneSetup::getImageSig, this, &bvAIScene::getImageSlot);
    connect(m_pSetupScene, &bvSceneSetup::addImageSig, this, &bvAIScene::addImageSlot);
    connect(m_pSetupScene, &bvSceneSetup::deleteImageSig, this, &bvAIScene::deleteImageSlot);
    connect(m_pSetupScene, &bvSceneSetup::getParamConfig, this, &bvAIScene::getCCSetupData);
    connect(m_pGroupChanelScene, &bvSceneGroupChannel::toSetupWidget, m_buttons[3], &BvFaceDevBtn::btnClicked);
}

QList<DeviceIteminfo *> bvAIScene::devices() const
{
    QList<DeviceIteminfo *> list = m_registry ? m_registry->devices() : QList<DeviceIteminfo *>();
    list.removeAll(nullptr);
    std::sort(list.begin(), list.end(), [](DeviceIteminfo *a, DeviceIteminfo *b) { return a->ID < b->ID; });
    return list;
}

void bvAIScene::fillDeviceList()
{
    bvTreeModel *tree = m_tree ? m_tree : bvTreeServices::treeModel();
    for (DeviceIteminfo *d : devices()) {
        // Offered while its last login said it supports the scenario, online or not; a device
        // without an HTTP API cannot answer the scenario's requests.
        if (!d->m_bSupportCcScenario || d->m_IsHttps == 2)
            continue;
        auto *item = new QListWidgetItem(d->Name, nullptr, int(d->ID));
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setSizeHint(QSize(0, 30));
        if (bvGroupData *g = tree ? tree->getGroupByGrpID(quint64(d->GroupID)) : nullptr)
            item->setIcon(g->icon(361));
        m_pListGroup->addItem(item);
    }
}

void bvAIScene::updataDevLogin()
{
    m_pListGroup->clear();
    fillDeviceList();
}

void bvAIScene::choosePage(int page)
{
    for (int i = 0; i < 4; ++i)
        m_buttons[i]->setSelectedEx(i == page, false);
    switch (page) {
    case 0:
    case 1:
        m_stackedWidget->setCurrentIndex(0);
        m_pGroupChanelScene->setCurScreen(page);
        break;
    case 2:
    case 3:
        m_stackedWidget->setCurrentIndex(page - 1);
        m_pGroupChanelScene->setDisplaybar(false);
        break;
    default: break;
    }
}

void bvAIScene::OnSingleClicked(QListWidgetItem *item)
{
    if (m_curDevice) {
        disconnect(m_replies);
        m_refreshTimer->stop();
    }
    m_curDevice = nullptr;
    if (item && m_registry)
        for (DeviceIteminfo *d : devices())
            if (int(d->ID) == item->type())
                m_curDevice = d;
    if (!m_curDevice || m_curDevice->m_nConnectFlag != 0) {
        // A device that cannot be bound says so (the pages keep what they show).
        Msg() << LoadStringFromID(1310);
        return;
    }
    m_replies = connect(m_curDevice.data(), &DeviceIteminfo::sendHttpObjSigAISceneCC, this, &bvAIScene::recHttpResp);
    if (m_stackedWidget->currentIndex() != 0)
        m_pGroupChanelScene->setDisplaybar(false);
    m_pGroupChanelScene->setCurDevice(m_curDevice);
    m_pSetupScene->clearData();
    m_pSetupScene->setCurDevice(m_curDevice);
    getCCSetupData();
    m_pSearchScene->m_pCurDevice = m_curDevice;
    getCCScenario();
    m_refreshTimer->start();
}

void bvAIScene::unbind()
{
    disconnect(m_replies);
    m_refreshTimer->stop();
    stopWaitForDialg();
    m_curDevice = nullptr;
    m_pGroupChanelScene->setCurDevice(nullptr);
    m_pSetupScene->clearData();
    m_pSetupScene->setCurDevice(nullptr);
    m_pSearchScene->m_pCurDevice = nullptr;
}

bool bvAIScene::deviceReady() const { return m_curDevice && m_curDevice->m_bLogined && m_curDevice->isOnlineDev(); }

bool bvAIScene::post(const QString &path, const QJsonObject &body, int index, int timeoutSec)
{
    httpObj *http = m_curDevice ? m_curDevice->http() : nullptr;
    if (!http)
        return false;
    http->postAPI(path, body, index, timeoutSec, -1);
    return true;
}

void bvAIScene::getCCScenario()
{
    if (!deviceReady())
        return;
    post(QStringLiteral("/API/AI/Scenario/CC/RealTime/Get"),
         hostEnvelope(QJsonObject{{QStringLiteral("msgType"), QStringLiteral("get_CCScenario_RTData")}}), 89, kTimeoutSec);
}

void bvAIScene::getCCSetupData()
{
    if (!deviceReady()) {
        Msg() << LoadStringFromID(1310);
        return;
    }
    post(QStringLiteral("/API/AI/Scenario/CC/Config/Range"), hostEnvelope(QJsonObject()), 115, kTimeoutSec);
}

void bvAIScene::getCCSearchAll(QJsonObject reply)
{
    if (!deviceReady() || reply.isEmpty())
        return;
    // Only a missing or null "data" holds the statistics back; any other form asks for them
    // with whatever lists it gives, which may be none.
    const QJsonValue data = reply.value(QLatin1String("data"));
    if (data.isUndefined() || data.isNull() || reply.value(QLatin1String("result")).toString() == QLatin1String("failed"))
        return;
    QJsonArray channels, channelTypes, groups, groupTypes;
    const QJsonArray all = data.toObject().value(QLatin1String("CCScenarioRTInfo")).toArray();
    for (int i = 0; i < all.size() && i < SceneCounts::kMaxScenarios; ++i) {
        channels = channelTypes = groups = groupTypes = QJsonArray();
        const QJsonObject s = all.at(i).toObject();
        if (s.isEmpty())
            continue;
        const QJsonArray chn = s.value(QLatin1String("Channels")).toArray();
        for (int k = 0; k < chn.size() && k < SceneCounts::kMaxEntries; ++k) {
            displayNumbar c;
            const QJsonObject o = chn.at(k).toObject();
            if (!o.isEmpty() && SceneCounts::channelRecord(o, c)) {
                channelTypes.append(c.objType);
                channels.append(c.id);
            }
        }
        // The groups as the device lists them, in its order and with any repeat: the statistics
        // answer each group asked, so the request names what the reply named.
        const QJsonArray grp = s.value(QLatin1String("Groups")).toArray();
        for (int k = 0; k < grp.size() && k < SceneCounts::kMaxEntries; ++k) {
            displayNumbar g;
            const QJsonObject o = grp.at(k).toObject();
            if (!o.isEmpty() && SceneCounts::groupRecord(o, g)) {
                groupTypes.append(g.objType);
                groups.append(g.id);
            }
        }
    }
    post(QStringLiteral("/API/AI/Scenario/CC/Statistics/Set"),
         QJsonObject{{QStringLiteral("data"),
                      QJsonObject{{QStringLiteral("Channels"), channels},
                                  {QStringLiteral("Groups"), groups},
                                  {QStringLiteral("ReportType"), QStringLiteral("Day")},
                                  {QStringLiteral("Date"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))},
                                  {QStringLiteral("ChnObjType"), channelTypes},
                                  {QStringLiteral("GrpObjType"), groupTypes}}}},
         91, kTimeoutSec);
}

void bvAIScene::recHttpResp(int index, QJsonObject obj, int res)
{
    qDebug() << "AI scene reply" << index << res << obj.keys();
    if (index != 89 && index != 91 && (res == 1 || obj.isEmpty())) {
        const QString reason = obj.value(QLatin1String("reason")).toString();
        stopWaitForDialg();
        Msg() << reason;
        return;
    }
    switch (index) {
    case 89:
        m_pGroupChanelScene->analyseGetCCScenario(obj, m_stackedWidget->currentIndex() == 0);
        m_pSearchScene->analyseAppealobj(obj);
        getCCSearchAll(obj);
        break;
    case 90:
        stopWaitForDialg();
        m_pSearchScene->analyseSearchCCScenario(obj);
        break;
    case 91: m_pGroupChanelScene->analyseSearchCCScenario(obj); break;
    case 92:
        if (!obj.isEmpty())
            m_pGroupChanelScene->analyseGroupEmapCCScenario(obj);
        stopWaitForDialg();
        break;
    case 93: qDebug() << "Set_CC_GroupEmap index :" << index << "recv obj:" << obj; break;
    case 115:
        m_pSetupScene->analysisRange(obj);
        post(QStringLiteral("/API/AI/Scenario/CC/Config/Get"), hostEnvelope(QJsonObject()), 116, kTimeoutSec);
        break;
    case 116:
        m_pSetupScene->analysisValue(obj);
        m_pSetupScene->updateInterface();
        break;
    case 117:
        stopWaitForDialg();
        if (obj.value(QLatin1String("result")).toString() == QLatin1String("success")) {
            Msg() << LoadStringFromID(225);
            getCCScenario();
        } else {
            Msg() << LoadStringFromID(1171);
        }
        break;
    case bvSceneImageStore::kListIndex: m_store->analysisGetNameList(obj); break;
    case bvSceneImageStore::kImageIndex: m_store->analysisGetImage(obj); break;
    case bvSceneImageStore::kAddIndex: m_store->analysisAddImage(obj); break;
    case bvSceneImageStore::kDeleteIndex: m_store->analysisDeleteImage(obj); break;
    default: break;
    }
}

void bvAIScene::startWaitForDialg(QWidget *pParent)
{
    if (m_waitDialog)
        return;
    auto *dialog = new WaitingDialog(pParent, 1);
    m_waitDialog = dialog;
    dialog->Start();
    m_waitTimer->start(kWaitMs);
    dialog->exec();
}

void bvAIScene::stopWaitForDialg()
{
    if (!m_waitDialog)
        return;
    m_waitTimer->stop();
    WaitingDialog *dialog = m_waitDialog;
    m_waitDialog = nullptr;
    dialog->Stop();
    // Ends its modal loop and deletes it once the loop has unwound.
    dialog->dismiss();
}

void bvAIScene::getImageSlot(QWidget *widget) { m_store->getImage(widget); }
void bvAIScene::addImageSlot(QString imageName, QString imageData, QWidget *imageWidget)
{
    m_store->addImage(imageName, imageData, imageWidget);
}
void bvAIScene::deleteImageSlot(QStringList names, QWidget *widget) { m_store->deleteImages(names, widget); }
void bvAIScene::getSingleImage() { m_store->getSingleImage(); }

void bvAIScene::setDisplaybar(bool show) { m_pGroupChanelScene->setDisplaybar(show && m_stackedWidget->currentIndex() == 0); }

void bvAIScene::windowBaseMoveRes() { m_pGroupChanelScene->windowBaseMoveRes(); }

void bvAIScene::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_watchedWindow != window()) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        if (m_watchedWindow != this)
            m_watchedWindow->installEventFilter(this);
    }
    setDisplaybar(true);
}

void bvAIScene::hideEvent(QHideEvent *event)
{
    setDisplaybar(false);
    QWidget::hideEvent(event);
}

bool bvAIScene::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && (event->type() == QEvent::Move || event->type() == QEvent::Resize) && isVisible())
        windowBaseMoveRes();
    return QWidget::eventFilter(watched, event);
}

// ---- page table --------------------------------------------------------------------------

namespace {
QWidget *makeScenePage(QWidget *parent, BvPageHost &host)
{
    return new bvAIScene(host.pageStackOf(parent), host.deviceRegistry());
}
}  // namespace

BvPageList bvPages_aiscenepage()
{
    return {
        {20, "AI_Scene", "home/Header/SceneTab", 1679, &makeScenePage, &BvCurUserRight::isPermissionAISceneOP, nullptr,
         {"m_pBtnScene", 1679, "home/controlPanel/21_Scene", 0, 9}, 1682},
    };
}
