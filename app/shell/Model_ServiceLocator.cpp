#include "shell/Model_ServiceLocator.h"

#include "attendance/AttendanceServices.h"
#include "attendance/bvAttendanceConfigTable.h"
#include "alarm/BvAlarmConfigModelMng.h"
#include "devices/DeviceIteminfo.h"
#include "localrecord/BvLocalRecordService.h"
#include "emap/BvEMapsModel.h"
#include "localplayback/LocalPlaybackLog.h"
#include "log/BvLog.h"
#include "videowindow/PlaybackEnv.h"
#include "settings/BvAppSettings.h"
#include "shell/DeviceLoginSetup.h"
#include "shell/DeviceServicesSetup.h"
#include "settings/BvSplashScreen.h"
#include "shell/BvStyleSheet.h"
#include "database/DbAnswer.h"
#include "database/bvChannelAlarm.h"
#include "shell/AlarmCentreSetup.h"
#include "shell/MainWindow.h"
#include "shell/StartupDatabases.h"
#include "switches/bvEventHandlingModel.h"
#include "tree/BvDelGroupChannel.h"
#include "tree/bvDelTreeModel.h"
#include "tree/BvEquipmentModel.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "model/bvNodeEnv.h"
#include "videowindow/PreviewMap.h"
#include "preview/BvCruisePlanWidget.h"
#include "preview/BvCruisePlans.h"
#include "database/QDataBaseEvent.h"
#include "database/bvAlarmAndManualSchedule.h"
#include "users/BvCurUserRight.h"
#include "users/BvSession.h"
#include "users/bvAccountTableModel.h"
#include "database/BvUser.h"
#include "widgets/chrome/Widget_Cpu.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QPointer>
#include <QVector>
#include <QTimer>

#include <memory>

Model_ServiceLocator *Model_ServiceLocator::m_pthis = nullptr;
int &Model_ServiceLocator::bv_nLoginType = BvSession::loginType;
MainWindow *Model_ServiceLocator::m_hMainWnd = nullptr;
bool Model_ServiceLocator::s_simpleLogout = false;
bool Model_ServiceLocator::s_IsGetPersonnelManagement = false;
BvEquipmentModel *Model_ServiceLocator::bv_equipmentModel = nullptr;
bvTreeModel *Model_ServiceLocator::bv_treeModel = nullptr;
BvEMapsModel *Model_ServiceLocator::bv_eMapModel = nullptr;
BvCruisePlans *Model_ServiceLocator::bv_cruisePlans = nullptr;
BvSplashScreen *Model_ServiceLocator::bv_SplashScreen = nullptr;
BvStyleSheet *Model_ServiceLocator::bv_styleSheet = nullptr;
DeviceIteminfo *Model_ServiceLocator::bv_DevForDevLogin = nullptr;
DeviceIteminfo *Model_ServiceLocator::bv_DevForDevLoginEx = nullptr;
QString Model_ServiceLocator::bv_PlaybackVideoPath;
QList<QImage> Model_ServiceLocator::bv_PicForPreviewDraw;
QList<QImage> Model_ServiceLocator::bv_PicFortarvoDraw;
QList<QIcon> Model_ServiceLocator::s_chIcons;
QList<QIcon> Model_ServiceLocator::s_grpIcons;
QList<QIcon> Model_ServiceLocator::s_colorIcons;

namespace {

constexpr int kEventDevices = 1030;
constexpr int kEventGroups = 1031;
constexpr int kEventChannels = 1032;
constexpr int kEventSchedules = 1046;
constexpr int kEventEmaps = 1049;
constexpr int kEventEmapObjects = 1050;
constexpr int kEventDeletedChannels = 1052;
constexpr int kEventStartupDone = 1039;
// Longest part of a slice spent polishing the live page's widgets before it opens.
constexpr int kPolishSliceMs = 20;

template <typename T>
void deleteAndClear(T *&p)
{
    delete p;
    p = nullptr;
}

}  // namespace

Model_ServiceLocator::Model_ServiceLocator(QObject *parent)
    : QObject(parent), m_channelAlarm(new bvChannelAlarm(this))
{
    installStrategyReaders();
}

void Model_ServiceLocator::installStrategyReaders()
{
    QPointer<Model_ServiceLocator> self(this);
    BvAlarmConfigModelMng::assignmentsReader() = [self](const QList<BvChannelAlarmStrategy> &rows) {
        if (!self)
            return;
        self->m_alarmAssignments.clear();
        for (const BvChannelAlarmStrategy &r : rows)
            self->m_alarmAssignments.append({r.ChannelID, qint64(r.StrategyID)});
        if (bv_treeModel)
            bv_treeModel->initTreeForAlarmCOnfigStategyIDs(self->m_alarmAssignments);
    };
    bvDelTreeModel::setScheduleApplier([self](const QList<bvChannelData *> &channels) {
        if (self)
            bvTreeModel::applyRecordPlans(channels, localRecordSchedules(), self->m_alarmManualPlans);
    });
}

QList<bvTreeModel::RecordPlan> Model_ServiceLocator::localRecordSchedules()
{
    QList<bvTreeModel::RecordPlan> out;
    BvLocalRecordService *service = BvLocalRecordService::instance();
    if (!service)
        return out;
    for (const BvLocalRecordPlan &p : service->plans()) {
        bvTreeModel::RecordPlan r;
        r.ChannelID = p.ChannelID;
        r.StrategyID = p.StrategyID == quint64(-1) ? -1 : qint64(p.StrategyID);
        r.IsChecked = p.IsChecked;
        r.IsStart = p.IsStart;
        out.append(r);
    }
    return out;
}

Model_ServiceLocator::~Model_ServiceLocator()
{
    BvAlarmConfigModelMng::assignmentsReader() = nullptr;
    bvDelTreeModel::setScheduleApplier(nullptr);
    if (bvAccountTableModel *users = BvSession::users()) {
        BvSession::setUsers(nullptr);
        delete users;
    }
    // The user stage's objects go first, then those of the service stage, as they were made.
    deleteAndClear(bv_DevForDevLogin);
    deleteAndClear(bv_DevForDevLoginEx);
    deleteAndClear(bv_styleSheet);
    deleteAndClear(bv_equipmentModel);
    deleteAndClear(bv_treeModel);
    deleteAndClear(bv_eMapModel);
    deleteAndClear(bv_cruisePlans);
    AttendanceServices::releaseConfigTable();
    // The deleted-channel trees and their channels are released with the locator rather than
    // left to the end of the process, so that the leak checks of test runs show real leaks
    // only. The trees share the channels of m_chLs: the trees go first.
    bvDelTreeModel::destroyPageModels();
    qDeleteAll(m_chLs);
    deleteAndClear(bv_SplashScreen);
    if (m_pthis == this)
        m_pthis = nullptr;
}

BvAppSettings *Model_ServiceLocator::getSettings() { return BvAppSettings::instance(); }

void Model_ServiceLocator::setMainWnd(MainWindow *w)
{
    if (!m_hMainWnd)
        m_hMainWnd = w;
}

bvAccountTableModel *Model_ServiceLocator::getUsers() { return BvSession::users(); }
BvUser *Model_ServiceLocator::getCurUser() { return BvSession::curUser(); }
BvCurUserRight *Model_ServiceLocator::getCurUserRight() { return BvSession::curUserRight(); }
void Model_ServiceLocator::setCurUser(BvUser *user) { BvSession::setCurUser(user); }

void Model_ServiceLocator::repairDB() { StartupDatabases::repairBase(); }

DeviceIteminfo *Model_ServiceLocator::getDevForDevLogin()
{
    return bv_DevForDevLogin ? bv_DevForDevLogin : bv_DevForDevLoginEx;
}

void Model_ServiceLocator::reSetDevLogin()
{
    if (!bv_DevForDevLogin)
        bv_DevForDevLogin = new DeviceIteminfo(false, this);
    if (!bv_DevForDevLoginEx)
        bv_DevForDevLoginEx = new DeviceIteminfo(false, this);
}

void Model_ServiceLocator::delDevLogin(bool ex)
{
    DeviceIteminfo *&dev = ex ? bv_DevForDevLoginEx : bv_DevForDevLogin;
    if (!dev)
        return;
    dev->logout(false);
    deleteAndClear(dev);
}

void Model_ServiceLocator::createUserServices()
{
    if (!BvSession::users())
        BvSession::setUsers(new bvAccountTableModel(this));
    reSetDevLogin();
    DeviceLoginSetup::install(this);
    if (!bv_styleSheet) {
        bv_styleSheet = new BvStyleSheet(this);
        BvStyleSheet::wireKit();
    }
    // The title bar's gauge names who is logged in: the user, or the device of a device login.
    Widget_Cpu::setLoginInfoProvider([] {
        CpuLoginInfo info;
        info.loginType = bv_nLoginType;
        if (const BvUser *user = getCurUser()) {
            info.userName = user->Name;
            info.userType = user->Type;
            info.userLastLogin = user->LastLoginTime;
        }
        if (const DeviceIteminfo *dev = getDevForDevLogin()) {
            info.deviceP2PID = dev->P2PID;
            info.deviceAddress = dev->Address;
            info.deviceLoginType = dev->LoginType;
            info.deviceType = dev->DevType;
            info.deviceLastLogin = dev->LastLoginTime;
        }
        return info;
    });
}

void Model_ServiceLocator::initUserServices()
{
    if (bvAccountTableModel *users = BvSession::users())
        users->InitData();
}

void Model_ServiceLocator::createServices()
{
    if (bv_nLoginType == 0) {
        if (!bv_equipmentModel)
            bv_equipmentModel = new BvEquipmentModel(this);
        if (!bv_treeModel)
            bv_treeModel = new bvTreeModel(this);
        bvTreeServices::setTreeModel(bv_treeModel);
        bv_treeModel->hooks().devices = [this]() {
            return bv_equipmentModel ? bv_equipmentModel->devices() : QList<DeviceIteminfo *>();
        };
        bv_treeModel->hooks().channelName = [](int chNo, int analogNum) { return getChName(chNo, analogNum); };
        // The face branch of the face-picture dialogs: devices with face operations and their groups.
        // As the device's capability record answers now: a stored flag of a device that has not
        // logged in since says nothing of what it offers.
        bv_treeModel->hooks().supportsFace = [](DeviceIteminfo *d) {
            return d && d->isSupportFaceOperator();
        };
        bv_treeModel->hooks().faceGroups = [](DeviceIteminfo *d) {
            QMap<int, QJsonObject> out;
            for (auto it = d->m_faceGroupMap.cbegin(); it != d->m_faceGroupMap.cend(); ++it)
                out.insert(int(it.key()), it.value());
            return out;
        };
        // A device group's tool tip: how the device is reached and its login state.
        bv_treeModel->hooks().isP2pLogin = [](DeviceIteminfo *d) { return d && d->isP2pLogin(); };
        bv_treeModel->hooks().loginStatusText = [](DeviceIteminfo *d) {
            return d ? d->getDevLoginStatus() : QString();
        };
        // After a login the windows that still show the device's channels start again.
        bv_treeModel->hooks().openPreview = &PreviewMap::startPreviewsOf;
        bv_treeModel->hooks().startLoginTimer = [this]() {
            if (bv_equipmentModel)
                bv_equipmentModel->startLoginTimer();
        };
        bv_treeModel->hooks().addDevice = [this](DeviceIteminfo *d, bool loginNow) {
            if (bv_equipmentModel)
                bv_equipmentModel->addDeviceInfo(d, loginNow);
        };
        bv_treeModel->hooks().operationLog = [](int kind, int manner, bvItemData *node) {
            BvLog::treeOperation(kind, manner, node);
        };
        bv_equipmentModel->hooks().operationLog = [](int manner, DeviceIteminfo *d) {
            BvLog::deviceOperation(manner, d);
        };
        // A deleted switch's events go with it, not only at the next load.
        bv_equipmentModel->hooks().clearSwitchEvents = [](DeviceIteminfo *d) {
            bvEventHandlingModel::instance()->ClearDevice(quint64(d->ID));
        };
        PlaybackEnv::seams().playbackOperation = [](bvChannelData *c, bool start) {
            if (start)
                BvLog::StartRemotePlaybackOperation(c);
            else
                BvLog::StopRemotePlaybackOperation(c);
        };
        // Local playback names its channel by ID: the row goes to the channel the tree holds.
        LocalPlaybackLog::setHook([](int, int operation, quint64 channelId) {
            const bvTreeModel *tree = bvTreeServices::treeModel();
            const bvChannelData *c = tree ? tree->getChForID(channelId) : nullptr;
            if (!c)
                return;
            if (operation == LocalPlaybackLog::Started)
                BvLog::StartLocalPlaybackOperation(c);
            else
                BvLog::StopLocalPlaybackOperation(c);
        });
        if (!bv_eMapModel)
            bv_eMapModel = new BvEMapsModel(this);
        // The attendance rules, read once after login (not in single-device login).
        if (!AttendanceServices::configTable())
            AttendanceServices::setConfigTable(new bvAttendanceConfigTable(nullptr));
    }
    if (!bv_cruisePlans) {
        bv_cruisePlans = new BvCruisePlans(this);
        BvCruisePlans::setRegistry(bv_cruisePlans);
    }
    BvCruisePlanWidget::viewPicturePath() = [](int layoutIndex) { return getViewPicPathEx(layoutIndex); };
    createIcons();
    installNodeEnv();
    DeviceServicesSetup::install();
    AlarmCentreSetup::install(this);
    if (bv_PicForPreviewDraw.isEmpty())
        loadPictures(bv_PicForPreviewDraw, previewPictureNames());
    if (bv_PicFortarvoDraw.isEmpty())
        loadPictures(bv_PicFortarvoDraw, tarvoPictureNames());
    if (!bv_SplashScreen)
        bv_SplashScreen = new BvSplashScreen(nullptr);
}

namespace {

// What the tree nodes read of the session: login mode, edition flags and rights.
class ShellNodeSession final : public NodeSession
{
public:
    int loginType() override { return int(Model_ServiceLocator::bv_nLoginType); }
    DeviceIteminfo *loginDevice() override { return Model_ServiceLocator::getDevForDevLogin(); }
    bool editionFlag(int flag) override
    {
        const BvAppSettings *s = BvAppSettings::instance();
        return s && s->isEdition(flag);
    }
    // The editions whose device management offers the custom groups tab: their trees show and
    // edit the custom groups.
    bool customGroupEdition() override
    {
        const BvAppSettings *s = BvAppSettings::instance();
        return s && (s->isEdition(7) || s->isEdition(6) || s->isEdition(99));
    }
    bool mayScheduleLocalRecord(bvChannelData *c) override
    {
        const BvCurUserRight *r = BvSession::curUserRight();
        return r && r->isPermissionChannelLocalRecordSchedule(c);
    }
};

class ShellNodeTheme final : public NodeTheme
{
public:
    QIcon chIconForStatus(int status, int kind) override { return Model_ServiceLocator::getChIconForStatus(status, kind); }
    QIcon grpIconForStatus(int offline) override { return Model_ServiceLocator::getGrpIconForStatus(offline); }
    // The one theme built here draws trees on a dark background, where the nodes' dark text
    // colours could not be read: every node takes the light text colour.
    bool lightItemText() override { return true; }
};

}  // namespace

// What the tree nodes read from the shell: login mode, icons, edition flags and rights.
void Model_ServiceLocator::installNodeEnv()
{
    static ShellNodeSession session;
    static ShellNodeTheme theme;
    NodeSession::install(&session);
    NodeTheme::install(&theme);
    // The live windows: how many show a channel, open streams, closing a channel's windows.
    PreviewMap::installNodeHooks();
}

void Model_ServiceLocator::initServices()
{
    // The alarm linkage first: its load is queued on "Alarm" before anything asks for devices.
    m_channelAlarm->readAlarmConfig();
    if (bv_equipmentModel)
        bv_equipmentModel->InitData(this);
    if (bv_treeModel)
        bv_treeModel->InitData(this);
    BvDelGroupChannel::getChannel(m_chLs, this, 0, 0);
}

void Model_ServiceLocator::loadRecordSchedules()
{
    using Switch = bvAlarmAndManualSchedule::Switch;
    bvAlarmAndManualSchedule::loadSwitches(this, [](QObject *receiver, const QList<Switch> &rows) {
        auto *self = qobject_cast<Model_ServiceLocator *>(receiver);
        if (!self)
            return;
        self->m_alarmManualPlans.clear();
        for (const Switch &r : rows) {
            bvTreeModel::RecordPlan p;
            p.ChannelID = r.channelId;
            p.StrategyID = -1;  // an alarm and manual switch, no schedule
            p.IsChecked = r.checked;
            p.IsStart = r.start;
            self->m_alarmManualPlans.append(p);
        }
    });
}

bvDelTreeModel *Model_ServiceLocator::getDelLogTreeModel()
{
    return bvDelTreeModel::logModel();
}

bvDelTreeModel *Model_ServiceLocator::getDelLocalTreeModel()
{
    return bvDelTreeModel::localModel();
}

// The chain reads the answer's type and operation only: a failed load still answers, and the
// chain goes on with what was loaded.
void Model_ServiceLocator::customEvent(QEvent *event)
{
    const int type = int(event->type());
    const int op = DbAnswer::operationOf(event);
    switch (type) {
    case kEventDevices:
        if (op == DbAnswer::kOpFullLoad && bv_equipmentModel)
            bv_equipmentModel->InitListParam();
        break;
    case kEventGroups:
        if (op == DbAnswer::kOpFullLoad && bv_treeModel)
            bv_treeModel->copyGroupData(static_cast<QDataBaseEvent *>(event)->m_groups);
        break;
    case kEventChannels:
        if (op == DbAnswer::kOpFullLoad && bv_treeModel) {
            // The channel nodes are made in slices; the e-maps read them once all are made.
            // The copy's time is from its start to its last slice.
            QElapsedTimer copy;
            copy.start();
            bv_treeModel->copyChannelData(static_cast<QDataBaseEvent *>(event)->m_channels, [this, copy]() {
                qDebug() << "DB_OPERT_CHANNEL copy :" << copy.elapsed();
                loadRecordSchedules();
                if (bv_eMapModel)
                    bv_eMapModel->init(this);
            });
        }
        break;
    case kEventSchedules:
        // The channel nodes exist: the stored schedules and strategy assignments mark them (local
        // recording hands its schedules over again when it starts later).
        if (op == DbAnswer::kOpFullLoad && bv_treeModel) {
            bv_treeModel->initTreeForRecordStategyIDs(localRecordSchedules());
            bv_treeModel->addAlarmManualTreeForRecordStategy(m_alarmManualPlans);
            bv_treeModel->initTreeForAlarmCOnfigStategyIDs(m_alarmAssignments);
        }
        break;
    case kEventEmaps:
        if (op == DbAnswer::kOpFullLoad && bv_eMapModel)
            bv_eMapModel->createList();
        break;
    case kEventEmapObjects:
        if (op == DbAnswer::kOpFullLoad)
            endOfChain();
        break;
    case kEventDeletedChannels:
        if (op == DbAnswer::kOpDeletedChannels)
            bvDelTreeModel::createPageModels(m_chLs);
        break;
    default:
        QObject::customEvent(event);
        break;
    }
}

void Model_ServiceLocator::endOfChain()
{
    if (bv_eMapModel)
        bv_eMapModel->initChMap();
    if (!m_hMainWnd)
        return;
    if (!bv_treeModel) {
        QTimer::singleShot(0, this, [this]() { openLivePageAndLogins(); });
        return;
    }
    // The chain's last answer can arrive while the channel copy still runs in slices; the live
    // page opens in slices of the tree's build of its own, so the two never make one stall.
    // Every new widget posts itself a polish request, so the whole page would be polished in one
    // dispatch right after it is built: the page is built in one slice, its requests are taken
    // back and its widgets polished in the next slices, each after its children (polishing a
    // widget polishes its children too), and it is opened in the last.
    struct Opening
    {
        QPointer<QWidget> page;
        QVector<QPointer<QWidget>> unpolished;
        int polished = 0;
        int built = 0;  // 0 not yet, 1 built, 2 not built here
        qint64 spentMs = 0;
    };
    auto o = std::make_shared<Opening>();
    bv_treeModel->afterQueuedBuild([this, o]() {
        if (!m_hMainWnd)
            return true;
        QElapsedTimer t;
        t.start();
        if (o->built == 0) {
            o->built = 2;
            if (!MainWindow::s_bOpenPreview && (o->page = m_hMainWnd->buildAllowedPage(0))) {
                o->built = 1;
                const QList<QWidget *> all = o->page->findChildren<QWidget *>();
                for (auto it = all.crbegin(); it != all.crend(); ++it)
                    o->unpolished.append(*it);
                o->unpolished.append(o->page);
                for (QWidget *w : qAsConst(o->unpolished))
                    QCoreApplication::removePostedEvents(w, QEvent::PolishRequest);
            }
            o->spentMs += t.elapsed();
            return false;
        }
        while (o->polished < o->unpolished.size() && t.elapsed() < kPolishSliceMs) {
            if (QWidget *w = o->unpolished.at(o->polished++))
                w->ensurePolished();
        }
        if (o->polished < o->unpolished.size())
            return false;
        if (o->built == 1 && o->page && !MainWindow::s_bOpenPreview)
            m_hMainWnd->openBuiltPage(0, o->page);
        else if (o->built == 1)
            delete o->page;  // opened some other way meanwhile
        else if (!MainWindow::s_bOpenPreview)
            m_hMainWnd->openSubWindow(0, true);
        o->spentMs += t.elapsed();
        startLoginsAndTree(o->spentMs);
        return true;
    });
}

void Model_ServiceLocator::openLivePageAndLogins()
{
    if (!m_hMainWnd)
        return;
    QElapsedTimer t;
    t.start();
    if (!MainWindow::s_bOpenPreview)
        m_hMainWnd->openSubWindow(0, true);
    startLoginsAndTree(t.elapsed());
}

void Model_ServiceLocator::startLoginsAndTree(qint64 pageMs)
{
    QElapsedTimer t;
    t.start();
    qDebug() << "view :" << pageMs;
    if (bv_equipmentModel)
        bv_equipmentModel->LoginAllDevice();
    // The tree is placed in slices; the services are ready once it is complete.
    QPointer<MainWindow> wnd(m_hMainWnd);
    auto done = [wnd]() {
        if (wnd)
            QCoreApplication::postEvent(wnd, new QEvent(QEvent::Type(kEventStartupDone)));
    };
    if (bv_treeModel)
        bv_treeModel->initModel(done);
    else
        done();
    qDebug() << "222view :" << pageMs + t.elapsed();
}
