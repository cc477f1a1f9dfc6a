#include "devicemanage/Widget_Device_Online.h"

#include "base/DeviceJson.h"
#include "devicemanage/SealedRecoveryMemory.h"

#include "base/XmlLanguage.h"
#include "bvAdapter/bvMulticastDriver.h"
#include "bvAdapter/bvMulticastSearch.h"
#include "devicemanage/DeviceInitializeRun.h"
#include "devicemanage/DeviceManageEnv.h"
#include "devicemanage/FoundDevicePwdRecovery.h"
#include "devicemanage/Widget_Device_Online_Add.h"
#include "devicemanage/Widget_QBarcode.h"
#include "devicemanage/widget_device_modify_new.h"
#include "devices/DeviceIteminfo.h"
#include "devices/Httparam.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/searchBase.h"
#include "tree/BvEquipment.h"
#include "tree/BvEquipmentHeadView.h"
#include "tree/BvEquipmentModel.h"
#include "tree/BvOnlineDevicesDelegate.h"
#include "tree/BvOnlineDevicesModel.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/tables/BvTableView.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

int Widget_Device_Online::s_nNullDeviceID = 1;

namespace {

std::function<void(widget_Device_Initialize *)> &onlineInitializeHook()
{
    static std::function<void(widget_Device_Initialize *)> hook;
    return hook;
}

QPushButton *onlinePageButton(QWidget *parent, int text)
{
    auto *b = new QPushButton(LoadStringFromID(text), parent);
    b->setObjectName(QStringLiteral("tablebtn"));
    return b;
}

// An unsigned 64-bit member read from the raw result text, so no double rounding loses bits.
quint64 onlineExactU64(const QByteArray &text, const char *key)
{
    const QRegularExpression re(QStringLiteral("\"%1\"\\s*:\\s*(\\d+)").arg(QLatin1String(key)));
    const auto m = re.match(QString::fromUtf8(text));
    return m.hasMatch() ? m.captured(1).toULongLong() : 0;
}

quint16 onlinePort(const QJsonObject &o, const char *key)
{
    const int v = o.value(QLatin1String(key)).toInt();
    return v > 0 && v <= 65535 ? quint16(v) : 0;
}

quint32 onlineCount(const QJsonObject &o, const char *key)
{
    const double v = o.value(QLatin1String(key)).toDouble();
    return v > 0 && v < 4294967296.0 ? quint32(v) : 0;
}

}  // namespace

Widget_Device_Online::Widget_Device_Online(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(LoadStringFromID(780), this));
    m_pComDevType = new QComboBox(this);
    m_pComDevType->setFixedSize(125, 35);
    m_pComDevType->addItem(LoadStringFromID(584), 0);
    if (!DeviceManageEnv::edition(5))
        m_pComDevType->addItem(LoadStringFromID(587), 3);
    m_pComDevType->setCurrentIndex(0);
    top->addWidget(m_pComDevType);
    m_pBtnRefresh = onlinePageButton(this, 781);
    m_pBtnFlilterSearch = onlinePageButton(this, 782);
    top->addWidget(m_pBtnRefresh);
    top->addWidget(m_pBtnFlilterSearch);
    top->addStretch();
    top->addWidget(new QLabel(LoadStringFromID(783), this));
    m_pTotalNumLab = new QLabel(QStringLiteral("0"), this);
    top->addWidget(m_pTotalNumLab);
    top->addWidget(new QLabel(LoadStringFromID(784), this));
    m_pSelectNumLab = new QLabel(QStringLiteral("0"), this);
    top->addWidget(m_pSelectNumLab);
    layout->addLayout(top);

    m_model = BvOnlineDevicesModel::getOnlineDeviceModel();
    if (m_model)
        m_model->setRegistry(DeviceManageEnv::registry());
    // The library runs one ONVIF search at a time: the registry's online check waits while this
    // tab searches or changes a device.
    if (BvEquipmentModel *registry = DeviceManageEnv::registry()) {
        const QPointer<Widget_Device_Online> tab(this);
        registry->hooks().onlineTabBusy = [tab] { return tab && !tab->canBeCloseOrNot(); };
    }
    // The kit's hover view: the model paints the row under the mouse, and leaving the list puts
    // back the hand cursor its buttons set.
    m_view = new BvTableView(this);
    m_view->setObjectName(QStringLiteral("OnlineTableView"));
    m_header = new BvEquipmentHeadView(11, Qt::Horizontal, m_view);
    m_view->setHorizontalHeader(m_header);
    // The view filters its own header: entering it counts as leaving the rows.
    m_header->setMouseTracking(true);
    m_header->installEventFilter(m_view);
    m_view->setModel(m_model);
    m_delegate = new BvOnlineDevicesDelegate(m_view);
    m_view->setItemDelegate(m_delegate);
    m_header->setStretchLastSection(true);
    m_header->setDefaultAlignment(Qt::AlignCenter);
    m_header->setSectionsClickable(true);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setMouseTracking(true);
    m_view->verticalHeader()->hide();
    const int widths[] = {40, 140, 140, 100, 100, 80, 140, 140, 120, 60, 120};
    for (int c = 0; c < int(sizeof widths / sizeof widths[0]); ++c)
        m_view->setColumnWidth(c, widths[c]);
    m_view->setSortingEnabled(false);
    m_header->setSortIndicatorShown(true);
    // The list opens sorted by name, descending, as its indicator shows: with the view's own
    // sorting off this sorts the model itself, whose order every later re-sort keeps.
    if (m_model)
        m_model->m_bSortEnabled = true;
    m_view->sortByColumn(10, Qt::DescendingOrder);
    layout->addWidget(m_view);

    auto *bottom = new QHBoxLayout;
    m_searchingLabel = new QLabel(this);
    m_searchingLabel->setObjectName(QStringLiteral("SearchingLabel"));
    bottom->addWidget(m_searchingLabel);
    bottom->addStretch();
    m_pBtnAddDevice = onlinePageButton(this, 767);
    bottom->addWidget(m_pBtnAddDevice);
    layout->addLayout(bottom);

    if (m_oemTypeList.isEmpty())
        m_oemTypeList << QStringLiteral("default") << QStringLiteral("edition-a") << QStringLiteral("edition-b")
                      << QStringLiteral("edition-c") << QStringLiteral("edition-d") << QStringLiteral("edition-e")
                      << QStringLiteral("edition-f");
    m_oemTypeIndex = DeviceManageEnv::edition(59) ? 6 : 0;

    m_http = new Httparam(this);
    m_driver = new bvMulticastDriver(this);

    m_searchTimer.setSingleShot(true);
    m_animation.setInterval(500);
    m_httpClear.setSingleShot(true);
    m_httpClear.setInterval(100);
    connect(&m_searchTimer, &QTimer::timeout, this, &Widget_Device_Online::SearchTimeout);
    connect(&m_animation, &QTimer::timeout, this, &Widget_Device_Online::animationStep);
    connect(&m_httpClear, &QTimer::timeout, m_http, &Httparam::clear_http);

    connect(m_header, &QHeaderView::sectionClicked, this, &Widget_Device_Online::sortByColumnRes);
    if (m_model) {
        connect(m_model, &BvOnlineDevicesModel::checkStateToHeaderView, m_header,
                &BvEquipmentHeadView::onCheckStateChangeToTable);
        connect(m_header, &BvEquipmentHeadView::checkStateChange, m_model, &BvOnlineDevicesModel::onCheckStateChange);
        connect(m_model, &BvOnlineDevicesModel::selectedCount, this,
                [this](int n) { m_pSelectNumLab->setText(QString::number(n)); });
    }
    connect(m_delegate, &BvOnlineDevicesDelegate::GetP2PIDInfoRequest, this, &Widget_Device_Online::GetP2PIDInfoRespone);
    connect(m_delegate, &BvOnlineDevicesDelegate::AddDeviceRequest, this, &Widget_Device_Online::AddDeviceRespone);
    connect(m_delegate, &BvOnlineDevicesDelegate::EidtedDevInfoRequest, this,
            &Widget_Device_Online::EidtedDevInfoRespone);
    connect(m_delegate, &BvOnlineDevicesDelegate::RecoverPwd, this, &Widget_Device_Online::onRecoverPwdClicked);
    connect(m_http, &Httparam::HttpResp, this, &Widget_Device_Online::dispatchHttpResp);
    connect(m_driver, &bvMulticastDriver::deviceFound, this, &Widget_Device_Online::onMulticastFound);
    connect(m_driver, &bvMulticastDriver::searchFinished, this, &Widget_Device_Online::onMulticastWindowClosed);
    connect(m_driver, &bvMulticastDriver::activationResult, this, &Widget_Device_Online::onActivation);
    connect(m_driver, &bvMulticastDriver::networkChangeResult, this, &Widget_Device_Online::onNetworkChange);
    connect(m_driver, &bvMulticastDriver::answerTimeout, this, &Widget_Device_Online::onAnswerTimeout);
    connect(m_pBtnRefresh, &QPushButton::clicked, this, &Widget_Device_Online::refresh);
    connect(m_pBtnFlilterSearch, &QPushButton::clicked, this, &Widget_Device_Online::OnBtnFilterSearchClicked);
    connect(m_pBtnAddDevice, &QPushButton::clicked, this, &Widget_Device_Online::OnBtnAddDeviceClicked);
}

Widget_Device_Online::~Widget_Device_Online()
{
    // Stop before the records go: no result of the library's search is posted after this, and
    // the HTTP client and the driver (children, deleted later) no longer reach this page.
    disconnect(m_http, nullptr, this, nullptr);
    disconnect(m_driver, nullptr, this, nullptr);
    if (BvEquipmentModel *registry = DeviceManageEnv::registry())
        registry->hooks().onlineTabBusy = nullptr;
    stopSdkSearch();
    m_http->clear_http();
    if (m_model)
        m_model->clearModel();
    clearDevInfoList();
}

void Widget_Device_Online::setTimeouts(int searchMs, int windowMs, int answerMs)
{
    m_searchMs = searchMs;
    m_driver->setTimeouts(windowMs, answerMs);
}

void Widget_Device_Online::setInitializeFormHook(std::function<void(widget_Device_Initialize *)> hook)
{
    onlineInitializeHook() = std::move(hook);
}

QString Widget_Device_Online::rangeUrl(const QString &ip, quint16 webPort)
{
    return QStringLiteral("%1://%2:%3/%4")
        .arg(webPort == 443 ? QStringLiteral("https") : QStringLiteral("http"), ip, QString::number(webPort),
             QStringLiteral("API/Login/Range"));
}

quint64 Widget_Device_Online::multicastTypeWord(const DevinceInfo &device)
{
    switch (device.category) {
    case 2:  // switch: the port count decides the model
        switch (device.channelNum) {
        case 4: case 5: case 6: return 0x42760700012f0501ULL;
        case 8: case 9: case 10: return 0x42760700012f0901ULL;
        case 16: case 17: case 18: return 0x42760700012f1802ULL;
        default: return 0;
        }
    case 1:  // recorder
        if (device.analogChannelNum == 0)
            return 0x4276030000000000ULL;
        return device.analogChannelNum == device.channelNum ? 0x4276000000000000ULL : 0x4276060000000000ULL;
    case 0:
        return 0x4276040000000000ULL;
    default:
        return 0;
    }
}

int Widget_Device_Online::protocolValue() const
{
    return m_pComDevType->isHidden() ? 0 : m_pComDevType->currentData().toInt();
}

QPoint Widget_Device_Online::getCenterPos() const
{
    return m_view->mapToGlobal(m_view->rect().center());
}

void Widget_Device_Online::updateDeviceLsStatus()
{
    for (BvEquipment *e : qAsConst(m_addList))
        e->m_addState = 1;
    if (m_model)
        m_model->afterAddOnlineDevice();
}

// ---- searching

void Widget_Device_Online::clearDevInfoList()
{
    m_searchCount = 0;
    m_bSearchFinish = false;
    m_multicastCount = m_multicastReplyCount = 0;
    // The clear that the last search's end started would drop this search's probes.
    m_httpClear.stop();
    m_http->clear_http();
    m_devInfoList.clear();
    m_multicastDevList.clear();
    m_records.clear();
}

void Widget_Device_Online::stopSdkSearch()
{
    if (!m_search)
        return;
    void *s = m_search;
    devBase::searchDevStop(&s);
    m_search = nullptr;
}

void Widget_Device_Online::startSdkSearch(const QJsonObject &request)
{
    if (BvEquipmentModel *registry = DeviceManageEnv::registry())
        registry->stopOnvifSearch();
    stopSdkSearch();
    m_searchJson = QJsonDocument(request).toJson(QJsonDocument::Compact);
    _Search_Params_ params;
    params.vendor = VendorType(m_bRangeSearch ? 0 : protocolValue());
    params.owner = this;
    params.user = this;
    params.json = m_searchJson.constData();
    m_search = devBase::searchDev(&params);
}

void Widget_Device_Online::refresh()
{
    if (m_model)
        m_model->clearModel();
    m_pSelectNumLab->setText(QStringLiteral("0"));
    m_addList.clear();  // its rows went with the model's
    clearDevInfoList();
    m_bRangeSearch = false;
    m_bSearchActive = true;
    m_editMac.clear();
    const int mode = protocolValue();
    m_animation.start();
    m_pBtnRefresh->setEnabled(false);
    m_pBtnFlilterSearch->setEnabled(false);
    m_bMulticastDone = true;
    if (mode == 0)
        m_bMulticastDone = !m_driver->startSearch();
    startSdkSearch(QJsonObject{
        {QStringLiteral("oem type"), m_oemTypeList.value(m_oemTypeIndex, QStringLiteral("default"))}});
    m_searchTimer.start(m_searchMs > 0 ? m_searchMs : mode == 3 ? kOnvifSearchTimeoutMs : kSearchTimeoutMs);
}

bool Widget_Device_Online::runPairDialog(Widget_DialogBase *form, int title, QString &first, QString &second)
{
    Dialog_Base frame(form, LoadStringFromID(title), this);
    if (DeviceManageEnv::runModal(&frame) != 1)
        return false;
    std::unique_ptr<DeviceManageTextPair> pair(qobject_cast<DeviceManageTextPair *>(frame.resultObject()));
    if (!pair)
        return false;
    first = pair->first;
    second = pair->second;
    return true;
}

void Widget_Device_Online::OnBtnFilterSearchClicked()
{
    QString start, stop;
    if (!runPairDialog(new Widget_Device_Online_NetFilter, 607, start, stop))
        return;
    if (m_model)
        m_model->clearModel();
    m_addList.clear();
    clearDevInfoList();
    m_bRangeSearch = true;
    m_bSearchActive = true;
    m_bMulticastDone = true;
    // The address-range search is the library's alone and always asks for the default edition.
    startSdkSearch(QJsonObject{{QStringLiteral("oem type"), QStringLiteral("default")},
                               {QStringLiteral("start ip"), start},
                               {QStringLiteral("stop ip"), stop}});
    if (m_search && m_search->startResult() == -3) {
        // A range the library refuses (over 65,536 addresses) gives no result and no end.
        stopSdkSearch();
        searchComplete();
        DeviceManageEnv::toast(LoadStringFromID(kRangeTooLargeText));
    }
}

void Widget_Device_Online::customEvent(QEvent *event)
{
    if (event->type() != QEvent::Type(1001))
        return;
    auto *e = static_cast<QDevDataEvent *>(event);
    const QByteArray text = e->m_data ? QByteArray(e->m_data, e->m_len) : QByteArray();
    const QJsonObject o = DeviceJson::parse(text).object();
    // The address-range search is the family's own search whatever the selector shows: its
    // devices are probed and added as the family's, never as ONVIF cameras.
    const int protocol = m_bRangeSearch ? 0 : protocolValue();
    if (o.isEmpty()) {
        // The library's end marker.
        if (protocol == 0 && m_searchCount > 0) {
            m_bSearchFinish = true;
            checkComplete();
        } else {
            m_driver->transport()->stopResv();
            finishSearch();
        }
        return;
    }
    auto rec = std::make_unique<DevinceInfo>();
    DevinceInfo *r = rec.get();
    r->ip = o.value(QLatin1String("ip")).toString();
    r->p2pId = o.value(QLatin1String("p2p id")).toString();
    r->mac = o.value(QLatin1String("mac addr")).toString();
    r->dns1 = o.value(QLatin1String("dns1")).toString();
    r->dns2 = o.value(QLatin1String("dns2")).toString();
    r->deviceVersion = o.value(QLatin1String("device version")).toString();
    r->deviceName = o.value(QLatin1String("device name")).toString();
    r->netmask = o.value(QLatin1String("netmask")).toString();
    r->gateway = o.value(QLatin1String("gateway")).toString();
    r->networkMode = o.value(QLatin1String("network mode")).toString();
    r->mediaPort = onlinePort(o, "media port");
    r->webPort = onlinePort(o, "web port");
    if (r->webPort == 0)
        r->webPort = 80;
    r->channelNum = onlineCount(o, "channel number");
    r->analogChannelNum = onlineCount(o, "analogy channel number");
    r->deviceTypeUll = onlineExactU64(text, "device type ull");
    r->searchKind = protocol;
    r->activated = true;
    r->wiredConnected = true;
    if (!createDevInfoList(r))
        return;
    m_records.push_back(std::move(rec));
    if (protocol != 0) {
        if (m_model) {
            m_model->addDevice(r);
            m_model->refresh();
        }
        return;
    }
    getRangeInfo(r);
}

void Widget_Device_Online::onMulticastFound(const DevinceInfo &device)
{
    for (const DevinceInfo *m : m_multicastDevList)
        if (m->mac == device.mac)
            return;
    auto rec = std::make_unique<DevinceInfo>(device);
    DevinceInfo *r = rec.get();
    r->searchKind = protocolValue();
    r->deviceTypeUll = multicastTypeWord(*r);
    m_records.push_back(std::move(rec));
    createDevInfoList(r);  // a record the found list refuses is kept for its multicast data
    m_multicastDevList.push_back(r);
    ++m_multicastCount;
    getRangeInfo(r);
}

void Widget_Device_Online::onMulticastWindowClosed()
{
    m_bMulticastDone = true;
    checkComplete();
}

bool Widget_Device_Online::createDevInfoList(DevinceInfo *record)
{
    static const QRegularExpression p2p(QStringLiteral("^[A-Za-z0-9]+$"));
    if (!(record->p2pId.size() > 7 && p2p.match(record->p2pId).hasMatch()))
        record->p2pId.clear();
    if (record->deviceName.isEmpty())
        record->deviceName = LoadStringFromID(606).arg(s_nNullDeviceID++);
    // The same MAC is the same device. Two answers without one are not taken for one device:
    // both are listed, and adding either meets the address and ID conflict check of the rows.
    for (const DevinceInfo *f : m_devInfoList) {
        if (!record->mac.isEmpty() && f->mac.compare(record->mac, Qt::CaseInsensitive) == 0)
            return false;
        if (f->ip.compare(record->ip, Qt::CaseInsensitive) == 0
            && (f->mediaPort == record->mediaPort || f->webPort == record->webPort))
            qDebug() << "found device: address and port also used by" << f->mac;
        else if (!record->p2pId.isEmpty() && f->p2pId == record->p2pId)
            qDebug() << "found device: P2P ID also used by" << f->mac;
    }
    m_devInfoList.push_back(record);
    return true;
}

void Widget_Device_Online::getRangeInfo(DevinceInfo *record)
{
    ++m_searchCount;
    if (deviceKind(record->deviceTypeUll) == 7) {
        // A PoE switch has no HTTP API: it is listed as answered.
        rangeReply(record, 0, QJsonObject());
        return;
    }
    m_http->post_http(rangeUrl(record->ip, record->webPort), QJsonObject(), record, kRangeKind);
}

bool Widget_Device_Online::ownsRecord(const void *record) const
{
    return std::any_of(m_records.begin(), m_records.end(), [record](const auto &r) { return r.get() == record; });
}

void Widget_Device_Online::dispatchHttpResp(QString, int res, void *user, int kind, QJsonObject json)
{
    // A reply for a record of an earlier search finds nothing here and is dropped. A multicast
    // record the found list refused (the library's search found its MAC first) still takes its
    // reply: that reply merges its multicast data into the row and is what the completion rule
    // counts, so the search would otherwise wait for its time-out.
    if (!ownsRecord(user))
        return;
    if (kind == kRangeKind)
        rangeReply(static_cast<DevinceInfo *>(user), res, json);
}

void Widget_Device_Online::rangeReply(DevinceInfo *record, int res, const QJsonObject &json)
{
    const QJsonObject data = json.value(QLatin1String("data")).toObject();
    auto flag = [&data](const char *key, bool &out) {
        const QJsonValue v = data.value(QLatin1String(key));
        // Devices send these flags as booleans or as numbers ("password_enc": 1).
        if (!v.isUndefined())
            out = v.isDouble() ? v.toDouble() != 0 : v.toBool();
    };
    flag("support_recover_password", record->supportRecoverPassword);
    flag("use_recover_password", record->useRecoverPassword);
    flag("password_enc", record->passwordEnc);
    if (record->passwordEnc)
        SealedRecoveryMemory::instance().remember(record->mac);
    flag("first_login_flag", record->firstLogin);
    if (data.value(QLatin1String("password")).isObject()) {
        const QJsonObject pw = data.value(QLatin1String("password")).toObject();
        const int maxLen = pw.value(QLatin1String("max_len")).toInt();
        const int minLen = pw.value(QLatin1String("min_len")).toInt();
        record->pwdMaxLength = quint32(std::max(0, maxLen));
        record->pwdMinLength = quint32(std::max(0, minLen));
    }
    if (res == 0)
        record->rangeReply = true;
    if (m_model) {
        m_model->addDevice(record);
        m_model->refresh();
    }
    if (!record->devId.isEmpty())
        ++m_multicastReplyCount;
    m_pTotalNumLab->setText(QString::number(m_devInfoList.size()));
    checkComplete();
}

// The completion rule is checked whenever one of its conditions comes true (a probe's reply,
// the library's end marker, the multicast window closing), so a search whose last condition is
// the end marker or the window does not wait for its time-out.
void Widget_Device_Online::checkComplete()
{
    if (!m_bSearchActive || !m_bSearchFinish || !m_bMulticastDone || !m_model)
        return;
    if (m_model->rowCount() != int(m_devInfoList.size()) || m_multicastReplyCount != m_multicastCount)
        return;
    m_httpClear.start();
    finishSearch();
}

// A change of a found device keeps its own answer timer: a search that ends while the change
// waits must not leave it unanswered for good.
void Widget_Device_Online::finishSearch()
{
    m_searchTimer.stop();
    if (m_model)
        m_model->updateModel();
    m_driver->transport()->stopResv();
    searchComplete();
}

void Widget_Device_Online::SearchTimeout()
{
    finishSearch();
    if (m_model && m_model->rowCount() == 0)
        DeviceManageEnv::toast(QStringLiteral("operation failed"));
}

void Widget_Device_Online::searchComplete()
{
    m_bSearchActive = false;
    m_animation.stop();
    // No longer searching: the registry's online check searches at once instead of waiting.
    if (BvEquipmentModel *registry = DeviceManageEnv::registry())
        registry->startOnvifSearch();
    m_pBtnRefresh->setEnabled(true);
    m_pBtnFlilterSearch->setEnabled(true);
    m_dotCount = 0;
    m_searchingLabel->setText(LoadStringFromID(1867));
    m_pTotalNumLab->setText(QString::number(m_devInfoList.size()));
    emit searchCompleted();
}

void Widget_Device_Online::animationStep()
{
    m_searchingLabel->setText(LoadStringFromID(1868) + QString(m_dotCount % 4, QLatin1Char('.')));
    ++m_dotCount;
}

void Widget_Device_Online::sortByColumnRes(int column)
{
    if (!m_model)
        return;
    if (column == 1 || column == 2 || column == 10) {
        m_model->m_bSortEnabled = true;
        m_model->sort(column, m_header->sortIndicatorOrder());
        return;
    }
    m_model->m_bSortEnabled = false;
    m_header->setSortIndicator(m_model->getCurrentSortColumn(), Qt::SortOrder(m_model->getCurrentSortOrder()));
}

// ---- adding and the QR code

void Widget_Device_Online::OnBtnAddDeviceClicked()
{
    if (!m_model)
        return;
    m_addList.clear();
    m_model->getCheckDevices(m_addList);
    if (m_addList.isEmpty())
        return;
    QString user, password;
    if (!runPairDialog(new Widget_Device_Online_Add, 511, user, password))
        return;
    for (BvEquipment *e : qAsConst(m_addList)) {
        e->m_user = user;
        e->m_password = password;
    }
    emit AddOnlineDeviceRequest();
}

void Widget_Device_Online::AddDeviceRespone(int row)
{
    if (!m_model || row < 0 || row >= m_model->getDevCount())
        return;
    const QList<BvEquipment *> rows = m_model->toList();
    BvEquipment *dev = rows.at(row);
    for (const BvEquipment *other : rows) {
        if (other == dev || (!dev->m_mac.isEmpty() && other->m_mac.compare(dev->m_mac, Qt::CaseInsensitive) == 0))
            continue;
        const bool sameAddress = other->m_ip.compare(dev->m_ip, Qt::CaseInsensitive) == 0
            && (other->m_mediaPort == dev->m_mediaPort || other->m_webPort == dev->m_webPort);
        const bool sameP2p = !dev->m_p2pId.isEmpty() && other->m_p2pId == dev->m_p2pId;
        if (sameAddress || sameP2p) {
            DeviceManageEnv::toast(QStringLiteral("IP or ID Conflict!"));
            return;
        }
    }
    auto *form = new Widget_Device_Online_Add;
    form->LoginDevice(dev);
    Dialog_Base frame(form, LoadStringFromID(511), this);
    if (DeviceManageEnv::runModal(&frame) != 1)
        return;
    m_addList = {dev};
    emit AddOnlineDeviceRequest();
}

void Widget_Device_Online::GetP2PIDInfoRespone(int row)
{
    auto *form = new Widget_QBarcode;
    form->InitWindows(m_model ? m_model->getDeviceP2PID(row) : QString());
    Dialog_Base frame(form, LoadStringFromID(608), this);
    DeviceManageEnv::runModal(&frame);
}

void Widget_Device_Online::onRecoverPwdClicked(int row)
{
    if (row < 0 || row >= int(m_devInfoList.size()))
        return;
    // Rows are sorted apart from the found list: the row's MAC finds its record (one record a
    // MAC), then its address, its position only when neither matches. Several devices found at
    // one address are told apart by their MACs, so the recovery reaches the device clicked.
    const QList<BvEquipment *> rows = m_model ? m_model->toList() : QList<BvEquipment *>();
    const QString address = row < rows.size() ? rows.at(row)->m_ip : QString();
    const QString mac = row < rows.size() ? rows.at(row)->m_mac : QString();
    const DevinceInfo *record = nullptr;
    for (const DevinceInfo *d : m_devInfoList) {
        if (!mac.isEmpty() && d->mac.compare(mac, Qt::CaseInsensitive) == 0) {
            record = d;
            break;
        }
    }
    for (const DevinceInfo *d : m_devInfoList) {
        if (!record && !address.isEmpty() && d->ip == address) {
            record = d;
            break;
        }
    }
    if (!record)
        record = m_devInfoList.at(size_t(row));
    if (!m_recovery) {
        m_recovery = new FoundDevicePwdRecovery(this, this);
        m_recovery->runDialog = [](Dialog_Base &frame) { return DeviceManageEnv::runModal(&frame); };
    }
    m_recovery->onRecoverPwdClicked(*record);
}

// ---- changes of found devices

BvEquipment *Widget_Device_Online::editRow() const
{
    if (!m_model || m_editMac.isEmpty())
        return nullptr;
    for (BvEquipment *e : m_model->toList())
        if (e->m_mac.compare(m_editMac, Qt::CaseInsensitive) == 0)
            return e;
    return nullptr;
}

void Widget_Device_Online::EidtedDevInfoRespone(int row)
{
    if (!m_model || row < 0 || row >= int(m_devInfoList.size()) || row >= m_model->getDevCount())
        return;
    if (m_driver->requestPending())
        return;
    BvEquipment *dev = m_model->toList().at(row);
    DevinceInfo *record = m_devInfoList.at(size_t(row));
    for (DevinceInfo *f : m_devInfoList)
        if (!dev->m_mac.isEmpty() && f->mac.compare(dev->m_mac, Qt::CaseInsensitive) == 0) {
            record = f;
            break;
        }
    // The multicast data of a device both searches found sits in its multicast record.
    for (DevinceInfo *m : m_multicastDevList)
        if (record->devId.isEmpty() && !m->mac.isEmpty() && m->mac.compare(record->mac, Qt::CaseInsensitive) == 0)
            record = m;
    if (record->devId.isEmpty()) {
        // Found by the library's search only: its network settings go through that search. The
        // dialog edits a copy, so a record freed meanwhile is never written.
        if (!record->activated)
            return;
        DevinceInfo edited = *record;
        auto *form = new widget_device_modify_new(nullptr, &edited);
        Dialog_Base frame(form, LoadStringFromID(609), this);
        connect(form, &widget_device_modify_new::ModifyOnlineDevRequest, this,
                [this, form](DEV_INFO_S *info) { ModifyOnlineDevRespone(form, info); });
        if (DeviceManageEnv::runModal(&frame) == 0)
            refresh();
        return;
    }
    DevinceInfo edited = *record;
    const DeviceInitializeResult r = runDeviceInitialize(edited, this, onlineInitializeHook());
    if (!r.accepted)
        return;
    m_editMac = dev->m_mac;
    m_modifyInfo = edited;
    m_user = r.user;
    m_password = r.password;
    m_bChangeNet = r.changeNet;
    if (!m_driver->modifyPassword(r.user, r.password, edited, r.changeNet)) {
        DeviceManageEnv::toast(LoadStringFromID(171));
        emit changeFinished(false);
    }
}

void Widget_Device_Online::ModifyOnlineDevRespone(widget_device_modify_new *form, DEV_INFO_S *info)
{
    const QJsonObject change{
        {QStringLiteral("user"), info->userName},
        {QStringLiteral("password"), info->password},
        {QStringLiteral("dns1"), info->dns1},
        {QStringLiteral("dns2"), info->dns2},
        {QStringLiteral("change ip"), info->ip},
        {QStringLiteral("original ip"), info->originalIp},
        {QStringLiteral("netmask"), info->netmask},
        {QStringLiteral("gateway"), info->gateway},
        {QStringLiteral("mac addr"), info->mac},
        {QStringLiteral("web port"), int(info->webPort)},
        {QStringLiteral("media port"), int(info->mediaPort)},
        {QStringLiteral("network mode"), info->networkMode},
        {QStringLiteral("point to point"), false},
    };
    // The type word goes as an exact unsigned number, which a JSON double could round.
    QByteArray json = QJsonDocument(change).toJson(QJsonDocument::Compact);
    json.chop(1);
    json += ",\"device type ull\":" + QByteArray::number(info->deviceTypeUll) + '}';
    // A change the device refused, or one that could not be sent, is said so; the dialog stays
    // for another try.
    if (devBase::modifyDev(m_search, json.constData()) != 0) {
        DeviceManageEnv::toast(LoadStringFromID(171));
        emit changeFinished(false);
        return;
    }
    // The device took it: said so, as every accepted change is (the dialog closes and the list
    // is searched again, where the device may show only later).
    DeviceManageEnv::toastSuccess(LoadStringFromID(kNetworkChangedText));
    emit changeFinished(true);
    form->CloseSetDevDlg(0, nullptr);
}

bool Widget_Device_Online::registryHolds(const BvEquipment *row) const
{
    BvEquipmentModel *registry = DeviceManageEnv::registry();
    return registry && row
        && registry->getDeviceAddStatus(row->m_p2pId, row->m_ip, row->m_mediaPort, row->m_webPort, row->m_mac);
}

void Widget_Device_Online::updateConfigured(const BvEquipment &found, const QString &foundAt, const QString &address,
                                            bool storeAddress)
{
    BvEquipmentModel *registry = DeviceManageEnv::registry();
    if (!registry)
        return;
    for (DeviceIteminfo *d : registry->allDevices()) {
        if (!configuredAs(*d, found, foundAt))
            continue;
        if (storeAddress)
            d->Address = address;
        d->Password = m_password;
        d->logout(false);
        // Logs in again and stores the row, so the device table never keeps a password the
        // device no longer takes.
        registry->modifyDeviceSubFun(d);
    }
}

bool Widget_Device_Online::configuredAs(const DeviceIteminfo &d, const BvEquipment &found, const QString &foundAt)
{
    if (!d.m_strMac.isEmpty())
        return !found.m_mac.isEmpty() && d.m_strMac.compare(found.m_mac, Qt::CaseInsensitive) == 0;
    // A device that never logged in has told no MAC yet (one added while its address was out
    // of reach, the very reason to change it): it is the found one when it was added by the
    // found one's P2P ID, or by its address and one of its ports.
    if (!found.m_p2pId.isEmpty() && d.P2PID == found.m_p2pId)
        return true;
    return !foundAt.isEmpty() && d.Address == foundAt
        && (int(d.Port) == int(found.m_mediaPort) || int(d.Port) == int(found.m_webPort));
}

void Widget_Device_Online::onActivation(const DevinceInfo &device, int code)
{
    emit StopWaitForDialgRequest();
    m_pTotalNumLab->setText(QString::number(m_devInfoList.size()));
    const bool ok = code == 0 || code == 6;
    if (!ok) {
        if (const int text = bvMulticastDriver::activationTextId(code))
            DeviceManageEnv::toast(LoadStringFromID(text));
        emit changeFinished(false);
        return;
    }
    BvEquipment *row = editRow();
    if (row) {
        row->m_user = m_user;
        row->m_password = m_password;
        if (registryHolds(row)) {
            updateConfigured(*row, row->m_ip, row->m_ip, false);
        } else if (!m_bChangeNet) {
            m_addList = {row};
            emit AddOnlineDeviceRequest();
        }
        row->m_activated = 1;
    }
    for (DevinceInfo *r : m_multicastDevList)
        if (r->devId == device.devId)
            r->activated = true;
    if (m_bChangeNet)
        return;  // the driver goes on to the address change
    if (m_model)
        m_model->updateModel();
    emit changeFinished(true);
}

void Widget_Device_Online::onNetworkChange(const DevinceInfo &device, int code)
{
    emit StopWaitForDialgRequest();
    m_pTotalNumLab->setText(QString::number(m_devInfoList.size()));
    if (code != 0) {
        // UPDATE_FAILED too: the device kept its old address, so nothing is stored.
        if (const int text = bvMulticastDriver::networkChangeTextId(code))
            DeviceManageEnv::toast(LoadStringFromID(text));
        emit changeFinished(false);
        return;
    }
    if (BvEquipment *row = editRow()) {
        const bool held = registryHolds(row);
        // The configured device is looked up by the address it was found at, before the move.
        const QString foundAt = row->m_ip;
        row->m_ip = device.ip;
        if (held) {
            updateConfigured(*row, foundAt, row->m_ip, true);
        } else {
            row->m_password = m_password;
            row->m_user = m_user;
            m_addList = {row};
            emit AddOnlineDeviceRequest();
        }
    }
    DeviceManageEnv::toastSuccess(LoadStringFromID(kNetworkChangedText));
    emit changeFinished(true);
    refresh();
}

void Widget_Device_Online::onAnswerTimeout()
{
    emit StopWaitForDialgRequest();
    emit changeFinished(false);
}
