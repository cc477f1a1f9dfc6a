#include "aisetup/bvSetupWidget.h"

#include "aisetup/AiPageSupport.h"
#include "aisetup/LivePictureStream.h"

#include "aisetup/LivePicture.h"

#include "aisetup/bvSetupCCountWidget.h"
#include "aisetup/bvSetupCDWidget.h"
#include "aisetup/BvRulePage.h"
#include "aisetup/bvSetupHMWidget.h"
#include "aisetup/bvSetupPVDWidget.h"
#include "aisetup/bvSetupPidWidget.h"
#include "aisetup/bvSetupLcdWidget.h"
#include "aisetup/bvSetupCopyWidget.h"
#include "aisetup/bvSetupFDWidget.h"
#include "aisetup/bvSetupRSDWidget.h"
#include "aisetup/bvSetupScheduleWidget.h"
#include "base/BvDelivery.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "faceui/BvFaceDevBtn.h"
#include "model/bvGroupData.h"
#include "sdkwrapper/DevParams.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"
#include "sdkwrapper/devBase.h"
#include "settings/EditionFlags.h"
#include "tree/BvEquipmentModel.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "widgets/KitEnvironment.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/WaitingDialog.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDateTime>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <type_traits>

std::atomic<qint64> bvSetupWidget::s_lastPicture{0};

namespace {

// A kept picture's key travels as the image's cleanup argument.
void *keyInfo(long long key) { return reinterpret_cast<void *>(static_cast<quintptr>(key)); }
void releasePicture(void *info) { bv_release_picture(static_cast<long long>(reinterpret_cast<quintptr>(info))); }

constexpr int kRequestTimeoutSec = 20;
constexpr int kProbeCode = 74;
// The live picture's hand-over to the GUI thread: the event only carries the call.
const QEvent::Type kPictureEvent = QEvent::Type(QEvent::registerEventType());

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// A refusal or a failure carries the failure look, never the success mark.
void failed(const QString &text) { Msg().setMsg(text, 0, false); }
void succeeded(const QString &text) { Msg().setMsg(text, 1, false); }

// Page index -> the page's name in the device's paths, its button text.
const struct
{
    const char *path;
    const char *key;
    const char *button;
    int text;
} kPageTable[bvSetupWidget::kPages] = {
    {"FD", "chn_ai_fd", "m_pBtnFD", 1158},          {"PVD", "chn_ai_pvd", "m_pBtnPVD", 1563},
    {"PID", "chn_ai_pid", "m_pBtnPID", 1567},       {"LCD", "chn_ai_lcd", "m_pBtnLCD", 1566},
    {"CrossCount", "chn_ai_cc", "m_pBtnCC", 1583},  {"HeatMap", "chn_heat_map", "m_pBtnHeatMap", 1640},
    {"CD", "chn_ai_cd", "m_pBtnCD", 1865},          {"QD", "chn_ai_qd", "m_pBtnQD", 1866},
    {"LPD", "chn_ai_lpd", "m_pBtnLPD", 1910},       {"RSD", "chn_ai_rsd", "m_pBtnRSD", 1911},
    {nullptr, "schedules_ai", "m_pBtnSchedule", 1641},
};

QJsonObject channelQuery()
{
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")},
                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("page_type"), QStringLiteral("ChannelConfig")}}}};
}

}  // namespace

bvSetupWidget::bvSetupWidget(QWidget *parent, BvEquipmentModel *registry, bvTreeModel *tree, DeviceSource devices)
    : QWidget(parent), m_registry(registry), m_devices(std::move(devices)), m_tree(tree ? tree : bvTreeServices::treeModel())
{
    buildForm();
    init();
    createConnect();
}

bvSetupWidget::~bvSetupWidget()
{
    stopStream();
    stopWaitDialog();
}

QString bvSetupWidget::requestPath(int code)
{
    if (code == kProbeCode)
        return QStringLiteral("/API/AI/Setup/FD/Get");
    if (code < 41 || code > 73)
        return QString();
    const int page = (code - 41) / 3, kind = (code - 41) % 3;
    static const char *const kinds[] = {"Range", "Get", "Set"};
    if (!kPageTable[page].path)
        return QStringLiteral("/API/Schedules/AI/%1").arg(QLatin1String(kinds[kind]));
    return QStringLiteral("/API/AI/Setup/%1/%2").arg(QLatin1String(kPageTable[page].path), QLatin1String(kinds[kind]));
}

void bvSetupWidget::buildForm()
{
    setObjectName(QStringLiteral("bvSetupWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(942, 693);
    auto *top = new QGridLayout(this);
    top->setObjectName(QStringLiteral("gridLayout_2"));
    top->setContentsMargins(0, 0, 0, 0);
    top->setHorizontalSpacing(0);
    auto *left = new QVBoxLayout;
    left->setSpacing(0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("m_pListGroup"));
    m_list->setStyleSheet(QStringLiteral("border:1px solid #9cb7c4;"));
    left->addWidget(m_list);
    auto *copyRow = new QHBoxLayout;
    copyRow->addStretch();
    m_copy = new QPushButton(this);
    m_copy->setObjectName(QStringLiteral("m_pBtnCopyDev"));
    m_copy->setMinimumSize(70, 25);
    copyRow->addWidget(m_copy);
    left->addLayout(copyRow);
    top->addLayout(left, 0, 0, 2, 1);
    m_buttonGrid = new QGridLayout;
    m_buttonGrid->setObjectName(QStringLiteral("gridLayout"));
    m_buttonGrid->setSpacing(6);
    top->addLayout(m_buttonGrid, 0, 1);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("scrollArea_Setup"));
    auto *innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(inner);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    innerLayout->addWidget(m_stack);
    scroll->setWidget(inner);
    top->addWidget(scroll, 1, 1);
    top->setRowStretch(1, 1);
    top->setColumnStretch(1, 1);

    static const char *const containers[kPages] = {"page_FD", "page_PVD", "page_PID", "page_LCD", "page_CC", "page_HeatMap",
                                                   "page", "page_2", "page_3", "page_4", "page_Schedule"};
    for (int i = 0; i < kPages; ++i) {
        Page &p = m_pages[i];
        p.key = kPageTable[i].key;
        auto *container = new QWidget;
        container->setObjectName(QLatin1String(containers[i]));
        auto *l = new QVBoxLayout(container);
        l->setContentsMargins(0, 0, 0, 0);
        m_stack->addWidget(container);
        p.button = new BvFaceDevBtn(LoadStringFromID(kPageTable[i].text), this);
        p.button->setObjectName(QLatin1String(kPageTable[i].button));
        p.button->setCloseVisible(false);
        if (i != 8 && i != 9)
            p.button->setMinimumSize(75, 25);
        m_buttonGrid->addWidget(p.button, i < 7 ? 0 : 1, i < 7 ? i : i - 7);
        p.widget = container;
    }
    // The pages built so far; the others keep an empty container and their buttons stay hidden.
    auto place = [&](int i, QWidget *page) { m_pages[i].widget->layout()->addWidget(page); };
    m_fd = new bvSetupFDWidget(m_pages[0].widget);
    place(0, m_fd);
    m_cc = new bvSetupCCountWidget(m_pages[4].widget);
    place(4, m_cc);
    m_cd = new bvSetupCDWidget(m_pages[6].widget);
    m_cd->setObjectName(QStringLiteral("CDWidget"));
    place(6, m_cd);
    m_qd = new bvSetupCDWidget(m_pages[7].widget);
    m_qd->setObjectName(QStringLiteral("QDWidget"));
    place(7, m_qd);
    m_rsd = new bvSetupRSDWidget(m_pages[9].widget);
    place(9, m_rsd);
    m_lcd = new bvSetupLcdWidget(m_pages[3].widget);
    m_lcd->setObjectName(QStringLiteral("lcdWidget"));
    place(3, m_lcd);
    m_hm = new bvSetupHMWidget(m_pages[5].widget);
    m_hm->setObjectName(QStringLiteral("heatMapWidget"));
    place(5, m_hm);
    m_pid = new bvSetupPidWidget(m_pages[2].widget);
    m_pid->setObjectName(QStringLiteral("pidWidget"));
    place(2, m_pid);
    m_pvd = new bvSetupPVDWidget(m_pages[1].widget);
    m_pvd->setObjectName(QStringLiteral("pvdWidget"));
    place(1, m_pvd);
    m_lpd = new bvSetupPVDWidget(m_pages[8].widget);
    m_lpd->setObjectName(QStringLiteral("LPDWidget"));
    place(8, m_lpd);
    auto bind = [](Page &p, auto *page, auto range, auto data, auto display, auto body) {
        p.clear = [page] { page->clearData(); };
        p.timeOut = [page] { page->refreshTimeOut(); };
        p.range = [page, range](const QJsonObject &o) { (page->*range)(o); };
        p.data = [page, data](const QJsonObject &o) { (page->*data)(o); };
        p.display = [page, display] { (page->*display)(QString()); };
        p.body = [page, body] { return (page->*body)(); };
        if constexpr (!std::is_same_v<std::remove_pointer_t<decltype(page)>, bvSetupRSDWidget>)
            p.picture = [page](const QPixmap &pic) { page->setPixmap(pic); };
    };
    bind(m_pages[0], m_fd, &bvSetupFDWidget::analysisFDRange, &bvSetupFDWidget::analysisFDData,
         &bvSetupFDWidget::updateFDInterface, &bvSetupFDWidget::getJsonObject);
    bind(m_pages[4], m_cc, &bvSetupCCountWidget::analysisCCRange, &bvSetupCCountWidget::analysisCCData,
         &bvSetupCCountWidget::updateCCInterface, &bvSetupCCountWidget::getJsonObject);
    for (int i : {6, 7}) {
        bvSetupCDWidget *page = i == 6 ? m_cd : m_qd;
        bind(m_pages[i], page, &bvSetupCDWidget::analysisCDRange, &bvSetupCDWidget::analysisCDData,
             &bvSetupCDWidget::updateCDInterface, &bvSetupCDWidget::getJsonObject);
        m_pages[i].conflictsNamed = true;
    }
    bind(m_pages[3], m_lcd, &bvSetupLcdWidget::analysisRange, &bvSetupLcdWidget::analysisValue,
         &bvSetupLcdWidget::updateInterface, &bvSetupLcdWidget::getHttpObject);
    bind(m_pages[5], m_hm, &bvSetupHMWidget::analysisHMRange, &bvSetupHMWidget::analysisHMData,
         &bvSetupHMWidget::updateHMInterface, &bvSetupHMWidget::getJsonObject);
    // A refused heat map says only that it failed, whatever conflicts the reply names.
    m_pages[5].conflictsNamed = false;
    bind(m_pages[2], m_pid, &bvSetupPidWidget::analysisRange, &bvSetupPidWidget::analysisValue,
         &bvSetupPidWidget::updateInterface, &bvSetupPidWidget::getHttpObject);
    for (int i : {1, 8})
        bind(m_pages[i], i == 1 ? m_pvd : m_lpd, &bvSetupPVDWidget::analysisPVDRange, &bvSetupPVDWidget::analysisPVDData,
             &bvSetupPVDWidget::updatePVDInterface, &bvSetupPVDWidget::getJsonObject);
    bind(m_pages[9], m_rsd, &bvSetupRSDWidget::analysisRSDRange, &bvSetupRSDWidget::analysisRSDData,
         &bvSetupRSDWidget::updateRSDInterface, &bvSetupRSDWidget::getJsonObject);
    // The schedule page keeps its grids across a refresh: it is never cleared, and shows no picture.
    m_schedule = new bvSetupScheduleWidget(m_pages[10].widget);
    place(10, m_schedule);
    Page &sche = m_pages[10];
    sche.clear = [] {};
    sche.timeOut = [this] { m_schedule->refreshTimeOut(); };
    sche.range = [this](const QJsonObject &o) { m_schedule->analysisScheRange(o); };
    sche.data = [this](const QJsonObject &o) { m_schedule->analysisScheData(o); };
    sche.display = [this] { m_schedule->updateScheInterface(); };
    sche.body = [this] { return m_schedule->getJsonObject(); };
    sche.conflictsNamed = false;
}

void bvSetupWidget::init()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, BvRulePage::pageBackground());
    setPalette(pal);
    m_copy->setText(LoadStringFromID(756));
    for (Page &p : m_pages)
        p.button->hide();
    m_fd->hideWidget();
    m_stack->setCurrentIndex(0);
    m_pageIndex = 0;
    changeBtnState();
    m_waitTimer.setInterval(90000);
    buildDeviceList(false);
}

void bvSetupWidget::createConnect()
{
    connect(&m_waitTimer, &QTimer::timeout, this, &bvSetupWidget::stopWaitDialog);
    if (m_registry) {
        connect(m_registry, &BvEquipmentModel::devConnectStatusChange, this, &bvSetupWidget::updataDevLogin);
        connect(m_registry, &BvEquipmentModel::delDevForVMSOpReq, this, QOverload<quint64>::of(&bvSetupWidget::stopStream));
    }
    if (m_tree)
        connect(m_tree, &bvTreeModel::UpdataConfig, this, &bvSetupWidget::updataDevLogin);
    connect(m_list, &QListWidget::itemClicked, this, &bvSetupWidget::OnSingleClicked);
    connect(m_copy, &QPushButton::clicked, this, &bvSetupWidget::copyDevToDevs);
    connect(m_pages[0].button, &BvFaceDevBtn::btnClicked, this, &bvSetupWidget::btnFDetectionClicked);
    connect(m_pages[4].button, &BvFaceDevBtn::btnClicked, this, &bvSetupWidget::btnCCountingClick);
    connect(m_pages[6].button, &BvFaceDevBtn::btnClicked, this, &bvSetupWidget::btnCDClicked);
    connect(m_pages[7].button, &BvFaceDevBtn::btnClicked, this, &bvSetupWidget::btnQDClicked);
    connect(m_pages[9].button, &BvFaceDevBtn::btnClicked, this, &bvSetupWidget::btnRSDClicked);
    connect(m_pages[3].button, &BvFaceDevBtn::btnClicked, this, &bvSetupWidget::btnLCDClicked);
    connect(m_pages[5].button, &BvFaceDevBtn::btnClicked, this, &bvSetupWidget::btnHeatMapClicked);
    connect(m_pages[1].button, &BvFaceDevBtn::btnClicked, this, &bvSetupWidget::btnPVDClicked);
    connect(m_pages[2].button, &BvFaceDevBtn::btnClicked, this, &bvSetupWidget::btnPIDClicked);
    connect(m_pages[8].button, &BvFaceDevBtn::btnClicked, this, &bvSetupWidget::btnLPDClicked);
    connect(m_pid, &bvSetupPidWidget::channelChange, this, &bvSetupWidget::channelChangeSlot);
    connect(m_pid, &bvSetupPidWidget::refreshReq, this, [this] { refreshPage(2); });
    connect(m_pid, &bvSetupPidWidget::saveReq, this, [this] { savePage(2); });
    for (int i : {1, 8}) {
        bvSetupPVDWidget *page = i == 1 ? m_pvd : m_lpd;
        connect(page, &bvSetupPVDWidget::channelChange, this, &bvSetupWidget::channelChangeSlot);
        connect(page, &bvSetupPVDWidget::refreshPVDReq, this, [this, i] { refreshPage(i); });
        connect(page, &bvSetupPVDWidget::savePVDReq, this, [this, i] { savePage(i); });
    }
    connect(m_lcd, &bvSetupLcdWidget::channelChange, this, &bvSetupWidget::channelChangeSlot);
    connect(m_lcd, &bvSetupLcdWidget::refreshReq, this, [this] { refreshPage(3); });
    connect(m_lcd, &bvSetupLcdWidget::saveReq, this, [this] { savePage(3); });
    connect(m_hm, &bvSetupHMWidget::channelChange, this, &bvSetupWidget::channelChangeSlot);
    connect(m_hm, &bvSetupHMWidget::refreshHMReq, this, [this] { refreshPage(5); });
    connect(m_hm, &bvSetupHMWidget::saveHMapReq, this, [this] { savePage(5); });
    connect(m_rsd, &bvSetupRSDWidget::channelChange, this, &bvSetupWidget::channelChangeSlot);
    connect(m_rsd, &bvSetupRSDWidget::refreshRSDReq, this, [this] { refreshPage(9); });
    connect(m_rsd, &bvSetupRSDWidget::saveRSDReq, this, [this] { savePage(9); });
    connect(m_pages[10].button, &BvFaceDevBtn::btnClicked, this, &bvSetupWidget::btnScheduleClicked);
    connect(m_schedule, &bvSetupScheduleWidget::refreshScheReq, this, [this] { refreshPage(10); });
    connect(m_schedule, &bvSetupScheduleWidget::saveScheapReq, this, [this] { savePage(10); });
    connect(m_fd, &bvSetupFDWidget::channelChange, this, &bvSetupWidget::channelChangeSlot);
    connect(m_fd, &bvSetupFDWidget::refreshFDReq, this, [this] { refreshPage(0); });
    connect(m_fd, &bvSetupFDWidget::savaFDRrq, this, [this] { savePage(0); });
    connect(m_cc, &bvSetupCCountWidget::channelChange, this, &bvSetupWidget::channelChangeSlot);
    connect(m_cc, &bvSetupCCountWidget::refreshCCReq, this, [this] { refreshPage(4); });
    connect(m_cc, &bvSetupCCountWidget::saveCCountReq, this, [this] { savePage(4); });
    for (int i : {6, 7}) {
        bvSetupCDWidget *page = i == 6 ? m_cd : m_qd;
        connect(page, &bvSetupCDWidget::channelChange, this, &bvSetupWidget::channelChangeSlot);
        connect(page, &bvSetupCDWidget::refreshCdReq, this, [this, i] { refreshPage(i); });
        connect(page, &bvSetupCDWidget::saveCDReq, this, [this, i] { savePage(i); });
    }
    connect(this, &bvSetupWidget::sendPicture, this, &bvSetupWidget::recvPicture);
}

QList<DeviceIteminfo *> bvSetupWidget::allDevices() const { return aisetup::devicesById(m_devices, m_registry); }

DeviceIteminfo *bvSetupWidget::deviceById(quint64 id) const { return aisetup::deviceWithId(allDevices(), id); }

void bvSetupWidget::buildDeviceList(bool update)
{
    if (update)
        m_list->clear();
    aisetup::addDeviceRows(m_list, allDevices(), m_tree, update);
    m_copy->setEnabled(m_list->count() >= 2);
}

void bvSetupWidget::updataDevLogin()
{
    buildDeviceList(true);
    if (m_curDev) {
        const int row = aisetup::rowOfDevice(m_list, quint64(m_curDev->ID));
        if (row >= 0) {
            m_list->setCurrentRow(row);
            return;
        }
        m_curChannel = -1;
        attachDevice(nullptr);
    }
    m_pageIndex = 0;
    changeBtnState();
    stopWaitDialog();
    m_fd->clearData();
    m_fd->hideWidget();
    m_stack->setCurrentIndex(0);
}

void bvSetupWidget::attachDevice(DeviceIteminfo *device)
{
    if (m_replies)
        disconnect(m_replies);
    m_curDev = device;
    if (device)
        m_replies = connect(device, &DeviceIteminfo::sendHttpObjSigSetupWidget, this, &bvSetupWidget::HttpRespSlot);
}

void bvSetupWidget::OnSingleClicked(QListWidgetItem *item)
{
    if (m_curDev) {
        m_curChannel = -1;
        stopStream();
    }
    DeviceIteminfo *found = item && item->type() ? deviceById(quint64(item->type())) : nullptr;
    attachDevice(found);
    m_refreshing = m_saving = m_copying = false;
    if (!found)
        return;
    AnalyzeAlarmConfig();
}

void bvSetupWidget::AnalyzeAlarmConfig()
{
    const QJsonArray sub = m_curDev->m_aiPages;
    if (sub.isEmpty())
        return;
    QJsonArray pages;
    for (const QJsonValue &v : sub)
        if (v.toObject().value(QStringLiteral("title")).toString() == QLatin1String("Setup")) {
            pages = v.toObject().value(QStringLiteral("pages")).toArray();
            break;
        }
    if (pages.isEmpty())
        return;
    showAlarmConfigBtn(pages);
    if (m_curDev)
        refreshPage(0);
}

void bvSetupWidget::showAlarmConfigBtn(const QJsonArray &pages)
{
    for (Page &p : m_pages) {
        p.button->hide();
        m_buttonGrid->removeWidget(p.button);
    }
    int row0 = 0, row1 = 0;
    for (int j = 0; j < pages.size(); ++j) {
        const QString key = pages.at(j).toObject().value(QStringLiteral("page")).toString();
        for (Page &p : m_pages) {
            if (key != QLatin1String(p.key))
                continue;
            if (!p.range)
                break;  // not built here: no button
            if (j <= 6)
                m_buttonGrid->addWidget(p.button, 0, row0++);
            else
                m_buttonGrid->addWidget(p.button, 1, row1++);
            p.button->show();
            break;
        }
    }
}

void bvSetupWidget::changeBtnState()
{
    for (Page &p : m_pages)
        p.button->setSelectedEx(false, false);
    if (m_pageIndex >= 0 && m_pageIndex < kPages)
        m_pages[m_pageIndex].button->setSelectedEx(true, false);
}

void bvSetupWidget::refreshPage(int page)
{
    if (!m_curDev || !m_pages[page].range)
        return;
    m_refreshing = true;
    m_pageIndex = page;
    changeBtnState();
    m_pages[page].clear();
    sendHttpReq(41 + 3 * page);
}

void bvSetupWidget::savePage(int page)
{
    m_saving = true;
    sendHttpReq(43 + 3 * page);
}

void bvSetupWidget::btnFDetectionClicked() { refreshPage(0); }
void bvSetupWidget::btnCCountingClick() { refreshPage(4); }
void bvSetupWidget::btnCDClicked() { refreshPage(6); }
void bvSetupWidget::btnQDClicked() { refreshPage(7); }
void bvSetupWidget::btnRSDClicked() { refreshPage(9); }
void bvSetupWidget::btnHeatMapClicked() { refreshPage(5); }
void bvSetupWidget::btnLCDClicked() { refreshPage(3); }
void bvSetupWidget::btnPVDClicked() { refreshPage(1); }
void bvSetupWidget::btnPIDClicked() { refreshPage(2); }
void bvSetupWidget::btnLPDClicked() { refreshPage(8); }
void bvSetupWidget::btnScheduleClicked() { refreshPage(10); }

bool bvSetupWidget::sendHttpReq(int code)
{
    if (!m_curDev || !m_curDev->http())
        return false;
    if (!m_curDev->m_bLogined || !m_curDev->isOnlineDev()) {
        failed(LoadStringFromID(1310));
        return false;
    }
    const QString path = requestPath(code);
    if (path.isEmpty())
        return false;
    qDebug() << "sendHttpReq: " << code << "m_curDev:" << m_curDev->Name;
    QJsonObject body = channelQuery();
    if (code >= 71 && code <= 73)
        body = QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}, {QStringLiteral("data"), QJsonObject()}};
    if (code != kProbeCode && (code - 41) % 3 == 2) {
        const Page &p = m_pages[(code - 41) / 3];
        if (!p.body)
            return false;
        body = p.body();
        if (m_copying)
            filterNotOnlineChannels(body, m_onlineChannels);
    }
    m_curDev->http()->postAPI(path, body, code, kRequestTimeoutSec, -1);
    startWaitDialog();
    return true;
}

bool bvSetupWidget::isBuilt(int code) const
{
    if (code == kProbeCode || code == -1)
        return true;
    return code >= 41 && code <= 73 && m_pages[(code - 41) / 3].range;
}

void bvSetupWidget::filterNotOnlineChannels(QJsonObject &body, const QList<QString> &online)
{
    QJsonObject data = body.value(QStringLiteral("data")).toObject();
    QJsonObject channels = data.value(QStringLiteral("channel_info")).toObject();
    for (const QString &key : channels.keys())
        if (!online.contains(key))
            channels.remove(key);
    data.insert(QStringLiteral("channel_info"), channels);
    body.insert(QStringLiteral("data"), data);
}

void bvSetupWidget::copyDevToDevs()
{
    QListWidgetItem *current = m_list->currentItem() ? m_list->currentItem() : m_list->item(0);
    const QString source = current ? current->text() : QString();
    QStringList names;
    for (int r = 0; r < m_list->count(); ++r)
        names << m_list->item(r)->text();
    if (source.isEmpty() || names.size() < 2)
        return;
    auto *content = new bvAlarmCopyWidget(nullptr);
    content->setItems(names, source, LoadStringFromID(1440));
    QString from;
    QStringList to;
    connect(content, &bvAlarmCopyWidget::copyRequest, this, [&](const QString &f, const QStringList &t) {
        from = f;
        to = t;
    });
    auto *dialog = new Dialog_Base(content, LoadStringFromID(1577), this, true, 0);
    dialog->exec();
    delete dialog;
    if (!from.isEmpty() && !to.isEmpty())
        startCopy(from, to);
}

void bvSetupWidget::startCopy(const QString &source, const QStringList &targets)
{
    // Devices are taken by the IDs their list rows carry, not by name: two devices of one name
    // are two rows, and only the ticked rows' devices are written.
    DeviceIteminfo *sourceDev = nullptr;
    m_copyTargets.clear();
    for (int r = 0; r < m_list->count(); ++r) {
        const QListWidgetItem *item = m_list->item(r);
        DeviceIteminfo *d = item->type() ? deviceById(quint64(item->type())) : nullptr;
        if (!d)
            continue;
        if (targets.contains(item->text()) && item->text() != source)
            m_copyTargets << quint64(d->ID);
        else if (item->text() == source && !sourceDev)
            sourceDev = d;
    }
    if (!sourceDev || m_copyTargets.isEmpty())
        return;
    m_copying = true;
    m_devBeforeCopy = m_curDev;
    attachDevice(sourceDev);
    m_queue = {41, 44, 47, 50, 53, 56, 59, 62, 66, 69, 71};
    for (int i = 0; i < m_copyTargets.size(); ++i)
        m_queue << QList<int>{74, 43, 46, 49, 52, 55, 58, 61, 64, 67, 70, 73};
    m_queue << -1;
    getNextHttp();
}

void bvSetupWidget::getNextHttp()
{
    while (!m_queue.isEmpty() && !isBuilt(m_queue.first()))
        m_queue.removeFirst();  // pages not built here have nothing to read or write
    if (m_queue.isEmpty())
        return;
    const int code = m_queue.takeFirst();
    if (code == -1) {
        copyDevRes(true, QString());
        return;
    }
    if (code == kProbeCode) {
        DeviceIteminfo *target = m_copyTargets.isEmpty() ? nullptr : deviceById(m_copyTargets.takeFirst());
        if (!target) {
            copyDevRes(false, LoadStringFromID(1310));  // the device left the registry during the run
            return;
        }
        attachDevice(target);
    }
    // A refused request gets no reply: the run ends here rather than waiting on nothing.
    if (!sendHttpReq(code))
        copyDevRes(false, LoadStringFromID(1310));
}

void bvSetupWidget::getOnlineChannels(const QJsonObject &reply)
{
    m_onlineChannels.clear();
    const QJsonObject channels = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("channel_info")).toObject();
    for (auto it = channels.begin(); it != channels.end(); ++it)
        if (!it.value().toObject().contains(QStringLiteral("reason")))
            m_onlineChannels << it.key();
    if (m_onlineChannels.isEmpty())
        for (int i = 0; i < 11 && !m_queue.isEmpty(); ++i)
            m_queue.removeFirst();  // nothing online: the target's Sets are skipped
}

void bvSetupWidget::copyDevRes(bool ok, const QString &reason)
{
    m_copying = false;
    m_queue.clear();
    stopWaitDialog();
    attachDevice(nullptr);
    if (m_devBeforeCopy) {
        const QString name = m_devBeforeCopy->Name;
        m_devBeforeCopy = nullptr;
        QListWidgetItem *found = nullptr;
        for (int r = 0; r < m_list->count() && !found; ++r)
            if (m_list->item(r)->text() == name)
                found = m_list->item(r);
        if (found) {
            m_list->setCurrentItem(found);
            OnSingleClicked(found);
        } else {
            m_pageIndex = 0;
            m_fd->clearData();
            m_fd->hideWidget();
            changeBtnState();
            m_stack->setCurrentIndex(0);
        }
    }
    if (ok)
        succeeded(LoadStringFromID(1564));
    else
        failed(LoadStringFromID(1565) + reason);
}

QString bvSetupWidget::analysisRes(const QJsonObject &reply)
{
    const QJsonArray codes = reply.value(QStringLiteral("ch_error_code")).toArray();
    if (codes.isEmpty() || codes.first().toObject().isEmpty())
        return LoadStringFromID(1171);
    QStringList names;
    for (const QJsonValue &v : codes.first().toObject().value(QStringLiteral("mutual_array")).toArray()) {
        const QString n = v.toString();
        names << (n == QLatin1String("PD&VD") ? LoadStringFromID(1563)
                  : n == QLatin1String("PID") ? LoadStringFromID(1567)
                  : n == QLatin1String("LCD") ? LoadStringFromID(1566)
                  : n == QLatin1String("CC")  ? LoadStringFromID(1583)
                                              : n);
    }
    return LoadStringFromID(1645) + names.join(QLatin1Char(','));
}

void bvSetupWidget::HttpRespSlot(int index, QJsonObject obj, int res)
{
    qDebug() << "HttpRespSlot" << index << "result" << res;
    if (res != 0 || obj.isEmpty()) {
        if (m_refreshing)
            refreshTimeOut();
        if (m_saving) {
            m_saving = false;
            stopWaitDialog();
            failed(LoadStringFromID(378));
        }
        if (m_copying)
            copyDevRes(false, LoadStringFromID(378));
        return;
    }
    if (index == kProbeCode) {
        getOnlineChannels(obj);
        getNextHttp();
        return;
    }
    if (index < 41 || index > 73)
        return;
    const int page = (index - 41) / 3, kind = (index - 41) % 3;
    Page &p = m_pages[page];
    if (!p.range)
        return;
    const bool success = obj.value(QStringLiteral("result")).toString() == QLatin1String("success");
    if (kind == 0) {
        p.range(obj);
        sendHttpReq(index + 1);
    } else if (kind == 1) {
        p.data(obj);
        if (m_copying) {
            // The schedules go out from the grids: they are rebuilt from the source's reply, so the
            // copy sends the source's schedules, not the ones last shown.
            if (page == 10)
                p.display();
            getNextHttp();
            return;
        }
        m_refreshing = false;
        p.display();
        m_stack->setCurrentIndex(page);
        stopWaitDialog();
        succeeded(LoadStringFromID(1348));
    } else if (m_copying) {
        if (success)
            getNextHttp();
        else
            copyDevRes(false, page <= 4 ? analysisRes(obj) : QString());
    } else {
        m_saving = false;
        stopWaitDialog();
        if (success)
            succeeded(LoadStringFromID(225));
        else
            failed(p.conflictsNamed ? analysisRes(obj) : LoadStringFromID(1171));
    }
}

void bvSetupWidget::startWaitDialog() { aisetup::startModalWait(m_wait, m_waitTimer, this); }

void bvSetupWidget::stopWaitDialog() { aisetup::stopModalWait(m_wait, m_waitTimer); }

void bvSetupWidget::refreshTimeOut()
{
    if (m_pageIndex >= 0 && m_pageIndex < kPages && m_pages[m_pageIndex].timeOut) {
        m_pages[m_pageIndex].timeOut();
        m_stack->setCurrentIndex(m_pageIndex);
    }
    m_refreshing = false;
    stopWaitDialog();
    failed(LoadStringFromID(211));
}

void bvSetupWidget::channelChangeSlot(const QString &curChannel)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    const QRegularExpressionMatch m = digits.match(curChannel);
    if (!m.hasMatch())
        return;
    const int n = m.captured().left(9).toInt();
    if (n != m_curChannel + 1 && m_curDev) {
        m_curChannel = n - 1;
        startStream(n - 1);
    }
}

void bvSetupWidget::startStream(int channel)
{
    if (m_stream.start(m_curDev, channel, this, &bvSetupWidget::pictureCb, kPictureGapMs, 320, 240))
        s_lastPicture = nowMs();
}

void bvSetupWidget::pictureCb(const BvPlayPictureRecord *picture, void *user)
{
    if (!picture || !picture->bmp || picture->length <= 0)
        return;
    const qint64 now = nowMs();
    qint64 last = s_lastPicture.load();
    if (now - last < kPictureGapMs || !s_lastPicture.compare_exchange_strong(last, now))
        return;
    const BvDelivery::ReceiverId owner = devBase::sessionOwner(user);
    if (!owner)
        return;
    // Taken (and scaled) here, off the GUI thread; only the pixmap is made there. The rows stay
    // as the BMP has them: the page's paint widens them while putting them into the window. The
    // library keeps these bytes for us until the image goes (a reference handed over, not a
    // copy); a picture it cannot keep is copied.
    const long long key = bv_keep_picture(picture);
    QImage image = key ? LivePicture::wrapBmp(picture->bmp, picture->length, &releasePicture, keyInfo(key))
                       : LivePicture::keepBmp(picture->bmp, picture->length);
    if (image.isNull())
        return;
    if (image.size() != QSize(320, 240))
        image = LivePicture::fromBmp(picture->bmp, picture->length).scaled(320, 240, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    BvDelivery::post(owner, new QEvent(kPictureEvent), [image](QObject *host) {
        emit static_cast<bvSetupWidget *>(host)->sendPicture(QPixmap::fromImage(image, Qt::NoFormatConversion));
    });
}

void bvSetupWidget::customEvent(QEvent *event)
{
    if (event->type() != kPictureEvent)
        QWidget::customEvent(event);
}

void bvSetupWidget::recvPicture(QPixmap pixmap)
{
    if (m_pageIndex >= 0 && m_pageIndex <= 8 && m_pages[m_pageIndex].picture)
        m_pages[m_pageIndex].picture(pixmap);
}

void bvSetupWidget::stopStream() { m_stream.stop(m_curDev); }

void bvSetupWidget::stopStream(quint64 id)
{
    if (m_curDev && quint64(m_curDev->ID) == id)
        stopStream();
}
