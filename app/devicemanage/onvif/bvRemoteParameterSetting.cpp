#include "devicemanage/onvif/bvRemoteParameterSetting.h"

#include "base/BvDelivery.h"
#include "base/XmlLanguage.h"
#include "devicemanage/DeviceManageEnv.h"
#include "devicemanage/onvif/OnvifMaintainPage.h"
#include "devicemanage/onvif/OnvifSettingsPages.h"
#include "devices/DeviceIteminfo.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/qt_dispatch.h"
#include "settings/EditionFlags.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCloseEvent>
#include <QColor>
#include <QEvent>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <thread>
#include <vector>

namespace {

// A failure's toast is drawn as one (red, its own words), never with the success mark.
void onvifWinToast(int id, bool success) { Msg().Popup(LoadStringFromID(id), 0, success, false, 3000, false); }

// A tab of the window: a checkable push button, whose selected look the theme's
// "bvRemoteParameterSetting QPushButton:checked" rule draws, in place of the face module's tab
// button (device management does not link the face module), which has no close mark to hide here.
QPushButton* onvifWinTab(int text, int minWidth, QWidget* parent)
{
    auto* b = new QPushButton(LoadStringFromID(text), parent);
    b->setCheckable(true);
    b->setMinimumSize(minWidth, 20);
    return b;
}

}  // namespace

bvRemoteParameterSetting::bvRemoteParameterSetting(QWidget* parent)
    : QWidget(parent), m_alive(std::make_shared<bool>(true))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Two editions have grey windows of their own.
    const QColor background = DeviceManageEnv::edition(EditionFlag::kFirstGrey)    ? QColor(119, 119, 119)
                              : DeviceManageEnv::edition(EditionFlag::kSecondGrey) ? QColor(185, 185, 185)
                                                                                   : QColor(214, 226, 236);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
    setAutoFillBackground(true);
    setFixedSize(870, 630);

    auto* outer = new QHBoxLayout(this);
    auto* left = new QWidget(this);
    left->setStyleSheet(QStringLiteral("border: 2px;"));
    auto* ll = new QVBoxLayout(left);
    m_pBtnLive = onvifWinTab(1651, 180, left);
    m_pBtnNetWork = onvifWinTab(1795, 180, left);
    m_pBtnMotion = onvifWinTab(146, 180, left);
    m_pBtnGeneral = onvifWinTab(100, 150, left);
    m_pBtnUsers = onvifWinTab(1796, 180, left);
    m_pBtnReboot = onvifWinTab(1798, 180, left);
    for (QPushButton* b : {m_pBtnLive, m_pBtnNetWork, m_pBtnMotion, m_pBtnGeneral, m_pBtnUsers, m_pBtnReboot})
        ll->addWidget(b);
    ll->addStretch(1);
    outer->addWidget(left);

    auto* right = new QVBoxLayout;
    stackedWidget = new QStackedWidget(this);
    m_pWidLive = new bvRemoteParameterSettingLive(stackedWidget);
    m_pWidNetWork = new bvRemoteParameterSettingNetWork(stackedWidget);
    m_pWidMotion = new bvRemoteParameterSettingMotion(stackedWidget);
    m_pWidGeneral = new bvRemoteParameterSettingGeneral(stackedWidget);
    m_pWidUsers = new bvRemoteParameterSettingUsers(stackedWidget);
    auto* system = new QWidget(stackedWidget);
    system->setObjectName(QStringLiteral("System"));
    auto* sl = new QVBoxLayout(system);
    auto* srow = new QHBoxLayout;
    m_pBtnMaintain = onvifWinTab(1797, 120, system);
    m_pBtnInfo = onvifWinTab(1367, 120, system);
    srow->addWidget(m_pBtnMaintain);
    srow->addWidget(m_pBtnInfo);
    srow->addStretch(1);
    sl->addLayout(srow);
    stackedWidget_2 = new QStackedWidget(system);
    m_pWidgetMaintain = new bvRemoteParameterSettingMaintain(stackedWidget_2);
    m_pWidInfo = new bvRemoteParameterSettingInfo(stackedWidget_2);
    stackedWidget_2->addWidget(m_pWidgetMaintain);
    stackedWidget_2->addWidget(m_pWidInfo);
    sl->addWidget(stackedWidget_2);
    for (QWidget* w : {static_cast<QWidget*>(m_pWidLive), static_cast<QWidget*>(m_pWidNetWork),
                       static_cast<QWidget*>(m_pWidMotion), static_cast<QWidget*>(m_pWidGeneral),
                       static_cast<QWidget*>(m_pWidUsers), system})
        stackedWidget->addWidget(w);
    right->addWidget(stackedWidget);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_pBtnRefresh = new QPushButton(LoadStringFromID(1342), this);
    m_pBtnSaveAll = new QPushButton(LoadStringFromID(1794), this);
    m_pBtnSave = new QPushButton(LoadStringFromID(224), this);
    for (QPushButton* b : {m_pBtnRefresh, m_pBtnSaveAll, m_pBtnSave}) {
        b->setMinimumWidth(90);
        b->setObjectName(QStringLiteral("tablebtn"));
        bottom->addWidget(b);
    }
    right->addLayout(bottom);
    outer->addLayout(right, 1);
    stackedWidget->setCurrentIndex(5);

    selectLeft(m_pBtnLive);
    m_pBtnMotion->hide();
    m_pBtnGeneral->hide();
    m_pBtnUsers->hide();
    m_pBtnSaveAll->hide();

    const struct
    {
        QPushButton* button;
        int page;
    } tabs[] = {{m_pBtnLive, 0}, {m_pBtnNetWork, 1}, {m_pBtnMotion, 2},
                {m_pBtnGeneral, 3}, {m_pBtnUsers, 4}, {m_pBtnReboot, 5}};
    for (const auto& t : tabs)
        connect(t.button, &QPushButton::clicked, this, [this, t] {
            // A click on the shown page's tab keeps its selection and asks nothing.
            if (stackedWidget->currentIndex() == t.page) {
                t.button->setChecked(true);
                return;
            }
            showPage(t.page, t.button);
        });
    connect(m_pBtnInfo, &QPushButton::clicked, this, [this] {
        m_pBtnInfo->setChecked(true);
        if (stackedWidget_2->currentIndex() == 1)
            return;
        stackedWidget_2->setCurrentIndex(1);
        m_pBtnMaintain->setChecked(false);
        setSaveRefresh(false, true);
        stopAllPreview();
        getbaseInfo(QStringLiteral("BaseParam"), 0);
    });
    connect(m_pBtnMaintain, &QPushButton::clicked, this, [this] {
        m_pBtnMaintain->setChecked(true);
        if (stackedWidget_2->currentIndex() == 0)
            return;
        stackedWidget_2->setCurrentIndex(0);
        m_pBtnInfo->setChecked(false);
        setSaveRefresh(false, false);
        stopAllPreview();
    });
    connect(m_pBtnSave, &QPushButton::clicked, this, &bvRemoteParameterSetting::onSaveClicked);
    connect(m_pBtnRefresh, &QPushButton::clicked, this, &bvRemoteParameterSetting::refresh);
    connect(m_pWidgetMaintain, &bvRemoteParameterSettingMaintain::restoreSig, this,
            &bvRemoteParameterSetting::RestoreClickedSlot);
    connect(m_pWidgetMaintain, &bvRemoteParameterSettingMaintain::rebootSig, this,
            &bvRemoteParameterSetting::RebootClickedSlot);
    connect(m_pWidgetMaintain, &bvRemoteParameterSettingMaintain::upgradeSig, this,
            &bvRemoteParameterSetting::UpgradeClickedSlot);
    connect(m_pWidgetMaintain, &bvRemoteParameterSettingMaintain::disablebtn, this,
            &bvRemoteParameterSetting::disablebtnSlot);
}

bvRemoteParameterSetting::~bvRemoteParameterSetting()
{
    *m_alive = false;
    stopAllPreview();
}

void bvRemoteParameterSetting::setCurDevice(DeviceIteminfo* device)
{
    if (!device)
        return;
    m_device = device;
    connect(device, &QObject::destroyed, this, &bvRemoteParameterSetting::onDeviceDestroyed, Qt::UniqueConnection);
    OnvifSettingsTarget t;
    devBase* conn = device->conn();
    t.vendor = conn ? int(conn->vendor()) : device->FactoryType;
    t.handle = conn ? conn->devHandle() : nullptr;
    t.name = device->Name;
    t.address = device->Address;
    t.user = device->User;
    t.password = device->Password;
    t.port = device->Port;
    t.channels = int(device->ChannelNum);
    QPointer<DeviceIteminfo> d(device);
    t.relogin = [d] {
        if (!d)
            return;
        d->logout(false);
        d->login(true, true, QString());
    };
    setTarget(t);
}

void bvRemoteParameterSetting::setTarget(const OnvifSettingsTarget& target)
{
    m_target = target;
    m_pWidgetMaintain->setDevice(target.address, target.port, target.user, target.password, target.relogin);
    getServiceSupport();
    if (target.channels < 2) {
        stackedWidget->setCurrentIndex(0);
        m_pBtnLive->show();
        selectLeft(m_pBtnLive);
        m_pWidLive->setCurDevice(m_device);
        getbaseInfo(QStringLiteral("LiveParam"), 0);
    } else {
        stackedWidget->setCurrentIndex(1);
        selectLeft(m_pBtnNetWork);
        setSaveRefresh(false, true);
        m_pBtnLive->hide();
        getbaseInfo(QStringLiteral("NetworkParam"), 1);
    }
    setWindowTitle(QStringLiteral("%1 %2  %3 %4")
                       .arg(LoadStringFromID(581), target.name, LoadStringFromID(582), target.address));
}

void bvRemoteParameterSetting::stopAllPreview() { m_pWidLive->stopStream(); }

void bvRemoteParameterSetting::onDeviceDestroyed()
{
    // Its connection went with it: the handle kept here names nothing now (and its address may
    // name the next device's), so nothing more is sent, and every action says so.
    stopAllPreview();
    m_target.handle = nullptr;
    m_deviceGone = true;
}

void bvRemoteParameterSetting::selectLeft(QPushButton* b)
{
    for (QPushButton* x : {m_pBtnLive, m_pBtnNetWork, m_pBtnMotion, m_pBtnGeneral, m_pBtnUsers, m_pBtnReboot})
        x->setChecked(x == b);
}

void bvRemoteParameterSetting::showPage(int index, QPushButton* b)
{
    stackedWidget->setCurrentIndex(index);
    selectLeft(b);
    switch (index) {
    case 0:
        setSaveRefresh(true, true);
        m_pWidLive->setCurDevice(m_device);
        getbaseInfo(QStringLiteral("LiveParam"), 0);
        break;
    case 1:
        setSaveRefresh(false, true);
        stopAllPreview();
        getbaseInfo(QStringLiteral("NetworkParam"), 1);
        break;
    case 3:
        setSaveRefresh(true, true);
        stopAllPreview();
        getbaseInfo(QStringLiteral("GeneralParam"), 1);
        break;
    case 4:
        setSaveRefresh(true, false);
        break;
    case 5:
        setSaveRefresh(false, false);
        stackedWidget_2->setCurrentIndex(0);
        m_pBtnMaintain->setChecked(true);
        m_pBtnInfo->setChecked(false);
        break;
    default:
        break;
    }
}

void bvRemoteParameterSetting::setSaveRefresh(bool save, bool refresh)
{
    m_wantSave = save;
    m_wantRefresh = refresh;
    m_pBtnSave->setEnabled(save && !m_running);
    m_pBtnRefresh->setEnabled(refresh && !m_running);
}

void bvRemoteParameterSetting::setLocked(bool locked)
{
    const bool tabsOff = locked || m_tabsLocked;
    for (QPushButton* b : {m_pBtnLive, m_pBtnNetWork, m_pBtnMotion, m_pBtnGeneral, m_pBtnUsers, m_pBtnReboot,
                           m_pBtnMaintain, m_pBtnInfo})
        b->setEnabled(!tabsOff);
    m_pBtnSave->setEnabled(m_wantSave && !locked);
    m_pBtnRefresh->setEnabled(m_wantRefresh && !locked);
}

void bvRemoteParameterSetting::disablebtnSlot(bool disabled)
{
    m_tabsLocked = disabled;
    setLocked(m_running);
}

void bvRemoteParameterSetting::refresh()
{
    const int page = stackedWidget->currentIndex();
    if (page == 0)
        getbaseInfo(QStringLiteral("LiveParam"), 0, true);
    else if (page == 1)
        getbaseInfo(QStringLiteral("NetworkParam"), 1, true);
    else if (page == 5 && stackedWidget_2->currentIndex() == 1)
        getbaseInfo(QStringLiteral("BaseParam"), 0, true);
}

void bvRemoteParameterSetting::getbaseInfo(const QString& type, int flag, bool refreshToast)
{
    enqueue({Kind::Query, type, OnvifSettingsJson::queryRequest(type, flag), refreshToast});
}

void bvRemoteParameterSetting::savebaseInfo(const QString& type)
{
    QByteArray request;
    if (type == QLatin1String("LiveParam")) {
        const InfoShow* r = m_pWidLive->getNameTime();
        if (!r) {
            finish({Kind::Save, type, {}, false}, -1, {});
            return;
        }
        request = OnvifSettingsJson::saveRequest(*r);
    } else if (type == QLatin1String("NetworkParam")) {
        const NetworkInfo* r = m_pWidNetWork->getNetworkInfo();
        if (!r) {
            finish({Kind::Save, type, {}, false}, -1, {});
            return;
        }
        request = OnvifSettingsJson::saveRequest(*r);
    } else {
        request = OnvifSettingsJson::saveRequest(type);
    }
    enqueue({Kind::Save, type, request, false});
}

void bvRemoteParameterSetting::getServiceSupport() { enqueue({Kind::Service, QStringLiteral("Service"), {}, false}); }

void bvRemoteParameterSetting::enqueue(Job job)
{
    // A bound device is asked for its handle each time: a re-login may have given a new one, and
    // a device that is logging in again has none to use yet.
    if (m_device) {
        devBase* conn = m_device->conn();
        m_target.handle = conn && m_device->m_bLogined ? conn->devHandle() : nullptr;
    }
    // A device deleted from the list: the action says that nothing was sent, and none of the
    // camera's own refusals (a failed query, no firmware upgrade) is shown for it.
    if (m_deviceGone) {
        onvifWinToast(12840, false);
        emit exchangeDone(job.type, -1);
        return;
    }
    // Without a logged-in camera nothing is sent and nothing is shown.
    if (!m_target.handle) {
        finish(job, -1, {});
        return;
    }
    m_jobs.push_back(std::move(job));
    if (!m_running)
        startNext();
}

void bvRemoteParameterSetting::startNext()
{
    // Exchanges queued before the device was deleted are not sent after it.
    if (m_deviceGone && !m_jobs.empty()) {
        onvifWinToast(12840, false);
        while (!m_jobs.empty()) {
            const QString type = m_jobs.front().type;
            m_jobs.pop_front();
            emit exchangeDone(type, -1);
        }
    }
    if (m_jobs.empty()) {
        m_running = false;
        setLocked(false);
        return;
    }
    m_running = true;
    setLocked(true);
    Job job = m_jobs.front();
    m_jobs.pop_front();
    if (job.kind != Kind::Service)
        m_sent.push_back(job.request);
    const int vendor = m_target.vendor;
    void* handle = m_target.handle;
    const BvDelivery::ReceiverId me = BvDelivery::idOf(this);
    // The worker holds values only; the adapter looks the handle up, and the answer is dropped
    // by the delivery road when the window is gone.
    std::thread([vendor, handle, job, me] {
        int code = -1;
        QByteArray answer;
        if (job.kind == Kind::Query) {
            std::vector<char> buffer(OnvifSettingsJson::kQueryBuffer, 0);
            code = qt_query_param_config(vendor, handle, job.request.constData(), buffer.data(), int(buffer.size()));
            if (code == 0 && !OnvifSettingsJson::answerText(buffer.data(), int(buffer.size()), answer))
                code = 250;
        } else if (job.kind == Kind::Save) {
            std::vector<char> buffer(OnvifSettingsJson::kQueryBuffer, 0);
            code = qt_set_param_config(vendor, handle, job.request.constData(), buffer.data());
        } else {
            std::vector<char> buffer(OnvifSettingsJson::kServiceBuffer, 0);
            code = qt_get_service_config(vendor, handle, buffer.data(), int(buffer.size()));
            if (code == 0 && !OnvifSettingsJson::answerText(buffer.data(), int(buffer.size()), answer))
                code = 250;
        }
        BvDelivery::post(me, new QEvent(QEvent::User), [job, code, answer](QObject* o) {
            auto* w = static_cast<bvRemoteParameterSetting*>(o);
            w->finish(job, code, answer);
            w->startNext();
        });
    }).detach();
}

void bvRemoteParameterSetting::finish(const Job& job, int code, const QByteArray& answer)
{
    applyAnswer(job, code, answer);
    emit exchangeDone(job.type, code);
}

void bvRemoteParameterSetting::applyAnswer(const Job& job, int code, const QByteArray& answer)
{
    using namespace OnvifSettingsJson;
    const bool logged = m_target.handle != nullptr;
    if (job.kind == Kind::Service) {
        if (code == 0)
            parseServiceSupport(answer, m_service);
        return;
    }
    if (job.kind == Kind::Save) {
        const bool ok = code == 0;
        if (job.type == QLatin1String("LiveParam")) {
            if (ok)
                m_pWidLive->setNameTime(nullptr);
            onvifWinToast(ok ? 1281 : 1171, ok);
        } else if (job.type == QLatin1String("NetworkParam")) {
            onvifWinToast(ok ? 1281 : 1171, ok);
        } else if (job.type == QLatin1String("Restore")) {
            onvifWinToast(ok ? 1800 : 1801, ok);
        } else if (job.type == QLatin1String("Reboot")) {
            if (ok)
                m_pWidgetMaintain->setCountdown();
        }
        return;
    }
    if (code != 0) {
        if (logged)
            onvifWinToast(1799, false);
        if (job.type == QLatin1String("Upgrade"))
            m_pWidgetMaintain->prompt();
        return;
    }
    bool parsed = false;
    if (job.type == QLatin1String("BaseParam")) {
        auto r = std::make_unique<DeviceInfo>();
        if ((parsed = parseDeviceInfo(answer, *r)))
            m_pWidInfo->setDeviceInfo(r.release());
    } else if (job.type == QLatin1String("LiveParam")) {
        auto r = std::make_unique<InfoShow>();
        if ((parsed = parseInfoShow(answer, *r)))
            m_pWidLive->setNameTime(r.release());
    } else if (job.type == QLatin1String("NetworkParam")) {
        auto r = std::make_unique<NetworkInfo>();
        if ((parsed = parseNetworkInfo(answer, *r)))
            m_pWidNetWork->setNetworkInfo(r.release());
    } else if (job.type == QLatin1String("GeneralParam")) {
        auto r = std::make_unique<SysTemDateAndTime>();
        if ((parsed = parseDateTime(answer, *r)))
            m_pWidGeneral->setCurSystemInfo(r.release());
    } else if (job.type == QLatin1String("Upgrade")) {
        QString url;
        quint64 delay = 0;
        if ((parsed = parseUpgradeUrl(answer, url, delay)) && !url.isEmpty())
            m_pWidgetMaintain->sendHttp(url, delay);
    }
    if (parsed && job.refreshToast)
        onvifWinToast(212, true);
}

void bvRemoteParameterSetting::onSaveClicked()
{
    const int page = stackedWidget->currentIndex();
    if (page == 0) {
        if (!m_service.SupportOSD) {
            onvifWinToast(1825, false);
            return;
        }
        savebaseInfo(QStringLiteral("LiveParam"));
    } else if (page == 1) {
        savebaseInfo(QStringLiteral("NetworkParam"));
    }
}

void bvRemoteParameterSetting::RestoreClickedSlot() { savebaseInfo(QStringLiteral("Restore")); }
void bvRemoteParameterSetting::RebootClickedSlot() { savebaseInfo(QStringLiteral("Reboot")); }

void bvRemoteParameterSetting::UpgradeClickedSlot()
{
    if (!m_service.FirmwareUpgrade) {
        m_pWidgetMaintain->prompt();
        return;
    }
    getbaseInfo(QStringLiteral("Upgrade"), 0);
}

void bvRemoteParameterSetting::closeEvent(QCloseEvent* e)
{
    emit onvifParamClose();
    QWidget::closeEvent(e);
}
