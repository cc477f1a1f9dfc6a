#include "switches/config/bvRemoteSwitchSetting.h"

#include "base/XmlLanguage.h"
#include "base/BvDelivery.h"
#include "base/ResFun.h"
#include "database/BvEquipmentTable.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceObjectServices.h"
#include "devices/httpObj.h"
#include "model/bvGroupData.h"
#include "switches/config/SwitchInfoPages.h"
#include "switches/config/SwitchPageParts.h"
#include "switches/config/SwitchPortPages.h"
#include "switches/config/SwitchSettingRequests.h"
#include "switches/config/SwitchToast.h"
#include "switches/config/bvRemoteSwitchSettingLog.h"
#include "switches/config/bvRemoteSwitchSettingSysMain.h"
#include "switches/config/bvRemoteSwitchSettingUser.h"
#include "switches/config/bvSwitchBtn.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRunnable>
#include <QStackedWidget>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

using namespace SwitchSettings;

namespace {

class SaltCipherJob : public QRunnable
{
public:
    explicit SaltCipherJob(std::function<void()> run) : m_run(std::move(run)) {}
    void run() override { m_run(); }

private:
    std::function<void()> m_run;
};

void reloginSwitch(DeviceIteminfo *device)
{
    device->logout(false);
    device->login(true, true, QString());
}

void storeSwitch(DeviceIteminfo *device)
{
    // The device's own group carries its name.
    bvTreeModel *tree = bvTreeServices::treeModel();
    if (bvGroupData *group = tree ? tree->getGroupByGrpID(device->GroupID) : nullptr) {
        group->setTreeItemName(device->Name);
        tree->modGroup(group);
    }
    BvEquipmentTable table;
    table.modifyDevice(*device);
}

QString chooseSwitchLogFile() { return chooseSwitchSaveFile(QStringLiteral(".txt")); }

// Every index the dialog sends: its pending requests are dropped when it closes.
const QList<int> kDialogIndexes{kUserGet,   kUserSet, kGeneralGet, kGeneralSet,  kPortGet,
                                kPortSet,   kReset,   kReboot,     kUpgradeToken, kUpgrade,
                                kLogSearch, kNetGet,  kNetSet,     kLogToken,    kLogDownload,
                                kPasswordRules, kTransKey};

QWidget *groupWidget(const QString &name, const QList<bvSwitchBtn *> &buttons, QWidget *page)
{
    auto *group = new QWidget;
    group->setObjectName(name);
    auto *column = new QVBoxLayout(group);
    auto *row = new QHBoxLayout;
    for (bvSwitchBtn *b : buttons) {
        b->setMinimumSize(75, 25);
        row->addWidget(b);
    }
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(page, 1);
    return group;
}

}  // namespace

bvRemoteSwitchSetting::Hooks &bvRemoteSwitchSetting::hooks()
{
    static Hooks h{reloginSwitch, storeSwitch, chooseSwitchLogFile};
    return h;
}

int bvRemoteSwitchSetting::s_reloginDeadlineMs = 30000;

bvRemoteSwitchSetting::bvRemoteSwitchSetting(DeviceIteminfo *device, QWidget *parent)
    : Widget_DialogBase(parent), m_device(device)
{
    m_loginDeadline = new QTimer(this);
    m_loginDeadline->setSingleShot(true);
    connect(m_loginDeadline, &QTimer::timeout, this, &bvRemoteSwitchSetting::reloginFailed);
    buildForm();
    connectPages();
    if (m_device) {
        const QString password = m_device->Password;
        m_user->setPassword(password);
        m_main->setPassword(password);
        connect(m_device, &DeviceIteminfo::sendSwitchRemoteSetting, this, &bvRemoteSwitchSetting::AnalyseSwitchInfo);
        connect(m_device, &DeviceIteminfo::sendGetPasswordRuleRes, this, &bvRemoteSwitchSetting::AnalyseSwitchInfo);
    }
    GetSwitchInfo(1);
}

bvRemoteSwitchSetting::~bvRemoteSwitchSetting()
{
    stopRequests();
}

void bvRemoteSwitchSetting::stopRequests()
{
    endLoginWatch();
    if (m_device) {
        disconnect(m_device, nullptr, this, nullptr);
        if (httpObj *http = m_device->http())
            http->cancelIndexes(kDialogIndexes);
    }
    m_main->stopSwUpgrade();
    m_user->clearSecrets();
    m_main->clearSecrets();
}

bvSwitchBtn *bvRemoteSwitchSetting::button(const QString &objectName) const
{
    for (bvSwitchBtn *b : m_buttons)
        if (b->objectName() == objectName)
            return b;
    return nullptr;
}

void bvRemoteSwitchSetting::buildForm()
{
    resize(960, 750);
    setMinimumSize(960, 750);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFixedWidth(260);
    // The group menu takes the theme's dark panel (light words, green under the mouse and for the
    // group shown) instead of a light one (#e7eff4, white for the group shown): the theme's group
    // pictures are light and could hardly be seen on it, a near-white box in the dark dialog.
    m_list->setStyleSheet(QStringLiteral(
        "QListWidget{border:1px solid #2c3b46; color:#d7dde2; background:#1a252e;}QListWidget::Item{padding-top:20px; "
        "padding-bottom:4px; }QListWidget::Item:hover{background:#24543c;color:#ffffff; "
        "}QListWidget::item:selected{border:0px;background:#1f5c3d; color:#ffffff; }"));
    m_list->setIconSize(QSize(40, 40));
    m_list->setFocusPolicy(Qt::NoFocus);
    m_outer = new QStackedWidget(this);
    m_outer->setObjectName(QStringLiteral("stackedWidget_2"));
    grid->addWidget(m_list, 0, 0);
    grid->addWidget(m_outer, 0, 1);

    auto makeButton = [this](const char *name, const char *caption) {
        auto *b = new bvSwitchBtn(this);
        b->setObjectName(QLatin1String(name));
        b->setName(QLatin1String(caption));
        b->hoverColorChange(true);
        m_buttons.append(b);
        return b;
    };
    bvSwitchBtn *information = makeButton("m_pWidInformation", "Information");
    bvSwitchBtn *management = makeButton("m_pWidSystem", "Management");
    bvSwitchBtn *internet = makeButton("m_pWidInternet", "Internet");
    bvSwitchBtn *attribute = makeButton("m_pWidAttribute", "Attribute");
    bvSwitchBtn *longDistance = makeButton("m_pWidLongDistance", "Long Distance");
    bvSwitchBtn *poe = makeButton("m_pWidPOEport", "POE port");
    bvSwitchBtn *log = makeButton("m_pWidLog_2", "Log");
    bvSwitchBtn *user = makeButton("m_pWidUser_2", "User");

    m_info = new bvRemoteSwitchSettingInfo;
    m_info->setObjectName(QStringLiteral("m_Information"));
    m_main = new bvRemoteSwitchSettingSysMain;
    m_main->setObjectName(QStringLiteral("m_System"));
    m_deviceStack = new QStackedWidget;
    m_deviceStack->setObjectName(QStringLiteral("stackedWidget_3"));
    m_deviceStack->addWidget(m_info);
    m_deviceStack->addWidget(m_main);
    m_network = new bvRemoteSwitchSettingNetWork;
    m_network->setObjectName(QStringLiteral("m_General"));
    m_attri = new bvRemoteSwitchSettingAttriConfig;
    m_attri->setObjectName(QStringLiteral("m_Attribute"));
    m_longDistance = new bvRemoteSwitchSettingLongDistance;
    m_longDistance->setObjectName(QStringLiteral("m_LongDistance"));
    m_poe = new bvRemoteSwitchSettingPOEportConfig;
    m_poe->setObjectName(QStringLiteral("m_POEportA"));
    m_portStack = new QStackedWidget;
    m_portStack->setObjectName(QStringLiteral("stackedWidget"));
    m_portStack->addWidget(m_attri);
    m_portStack->addWidget(m_longDistance);
    m_portStack->addWidget(m_poe);
    m_log = new bvRemoteSwitchSettingLog;
    m_log->setObjectName(QStringLiteral("m_LogA"));
    if (m_device)
        m_log->setPortSubInfo(m_device->m_nDevTypeBits);
    m_user = new bvRemoteSwitchSettingUser;
    m_user->setObjectName(QStringLiteral("m_UserA"));

    m_outer->addWidget(groupWidget(QStringLiteral("m_Device"), {information, management}, m_deviceStack));
    m_outer->addWidget(groupWidget(QStringLiteral("m_Internet"), {internet}, m_network));
    m_outer->addWidget(groupWidget(QStringLiteral("m_POEport"), {attribute, longDistance, poe}, m_portStack));
    m_outer->addWidget(groupWidget(QStringLiteral("m_Log"), {log}, m_log));
    m_outer->addWidget(groupWidget(QStringLiteral("m_User"), {user}, m_user));

    const struct
    {
        int type;
        const char *text;
        const char *icon;
    } items[] = {{1, "Config", "Switch/remoteConfig"},
                 {2, "Net", "Switch/remoteNet"},
                 {3, "Port", "Switch/remotePort"},
                 {4, "Log", "Switch/remoteLog"},
                 {5, "User", "Switch/remoteUser"}};
    for (const auto &i : items) {
        auto *item = new QListWidgetItem(QIcon(ResFun::GetPngResUrlByName(QLatin1String(i.icon), true, "png")),
                                         QLatin1String(i.text), m_list, i.type);
        item->setSizeHint(QSize(250, 66));
        if (i.type == 1)
            m_list->setCurrentItem(item);
    }
    m_outer->setCurrentIndex(0);
    m_deviceStack->setCurrentIndex(0);
    m_portStack->setCurrentIndex(0);
    information->setSelectedEx(true, false);
    management->setSelectedEx(false, false);
}

void bvRemoteSwitchSetting::connectPages()
{
    connect(button(QStringLiteral("m_pWidInformation")), &bvSwitchBtn::btnClicked, this, [this] {
        m_deviceStack->setCurrentIndex(0);
        GetSwitchInfo(1);
        button(QStringLiteral("m_pWidInformation"))->setSelectedEx(true, false);
        button(QStringLiteral("m_pWidSystem"))->setSelectedEx(false, false);
    });
    connect(button(QStringLiteral("m_pWidSystem")), &bvSwitchBtn::btnClicked, this, [this] {
        m_deviceStack->setCurrentIndex(1);
        button(QStringLiteral("m_pWidInformation"))->setSelectedEx(false, false);
        button(QStringLiteral("m_pWidSystem"))->setSelectedEx(true, false);
    });
    connect(button(QStringLiteral("m_pWidInternet")), &bvSwitchBtn::btnClicked, this, [this] {
        m_outer->setCurrentIndex(1);
        GetSwitchInfo(5);
    });
    connect(button(QStringLiteral("m_pWidAttribute")), &bvSwitchBtn::btnClicked, this, [this] { selectPort(0); });
    connect(button(QStringLiteral("m_pWidLongDistance")), &bvSwitchBtn::btnClicked, this, [this] { selectPort(1); });
    connect(button(QStringLiteral("m_pWidPOEport")), &bvSwitchBtn::btnClicked, this, [this] { selectPort(2); });
    connect(button(QStringLiteral("m_pWidLog_2")), &bvSwitchBtn::btnClicked, this, [this] { m_outer->setCurrentIndex(3); });
    connect(button(QStringLiteral("m_pWidUser_2")), &bvSwitchBtn::btnClicked, this, [this] {
        m_outer->setCurrentIndex(4);
        GetSwitchInfo(2);
    });
    connect(m_list, &QListWidget::itemPressed, this, &bvRemoteSwitchSetting::CurItemWidget);

    connect(m_info, &bvRemoteSwitchSettingInfo::SaveDevInfoSig, this, &bvRemoteSwitchSetting::SaveDevInfoRes);
    connect(m_info, &bvRemoteSwitchSettingInfo::refreshDeviceInfo, this, [this] { GetSwitchInfo(1); });
    connect(m_network, &bvRemoteSwitchSettingNetWork::SaveNetworkInfo, this, &bvRemoteSwitchSetting::SaveNetWorkInfoRes);
    connect(m_network, &bvRemoteSwitchSettingNetWork::refreshNetwork, this, [this] { GetSwitchInfo(5); });
    auto portSaved = [this](QObject *page) {
        m_portSaver = page;
        SavePortInfoRes();
    };
    connect(m_attri, &bvRemoteSwitchSettingAttriConfig::SaveAttriConfigInfo, this, [=] { portSaved(m_attri); });
    connect(m_longDistance, &bvRemoteSwitchSettingLongDistance::SaveLongDisInfo, this, [=] { portSaved(m_longDistance); });
    connect(m_poe, &bvRemoteSwitchSettingPOEportConfig::SavePOEportInfo, this, [=] { portSaved(m_poe); });
    connect(m_attri, &bvRemoteSwitchSettingAttriConfig::refreshAttriConfig, this, [this] { GetSwitchInfo(6); });
    connect(m_longDistance, &bvRemoteSwitchSettingLongDistance::refreshLongDistance, this, [this] { GetSwitchInfo(7); });
    connect(m_poe, &bvRemoteSwitchSettingPOEportConfig::refreshPOEPort, this, [this] { GetSwitchInfo(8); });
    connect(m_log, &bvRemoteSwitchSettingLog::SearchSwitchLogReq, this, &bvRemoteSwitchSetting::SearchSwitchLogRes);
    connect(m_user, &bvRemoteSwitchSettingUser::refreshUser, this, [this] { GetSwitchInfo(2); });
    connect(m_user, &bvRemoteSwitchSettingUser::UserSettingOperateSig, this, &bvRemoteSwitchSetting::getencryption);
    connect(m_main, &bvRemoteSwitchSettingSysMain::UserOperatesig, this, &bvRemoteSwitchSetting::getencryption);
    connect(m_main, &bvRemoteSwitchSettingSysMain::DownLoadLogSig, this, &bvRemoteSwitchSetting::DownLoadLogSlot);
    connect(m_main, &bvRemoteSwitchSettingSysMain::disablebtn, this, &bvRemoteSwitchSetting::setVisitTree);
    connect(m_main, &bvRemoteSwitchSettingSysMain::loginDevice, this, &bvRemoteSwitchSetting::loginCurDevice);
}

void bvRemoteSwitchSetting::selectPort(int page)
{
    const char *names[] = {"m_pWidAttribute", "m_pWidLongDistance", "m_pWidPOEport"};
    m_portStack->setCurrentIndex(page);
    for (int i = 0; i < 3; ++i)
        button(QLatin1String(names[i]))->setSelectedEx(i == page, false);
    GetSwitchInfo(6 + page);
}

void bvRemoteSwitchSetting::send(int index, const QJsonObject &body)
{
    const Request *r = request(index);
    if (r && m_device && m_device->http())
        m_device->http()->postAPI(QLatin1String(r->path), body, index, r->timeoutSec, -1);
}

void bvRemoteSwitchSetting::sendBytes(int index, const QByteArray &body)
{
    const Request *r = request(index);
    if (r && m_device && m_device->http())
        m_device->http()->postAPI(QLatin1String(r->path), body, index, r->timeoutSec);
}

void bvRemoteSwitchSetting::GetSwitchInfo(int kind)
{
    for (int index : groupLoad(kind))
        send(index, QJsonObject());
}

void bvRemoteSwitchSetting::CurItemWidget(QListWidgetItem *item)
{
    if (!item)
        return;
    switch (item->type()) {
    case 1:
        m_outer->setCurrentIndex(0);
        GetSwitchInfo(1);
        break;
    case 2:
        m_outer->setCurrentIndex(1);
        button(QStringLiteral("m_pWidInternet"))->setSelectedEx(true, false);
        GetSwitchInfo(5);
        break;
    case 3: {
        m_outer->setCurrentIndex(2);
        bvSwitchBtn *attribute = button(QStringLiteral("m_pWidAttribute"));
        bvSwitchBtn *longDistance = button(QStringLiteral("m_pWidLongDistance"));
        bvSwitchBtn *poe = button(QStringLiteral("m_pWidPOEport"));
        if (attribute->isSelected()) {
            GetSwitchInfo(6);
        } else if (!longDistance->isSelected() && !poe->isSelected()) {
            attribute->setSelectedEx(true, false);
            GetSwitchInfo(6);
        } else {
            GetSwitchInfo(longDistance->isSelected() ? 7 : 8);
        }
        break;
    }
    case 4:
        m_outer->setCurrentIndex(3);
        button(QStringLiteral("m_pWidLog_2"))->setSelectedEx(true, false);
        break;
    case 5:
        m_outer->setCurrentIndex(4);
        button(QStringLiteral("m_pWidUser_2"))->setSelectedEx(true, false);
        GetSwitchInfo(2);
        break;
    default:
        break;
    }
}

void bvRemoteSwitchSetting::SaveDevInfoRes() { send(kGeneralSet, m_info->getSaveInfo()); }

void bvRemoteSwitchSetting::SavePortInfoRes()
{
    QJsonObject body;
    if (m_portSaver == m_attri)
        body = m_attri->getAttriConfigSaveInfo();
    else if (m_portSaver == m_longDistance)
        body = m_longDistance->getLongDistanceSaveInfo();
    else
        body = m_poe->getPOEportConfigSaveInfo();
    send(kPortSet, body);
}

void bvRemoteSwitchSetting::SaveNetWorkInfoRes(QJsonObject body) { send(kNetSet, body); }

void bvRemoteSwitchSetting::SearchSwitchLogRes() { send(kLogSearch, m_log->getSwitchLogObj()); }

void bvRemoteSwitchSetting::getPassWordRule() { send(kPasswordRules, QJsonObject{{"version", "1.0"}}); }

void bvRemoteSwitchSetting::sendChangePassword(QJsonObject body) { send(kUserSet, body); }

void bvRemoteSwitchSetting::getencryption(int kind)
{
    m_pending = kind;
    send(kTransKey, transKeyBody(kind));
}

void bvRemoteSwitchSetting::AnalyseSwitchInfo(int index, QJsonObject reply, int)
{
    const ReplyAction a = replyAction(index, reply, m_pending);
    if (a.failure)
        switchFailureToast(a.toast);
    else
        Msg() << a.toast;
    switch (a.effect) {
    case Effect::UserInfo:
        m_user->setCurUserInfo(reply);
        getPassWordRule();
        break;
    case Effect::GeneralInfo: m_info->setDeviceBasInfo(reply); break;
    case Effect::PortInfo:
        m_info->setPortInfo(reply);
        m_attri->setPortAttriconfiginfo(reply);
        m_longDistance->setPortLongDistanceinfo(reply);
        m_poe->setPortPOEportConfiginfo(reply);
        break;
    case Effect::UpgradeToken: AnalyseSwitchUpgrade(reply); break;
    case Effect::UpgradeAccepted: m_main->upgradeToreboot(); break;
    case Effect::NetInfo: m_network->setcurNetworkInfo(reply); break;
    case Effect::NetSaved:
        if (m_device) {
            m_device->Address = m_network->getSaveWanInfo().value(QLatin1String("ip_address")).toString();
            loginCurDevice();
            hooks().storeDevice(m_device);
            // The device list is a model that only a reset redraws: without it the row keeps the
            // old address (and its last state) until something else resets it. The pages with
            // device lists of their own follow the connection signal.
            DeviceObjectServices::registry().setDeviceInfo(0);
            DeviceObjectServices::registry().sendDevConnectStatus(quint64(m_device->ID));
        }
        break;
    case Effect::LogSearch: m_log->AnalysisSwitchLog(reply); break;
    case Effect::LogToken: GetBoardEndLog(reply); break;
    case Effect::LogText:
        // The save dialog runs modally: not inside the network answer's own call.
        QMetaObject::invokeMethod(this, [this, reply] { DownLoadLogText(reply); }, Qt::QueuedConnection);
        break;
    case Effect::PasswordRules: m_user->getPassWordRule(reply); break;
    case Effect::TransKey: AnalyseMainTransKey(reply); break;
    case Effect::UserChanged: afterParamChanged(); break;
    default: break;
    }
    // A refused or lost key request ends a waiting upgrade: nothing else would release the page.
    const bool keyFailed = index == kTransKey && a.effect != Effect::TransKey;
    if (a.stopUpgrade || (keyFailed && m_pending == kUpgradeToken))
        m_main->stopSwUpgrade();
}

void bvRemoteSwitchSetting::afterParamChanged()
{
    if (!m_device)
        return;
    const QString typed = m_user->getPassword();
    if (typed != m_device->Password) {
        m_device->Password = typed;
        m_user->setPassword(typed);
        m_main->setPassword(typed);
        loginCurDevice();
    }
    hooks().storeDevice(m_device);
}

void bvRemoteSwitchSetting::AnalyseMainTransKey(QJsonObject reply)
{
    if (!m_device || m_device->Password.isEmpty())
        return;
    const QList<KeyEntry> entries = keyEntries(reply);
    if (entries.isEmpty()) {
        if (m_pending == kUpgradeToken)
            m_main->stopSwUpgrade();
        return;
    }
    const int kind = m_pending;
    if (kind != kUserSet && kind != kReset && kind != kReboot && kind != kUpgradeToken)
        return;
    KeyEntry salt = entries.first();
    for (const KeyEntry &e : entries)
        if (e.type == QLatin1String("base_salt")) {
            salt = e;
            break;
        }
    const QString password = kind == kUserSet ? m_user->confirmedPassword() : m_device->Password;
    // The switch chooses the rounds: up to the cap the derivation takes up to a second, so it runs
    // on the pool and its answer comes back by the delivery road, dropped once the dialog is gone.
    const int job = ++m_keyJob;
    const BvDelivery::ReceiverId me = BvDelivery::idOf(this);
    QThreadPool::globalInstance()->start(new SaltCipherJob([me, job, kind, reply, salt, password] {
        const QString cipher = saltCipher(salt, password);
        BvDelivery::post(me, new QEvent(QEvent::None), [job, kind, reply, seq = salt.seq, cipher](QObject *r) {
            if (auto *dialog = qobject_cast<bvRemoteSwitchSetting *>(r))
                dialog->onSaltCipher(job, kind, reply, seq, cipher);
        });
    }));
}

void bvRemoteSwitchSetting::onSaltCipher(int job, int kind, const QJsonObject &reply, int seq, const QString &cipher)
{
    // A newer key request, or another operation started meanwhile, owns the page now.
    if (job != m_keyJob || kind != m_pending || !m_device)
        return;
    const QJsonObject authentication{{"seq", seq}, {"cipher", cipher}};
    const QJsonObject userBody = kind == kUserSet && !cipher.isEmpty() ? m_user->getSendJsonObj(reply, authentication)
                                                                       : QJsonObject();
    if (cipher.isEmpty() || (kind == kUserSet && userBody.isEmpty())) {
        // A key that cannot be used proves nothing: the request is not sent.
        switchFailureToast(LoadStringFromID(11902));
        if (kind == kUpgradeToken)
            m_main->stopSwUpgrade();
        return;
    }
    if (kind == kUserSet) {
        sendChangePassword(userBody);
        return;
    }
    QJsonObject data{{"base_secondary_authentication", authentication}};
    if (kind == kUpgradeToken) {
        data.insert(QStringLiteral("file_name"), m_main->fileName());
        data.insert(QStringLiteral("file_size"), double(m_main->fileSize()));
        data.insert(QStringLiteral("upgrade_head"), upgradeHead(m_main->fileBytes().left(kUpgradeHeadBytes)));
    }
    send(kind, QJsonObject{{"data", data}});
}

void bvRemoteSwitchSetting::AnalyseSwitchUpgrade(QJsonObject reply)
{
    const QString token =
        reply.value(QLatin1String("data")).toObject().value(QLatin1String("upgrade_token")).toString();
    const Request *r = request(kUpgrade);
    if (m_device && m_device->http())
        m_device->http()->postFile(QLatin1String(r->path), m_main->fileBytes(), token, kUpgrade, r->timeoutSec);
}

void bvRemoteSwitchSetting::DownLoadLogSlot() { send(kLogToken, QJsonObject()); }

void bvRemoteSwitchSetting::GetBoardEndLog(QJsonObject reply)
{
    const QString token = reply.value(QLatin1String("x-download-token")).toString();
    if (!token.isEmpty())
        sendBytes(kLogDownload, logDownloadBody(token));
}

void bvRemoteSwitchSetting::DownLoadLogText(QJsonObject reply)
{
    const QString chosen = hooks().chooseLogFile ? hooks().chooseLogFile() : QString();
    if (chosen.isEmpty())
        return;
    const QString path = logFilePath(chosen);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        switchFailureToast(LoadStringFromID(11901).arg(path));
        return;
    }
    // The HTTP client decoded the log once (UTF-8): its UTF-8 form is the bytes the switch sent.
    const QByteArray bytes = reply.value(QLatin1String("download text")).toString().toUtf8();
    if (file.write(bytes) == bytes.size() && file.flush())
        Msg().Popup(path, 3, true, false, 3000, true);
    else
        switchFailureToast(LoadStringFromID(11901).arg(path));
}

void bvRemoteSwitchSetting::loginCurDevice()
{
    if (!m_device)
        return;
    endLoginWatch();
    // The logout before the login reports its own state: the watch starts after it.
    hooks().relogin(m_device);
    if (!m_device)
        return;
    m_loginWatch = connect(m_device, &DeviceIteminfo::loginSuccess, this, [this] {
        endLoginWatch();
        loginStatusSuccess();
    });
    // A login that ends refused says so at once; "connecting" (0) is still on the way, and one
    // that never ends (an address where nothing answers) says so when the deadline passes.
    m_loginFailWatch = connect(m_device, &DeviceIteminfo::sendConnectStatus, this, [this](int status, bool, int) {
        if (status != 0 && !DeviceIteminfo::isOnlineCode(status))
            reloginFailed();
    });
    m_loginDeadline->start(s_reloginDeadlineMs);
}

void bvRemoteSwitchSetting::endLoginWatch()
{
    disconnect(m_loginWatch);
    disconnect(m_loginFailWatch);
    m_loginDeadline->stop();
}

void bvRemoteSwitchSetting::reloginFailed()
{
    endLoginWatch();
    if (m_device)
        switchFailureToast(LoadStringFromID(11903).arg(m_device->Address, m_device->getDevLoginStatus()));
}

void bvRemoteSwitchSetting::loginStatusSuccess() { m_main->showStatus(QString()); }

void bvRemoteSwitchSetting::setVisitTree(bool disabled)
{
    button(QStringLiteral("m_pWidInformation"))->setDisabled(disabled);
    button(QStringLiteral("m_pWidSystem"))->setDisabled(disabled);
}
