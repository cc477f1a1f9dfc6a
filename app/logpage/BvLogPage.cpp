#include "logpage/BvLogPage.h"

#include "base/BvDelivery.h"
#include "base/XmlLanguage.h"
#include "database/BvUser.h"
#include "log/BvLog.h"
#include "log/BvLogSearch.h"
#include "logpage/BvLocalLogsModel.h"
#include "logpage/BvLogBackup.h"
#include "logpage/BvLogSearchDelege.h"
#include "logpage/BvRemoteLogObj.h"
#include "logpage/QLineDelegate.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvGroupData.h"
#include "tree/BvEquipmentModel.h"
#include "model/bvTreeKinds.h"
#include "tree/BvDelTreeView.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeModelProxy.h"
#include "tree/bvTreeServices.h"
#include "users/BvSession.h"
#include "users/bvAccountTableModel.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "widgets/delegates/BvItemDelegate.h"
#include "widgets/dialogs/WaitingDialog.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "base/ResFun.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QTabBar>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {
constexpr int kCappedText = 9650;

// Backups and openings still running when their page closed. The page does not wait for them:
// each owns its values and reports under a QPointer, so its result is dropped. They are joined
// here, a finished one at the next hand-over and the rest at exit.
class LingeringWorkers
{
public:
    ~LingeringWorkers()
    {
        for (Worker &w : m_workers)
            w.thread.join();
    }
    void adopt(std::thread thread, std::shared_ptr<std::atomic<bool>> done)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            if (it->done->load()) {
                it->thread.join();  // past its last step: returns at once
                it = m_workers.erase(it);
            } else {
                ++it;
            }
        }
        m_workers.push_back({std::move(thread), std::move(done)});
    }

private:
    struct Worker
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex m_mutex;
    std::vector<Worker> m_workers;
};

LingeringWorkers &lingering()
{
    static LingeringWorkers workers;
    return workers;
}
}  // namespace

int &BvLogPage::waitMs()
{
    static int ms = 30000;
    return ms;
}

std::function<void(int)> &BvLogPage::toastSeam()
{
    static std::function<void(int)> seam;
    return seam;
}

std::function<QString(QWidget *)> &BvLogPage::backupPathSeam()
{
    static std::function<QString(QWidget *)> seam;
    return seam;
}

BvLogPage::BackupWriter &BvLogPage::backupWriterSeam()
{
    static BackupWriter seam;
    return seam;
}

std::function<QString(QWidget *)> &BvLogPage::openPathSeam()
{
    static std::function<QString(QWidget *)> seam;
    return seam;
}

void BvLogPage::toast(int textId, const QString &text)
{
    if (toastSeam())
        toastSeam()(textId);
    else  // every message of this page is a refusal or a failure: the failure toast, not the tick
        Msg().setMsg(text.isEmpty() ? LoadStringFromID(textId) : text, 0, false);
}

BvLogPage::BvLogPage(QWidget *parent, BvEquipmentModel *registry) : QFrame(parent), m_registry(registry)
{
    setObjectName(QStringLiteral("BvLogPage"));
    auto *root = new QVBoxLayout(this);
    root->setSpacing(2);
    root->setContentsMargins(2, 2, 2, 2);

    // Filters, times and the search button.
    auto *top = new QHBoxLayout;
    auto *filters = new QGridLayout;
    auto label = [](int id) { return new QLabel(LoadStringFromID(id)); };
    m_pComUser = new BvXPComboBox;
    m_pComMainType = new BvXPComboBox;
    m_pComSubType = new BvXPComboBox;
    for (QComboBox *c : {m_pComUser, m_pComMainType, m_pComSubType})
        c->setMinimumSize(300, 35);
    m_pLabUser = label(809);
    m_pLabSubType = label(813);
    m_pLabChannelName = label(723);
    m_LineChannelName = new bvBaseLineEdit;
    m_LineChannelName->setObjectName(QStringLiteral("m_LineChannelName"));
    m_LineChannelName->setMinimumSize(300, 35);
    filters->addWidget(m_pLabUser, 0, 0);
    filters->addWidget(m_pComUser, 0, 1);
    filters->addWidget(label(811), 1, 0);
    filters->addWidget(m_pComMainType, 1, 1);
    filters->addWidget(m_pLabSubType, 2, 0);
    filters->addWidget(m_pComSubType, 2, 1);
    filters->addWidget(m_pLabChannelName, 3, 0);
    filters->addWidget(m_LineChannelName, 3, 1);
    m_pLabChannelName->hide();
    m_LineChannelName->hide();
    auto *times = new QGridLayout;
    m_pDateStart = new BvDateTimeEdit;
    m_pDateEnd = new BvDateTimeEdit;
    for (QDateTimeEdit *e : {m_pDateStart, m_pDateEnd}) {
        e->setDisplayFormat(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        e->setMinimumHeight(35);
    }
    const QDate today = QDate::currentDate();
    m_pDateStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    times->addWidget(label(810), 0, 0);
    times->addWidget(m_pDateStart, 0, 1);
    times->addWidget(label(812), 1, 0);
    times->addWidget(m_pDateEnd, 1, 1);
    m_pBtnSearch = new QPushButton(LoadStringFromID(764));
    m_pBtnSearch->setObjectName(QStringLiteral("m_pBtnSearch"));
    m_pBtnSearch->setMinimumHeight(35);
    m_pBtnBackup = new QPushButton(LoadStringFromID(814));
    m_pBtnBackup->setObjectName(QStringLiteral("m_pBtnBackup"));
    m_pBtnBackup->setMinimumHeight(35);
    m_pBtnBackup->setEnabled(false);
    m_pBtnOpen = new QPushButton(LoadStringFromID(9661));
    m_pBtnOpen->setObjectName(QStringLiteral("m_pBtnOpen"));
    m_pBtnOpen->setMinimumHeight(35);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_pBtnSearch);
    buttons->addWidget(m_pBtnBackup);
    buttons->addWidget(m_pBtnOpen);
    auto *timeColumn = new QVBoxLayout;
    timeColumn->addLayout(times);
    timeColumn->addLayout(buttons);
    top->addStretch(2);
    top->addLayout(filters, 3);
    top->addLayout(timeColumn, 3);
    root->addLayout(top);

    // The channel trees beside the result table.
    auto *middle = new QHBoxLayout;
    middle->setSpacing(5);
    m_pSourceTabs = new QTabWidget;
    m_pTreeGrp = new QTreeView;
    if (bvTreeModel *tree = bvTreeServices::treeModel()) {
        m_proxy = new bvTreeModelProxy(true, this);
        m_proxy->setRexType(bvTreeKind::REXTYPE_NORMAL);
        m_proxy->setSourceModel(tree);
        m_proxy->setDynamicSortFilter(true);
        m_pTreeGrp->setModel(m_proxy);
    }
    m_pTreeGrp->setItemDelegate(new BvLogSearchDelege(m_pTreeGrp));
    m_pTreeGrp->setHeaderHidden(true);
    m_pTreeGrp->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pTreeGrp->header()->setStretchLastSection(true);
    m_pTreeGrp->setIndentation(20);
    m_pTreeGrp->setAnimated(true);
    m_pTreeGrp->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pTreeGrp->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pTreeGrp->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTreeGrp->setMouseTracking(true);
    m_pTreeGrp->setFocusPolicy(Qt::NoFocus);
    m_pTreeGrp->resizeColumnToContents(0);
    // The name filter of the group tree, above it.
    m_FilterEdit = new bvBaseLineEdit;
    m_FilterEdit->setObjectName(QStringLiteral("m_FilterEdit"));
    m_FilterEdit->setMinimumHeight(35);
    m_FilterEdit->setPlaceholderText(LoadStringFromID(764));
    m_FilterEdit->setClearButtonEnabled(true);
    m_pFilterAction = m_FilterEdit->addAction(
        QIcon(ResFun::GetPngResUrlByName(QStringLiteral("preview/Zoom"), true)), QLineEdit::TrailingPosition);
    auto *treeTab = new QWidget;
    auto *treeColumn = new QVBoxLayout(treeTab);
    treeColumn->setContentsMargins(0, 0, 0, 0);
    treeColumn->addWidget(m_FilterEdit);
    treeColumn->addWidget(m_pTreeGrp, 1);
    m_pTreeDelGrp = new BvDelTreeView;
    m_pTreeDelGrp->settreetype(1);
    m_pSourceTabs->addTab(treeTab, LoadStringFromID(1854));
    m_pSourceTabs->addTab(m_pTreeDelGrp, LoadStringFromID(610));
    m_pListDev = new QListWidget;
    m_pListDev->setObjectName(QStringLiteral("m_pListDev"));
    m_pListDev->setContentsMargins(5, 0, 0, 0);
    m_pTabWidget = new QTabWidget;
    m_pTabWidget->setObjectName(QStringLiteral("m_pTabWidget"));
    m_pTabWidget->setTabPosition(QTabWidget::West);
    // The side tabs are pictures only; their words are the tool tips.
    m_pTabWidget->addTab(m_pSourceTabs, QString());
    m_pTabWidget->addTab(m_pListDev, QString());
    m_pTabWidget->setIconSize(QSize(48, 48));
    m_pTabWidget->setElideMode(Qt::ElideNone);
    m_pTabWidget->setUsesScrollButtons(true);
    m_pTabWidget->tabBar()->setObjectName(QStringLiteral("LogTabBar"));
    setTabIcons(false);
    m_pTabWidget->setTabToolTip(0, LoadStringFromID(470));
    m_pTabWidget->setTabToolTip(1, LoadStringFromID(471));
    m_pTabWidget->setMinimumWidth(290);
    middle->addWidget(m_pTabWidget, 1);
    m_pTableLog = new QTableView;
    m_model = new BvLocalLogsModel(this);
    m_pTableLog->setModel(m_model);
    m_pTableLog->setItemDelegate(new QLineDelegate(m_pTableLog));
    m_pTableLog->horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_pTableLog->verticalHeader()->hide();
    m_pTableLog->verticalHeader()->setDefaultSectionSize(28);
    m_pTableLog->horizontalHeader()->setStretchLastSection(true);
    m_pTableLog->setShowGrid(false);
    m_pTableLog->setFocusPolicy(Qt::NoFocus);
    m_pTableLog->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTableLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTableLog->setAlternatingRowColors(true);
    sizeColumns();
    middle->addWidget(m_pTableLog, 4);
    root->addLayout(middle, 1);

    // Paging.
    auto *paging = new QHBoxLayout;
    paging->setContentsMargins(0, 0, 0, 3);
    m_pLabItems = new QLabel;
    m_pLabPages = new QLabel;
    m_pEditPage = new QLineEdit;
    m_pEditPage->setMaximumWidth(50);
    m_pEditPage->setMinimumHeight(23);
    m_pEditPage->setValidator(new QIntValidator(1, 1000000, m_pEditPage));
    // The paging buttons are the theme's pictures, without text.
    auto pager = [](const char *picture, const char *name) {
        auto *b = new SSToolButton;
        b->setObjectName(QLatin1String(name));
        b->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(picture), true), 3, 16, 6, 0);
        return b;
    };
    m_pBtnFrist = pager("faceID/first", "m_pBtnFrist");
    m_pBtnPrev = pager("faceID/prev", "m_pBtnPrev");
    m_pBtnNext = pager("faceID/next", "m_pBtnNext");
    m_pBtnLast = pager("faceID/last", "m_pBtnLast");
    paging->addStretch();
    paging->addWidget(m_pLabItems);
    paging->addWidget(m_pBtnFrist);
    paging->addWidget(m_pBtnPrev);
    paging->addWidget(m_pEditPage);
    paging->addWidget(m_pLabPages);
    paging->addWidget(m_pBtnNext);
    paging->addWidget(m_pBtnLast);
    root->addLayout(paging);

    fillMainTypes(false);
    fillSubTypes(0);
    fillUsers();

    m_remote = new BvRemoteLogObj(this, [this](quint64 id) -> DeviceIteminfo * {
        return m_registry ? m_registry->getDevItemByID(id) : nullptr;
    });
    connect(m_remote, &BvRemoteLogObj::searchFailed, this, [this](int textId) {
        stopWaitForDialg();
        toast(textId);
    });
    connect(m_remote, &BvRemoteLogObj::searchCapped, this, [] { toast(kCappedText); });
    connect(m_pTabWidget->tabBar(), &QTabBar::tabBarClicked, this, &BvLogPage::tabBarClicked);
    if (m_registry) {
        connect(m_registry, &BvEquipmentModel::delDevForVMSOpReq, this, &BvLogPage::deviceRemoved);
        connect(m_registry, &BvEquipmentModel::devConnectStatusChange, this, &BvLogPage::InitRemoteLogDevList);
    }
    InitRemoteLogDevList();

    m_waitTimer = new QTimer(this);
    m_waitTimer->setSingleShot(true);
    connect(m_waitTimer, &QTimer::timeout, this, &BvLogPage::stopWaitForDialg);
    connect(m_pBtnSearch, &QPushButton::clicked, this, &BvLogPage::searchBtnOnClicked);
    connect(m_pBtnBackup, &QPushButton::clicked, this, &BvLogPage::backupBtnOnClicked);
    connect(m_pBtnOpen, &QPushButton::clicked, this, &BvLogPage::openBtnOnClicked);
    connect(m_pComMainType, QOverload<int>::of(&QComboBox::activated), this, &BvLogPage::logTypeCurrentIndexChangedRes);
    connect(m_pComSubType, QOverload<int>::of(&QComboBox::activated), this, &BvLogPage::subTypeCurrentIndexChangedRes);
    connect(m_pBtnFrist, &QToolButton::clicked, this, &BvLogPage::firstPage);
    connect(m_pBtnPrev, &QToolButton::clicked, this, &BvLogPage::prevPage);
    connect(m_pBtnNext, &QToolButton::clicked, this, &BvLogPage::nextPage);
    connect(m_pBtnLast, &QToolButton::clicked, this, &BvLogPage::lastPage);
    connect(m_pFilterAction, &QAction::triggered, this, &BvLogPage::SearchFilter);
    updatePaging();
}

BvLogPage::~BvLogPage()
{
    // The device's query goes before the page. A backup still being written (up to a second for
    // the largest answer) is not waited for: it writes its own copy and its result is dropped.
    m_remote->stop();
    WaitingDialog::end(m_wait);
    // The shared tree outlives the page: its log-search ticks go with the page.
    m_pTreeDelGrp->clearChk();
    if (bvTreeModel *tree = bvTreeServices::treeModel())
        tree->clearChkForLogSearch();
    if (m_backup.joinable())
        lingering().adopt(std::move(m_backup), std::move(m_backupDone));
}

QStringList BvLogPage::getRemoteSubType(int mainTypeIndex)
{
    static const QVector<QStringList> lists{
        {},
        {"SystemStartup", "Shutdown", "Reboot", "SystemMaintain", "Update", "ChangeTime", "Ntp"},
        {"RECParameters", "ScheduleRecord", "MainstreamSettings", "NetworkSettings", "SubstreamSettings",
         "EmailSetting", "DdnsSettings", "ColorSettings", "DisplaySettings", "VideoSettings", "VideoCover", "Motion",
         "I/O", "HddSettings", "PtzSettings", "SerialPort", "NtpSettings", "DstSettings", "GeneralSetup",
         "MultiUser", "Maintenance", "AbnormalSettings", "EmailSchedual", "RtspSettings", "IntelligentSchedual",
         "IpcChannel", "FtpSettings", "ImageControl", "MobileStream", "ProtocolConfigure", "CaptureSettings",
         "CaptureSchedual", "IntelligentSettings", "IntelligentSettings2", "IntelligentSettings3",
         "IntelligentSettings4", "IntelligentSettings5", "IntelligentSettings6", "AlarmLinkagePTZ", "CloudStorage",
         "PirAlarmSettings", "AlarmStream", "IpcPreviewCtrl", "IPV6", "ProtocolInfo", "HttpsSettings",
         "DeterrenceSettings", "SdSetting", "OdSetting", "FtpSchedual", "IpFilter", "AlarmSchedule", "EmailTest",
         "ExportParam", "ImportParam", "LoadDefault", "IpcReboot", "IpcExport", "IpcImport", "IpcLoadDefault",
         "IpcUpgrade", "SearchLog", "ChannelAdd", "ChannelDelete", "Modify", "IpcSearch", "PtzControl",
         "ManualAlarm", "BackupLog", "CrosscountSearch", "DefaultImgControl", "DefaultColor", "IpcChannelDelete",
         "DisplaySettings", "MainstreamSettings", "PlatformSettings", "ChannelModify", "AbnormalSettings", "PosAdd",
         "PosDelete", "PosModify", "PosSettings", "SmartHomeSettings", "VersionSettings", "SNMPSettings"},
        {"MotionStart", "MotionEnd", "IoAlarmStart", "IoAlarmEnd", "VideoLoss", "PidStart", "PidEnd", "LcdStart",
         "LcdEnd", "SodStart", "SodEnd", "PirStart", "PirEnd", "Pd&VdStart", "Pd&VdEnd", "FdStart", "FdEnd",
         "CcStart", "CcEnd", "CdStart", "CdEnd", "QdStart", "QdEnd", "ShellBroken", "SdStart", "SdEnd", "OdStart",
         "OdEnd"},
        {"Login", "Logout", "AddUser", "DeleteUser", "ModifyUser", "LockScreen", "Unlock", "UsernameError",
         "PasswordError"},
        {"Schedule Record Start", "ManualRecordStart", "RecordStop", "RecordSearch", "Playback", "RecordBackup",
         "PictureSearch", "PicturePlayback", "PictureBackup", "ManulCapture", "InstantPlayback"},
        {"FormatHDD", "NoSpaceOnDisk", "DiskError", "Auto", "HddPartitionChanged", "HddSmart"},
        {"Stranger"},
    };
    QStringList out{QStringLiteral("All")};
    if (mainTypeIndex >= 1 && mainTypeIndex <= 7)
        return out + lists.at(mainTypeIndex);
    for (int i = 1; i <= 7; ++i)
        out += lists.at(i);
    return out;
}

void BvLogPage::fillMainTypes(bool device)
{
    const QSignalBlocker block(m_pComMainType);
    m_pComMainType->clear();
    if (!device) {
        for (int id : {472, 473, 474})
            m_pComMainType->addItem(LoadStringFromID(id));
        return;
    }
    // The item data is the main type the device is asked for.
    static const int kTypes[][2] = {{14, 255}, {474, 0}, {475, 1}, {472, 2}, {476, 3}, {477, 4}, {478, 5}, {1004, 7}};
    for (const auto &t : kTypes)
        m_pComMainType->addItem(LoadStringFromID(t[0]), t[1]);
}

bool BvLogPage::deviceTab() const { return m_pTabWidget->currentIndex() == 1; }

void BvLogPage::setTabIcons(bool device)
{
    const auto icon = [](const char *name) { return QIcon(ResFun::GetPngResUrlByName(QLatin1String(name), true)); };
    m_pTabWidget->setTabIcon(0, icon(device ? "Log/LocalLog" : "Log/LocalLog_hover"));
    m_pTabWidget->setTabIcon(1, icon(device ? "Log/RemoteLog_hover" : "Log/RemoteLog"));
}

void BvLogPage::tabBarClicked(int index)
{
    if (index < 0)
        return;
    const bool device = index == 1;
    setTabIcons(device);
    fillMainTypes(device);
    m_pComMainType->setCurrentIndex(0);
    if (device) {
        const QSignalBlocker block(m_pComSubType);
        m_pComSubType->clear();
        m_pComSubType->addItems(getRemoteSubType(0));
    } else {
        fillSubTypes(0);
    }
    m_pLabUser->setVisible(!device);
    m_pComUser->setVisible(!device);
    m_pLabSubType->show();
    m_pComSubType->show();
    m_pLabChannelName->setVisible(device);
    m_LineChannelName->setVisible(device);
}

void BvLogPage::InitRemoteLogDevList()
{
    // The chosen device stays chosen when it is still listed.
    const QListWidgetItem *cur = m_pListDev->currentItem();
    const quint64 chosen = cur ? cur->data(Qt::UserRole).toULongLong() : 0;
    m_pListDev->clear();
    if (!m_registry)
        return;
    const bvTreeModel *tree = bvTreeServices::treeModel();
    for (DeviceIteminfo *d : m_registry->getSupportRemoteLogOPDev()) {
        if (!d->isOnlineDev() || m_removing == quint64(d->ID))
            continue;
        bvGroupData *group = tree ? tree->getGroupByGrpID(quint64(d->GroupID)) : nullptr;
        if (!group || group->isSwitchDevGroup())
            continue;
        auto *item = new QListWidgetItem(group->icon(364), d->Name);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setSizeHint(QSize(0, 30));
        item->setData(Qt::UserRole, quint64(d->ID));
        m_pListDev->addItem(item);
        if (quint64(d->ID) == chosen)
            m_pListDev->setCurrentItem(item);
    }
}

void BvLogPage::deviceRemoved(quint64 id)
{
    // Told before the device goes: its query is stopped while its session still exists.
    if (m_remote->isRunning() && m_remote->deviceId() == id) {
        m_remote->stop();
        stopWaitForDialg();
        toast(171);
    }
    // Left out until the registry has let it go (its logout rebuilds the list meanwhile).
    m_removing = id;
    InitRemoteLogDevList();
    QTimer::singleShot(0, this, [this] {
        m_removing = 0;
        InitRemoteLogDevList();
    });
}

void BvLogPage::SearchFilter()
{
    if (!m_proxy)
        return;
    m_proxy->setRegExp(QRegExp(m_FilterEdit->text(), Qt::CaseInsensitive, QRegExp::FixedString));
    m_proxy->update();
    m_pTreeGrp->expandAll();
}

void BvLogPage::fillUsers()
{
    m_pComUser->clear();
    const BvUser *cur = BvSession::curUser();
    // Anyone but the super user sees only his own rows: his box offers only himself.
    if (cur && cur->Type != 0) {
        m_pComUser->addItem(cur->Name);
        return;
    }
    m_pComUser->addItem(LoadStringFromID(14));
    QStringList names;
    if (cur)
        names << cur->Name;
    if (const bvAccountTableModel *users = BvSession::users()) {
        QStringList others;
        users->getAllUserName(others);
        for (const QString &n : qAsConst(others))
            if (!names.contains(n))
                names << n;
    }
    m_pComUser->addItems(names);
}

void BvLogPage::fillSubTypes(int kind)
{
    const QSignalBlocker block(m_pComSubType);
    m_pComSubType->clear();
    m_pComSubType->addItems(BvLog::getLogSubTypeList(kind));
}

void BvLogPage::logTypeCurrentIndexChangedRes(int index)
{
    if (deviceTab()) {
        const QSignalBlocker block(m_pComSubType);
        m_pComSubType->clear();
        m_pComSubType->addItems(getRemoteSubType(index));
        return;
    }
    if ((index == 1 || index == 2) && m_pTreeGrp->selectionModel())
        m_pTreeGrp->selectionModel()->clearSelection();
    fillSubTypes(index);
}

void BvLogPage::subTypeCurrentIndexChangedRes(int index)
{
    // Devices and "all" of the operation log do not go by channel: the checks go.
    if (!deviceTab() && m_pComMainType->currentIndex() == 1 && (index == 0 || index == 1)) {
        if (m_pTreeGrp->selectionModel())
            m_pTreeGrp->selectionModel()->clearSelection();
        if (bvTreeModel *tree = bvTreeServices::treeModel())
            tree->clearChkForLogSearch();
    }
}

void BvLogPage::searchBtnOnClicked()
{
    const int kind = m_pComMainType->currentIndex();
    m_model->updateHeaderData(kind, !deviceTab());
    BvLog::LogSearchOperation();
    if (deviceTab()) {
        searchDevice(kind);
        return;
    }
    const bool deleted = m_pSourceTabs->currentIndex() == 1;

    const BvUser *user = nullptr;
    const BvUser *cur = BvSession::curUser();
    if (cur && cur->Type != 0) {
        user = cur;
    } else if (m_pComUser->currentIndex() > 0) {
        const QString name = m_pComUser->currentText();
        if (cur && cur->Name == name)
            user = cur;
        const bvAccountTableModel *users = BvSession::users();
        for (int row = 0; !user && users && row < users->rowCount(); ++row)
            if (const BvUser *u = users->GetUserByRow(row); u && u->Name == name)
                user = u;
        if (!user)
            return;
    }
    const QDateTime from = m_pDateStart->dateTime();
    const QDateTime to = m_pDateEnd->dateTime();
    if (from >= to) {
        toast(484);
        return;
    }
    QList<bvChannelData *> channels;
    if (deleted)
        channels = m_pTreeDelGrp->getmodelList();
    else if (const bvTreeModel *tree = bvTreeServices::treeModel())
        channels = tree->logSearchList();
    const int sub = m_pComSubType->currentIndex();
    const bool needsChannels = kind == 0 || (kind == 1 && sub >= (deleted ? 2 : 3));
    if (channels.isEmpty() && needsChannels) {
        toast(1225);
        return;
    }
    BvLog::getLogs(user, channels, deleted, sub, from, to, kind, this);
    startWait();
}

void BvLogPage::startWait()
{
    m_searching = true;
    m_pBtnSearch->setEnabled(false);
    m_waitTimer->start(waitMs());
    // The waiting picture, without a close button, over the whole application until the answer
    // or the time-out: one search at a time. It runs no nested loop of its own, so the answer
    // is taken by the page's own event handling.
    if (!m_wait)
        m_wait = WaitingDialog::showModeless(nullptr);
}

void BvLogPage::searchDevice(int mainIndex)
{
    const QDateTime from = m_pDateStart->dateTime();
    const QDateTime to = m_pDateEnd->dateTime();
    if (from >= to) {
        toast(484);
        return;
    }
    const QListWidgetItem *item = m_pListDev->currentItem();
    DeviceIteminfo *dev =
        item && m_registry ? m_registry->getDevItemByID(item->data(Qt::UserRole).toULongLong()) : nullptr;
    if (!dev) {
        toast(485);
        return;
    }
    // A search that could not be sent says so at once, not after the whole wait.
    if (!m_remote->OnSearchLog(from, to, m_pComMainType->currentData().toInt(), dev, mainIndex)) {
        toast(171);
        return;
    }
    startWait();
}

void BvLogPage::backupBtnOnClicked()
{
    if (m_model->itemCount() == 0 || m_backingUp)
        return;
    static const QString kCsvFilter = QStringLiteral("CSV (*.csv)");
    QString filter;
    QString chosen;
    if (backupPathSeam()) {
        chosen = backupPathSeam()(this);
    } else {
        // A dialog of its own, without parent, caption or start folder, its lists drawn by the
        // common item delegate.
        QFileDialog dlg;
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setNameFilters({QStringLiteral("Excel (*.xlsx)"), kCsvFilter});
        auto *rows = new BvItemDelegate;
        rows->setParent(&dlg);
        dlg.setItemDelegate(rows);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return;
        chosen = dlg.selectedFiles().first();
        filter = dlg.selectedNameFilter();
    }
    if (chosen.isEmpty())
        return;
    // The chosen file type decides, or else the name's own extension.
    const BvLogBackup::Format format =
        filter == kCsvFilter ? BvLogBackup::Format::Csv : BvLogBackup::formatOf(chosen);
    const QString path = BvLogBackup::backupName(chosen, format);
    // The group column holds group names only for the group tree's own logs.
    const bool useGroup = m_pTabWidget->currentIndex() == 0 && m_pSourceTabs->currentIndex() == 0;
    // The shown answer is the page's own copy: what is written is what is shown, written on a
    // thread of its own from a copy of its own.
    QVector<BvLogRow> rows;
    rows.reserve(m_model->itemCount());
    for (int i = 0; i < m_model->itemCount(); ++i)
        rows << m_model->getLogForIndex(i);
    if (m_backup.joinable())
        m_backup.join();
    setBusy(true);
    m_backingUp = true;
    const QPointer<BvLogPage> self(this);
    const BackupWriter writer = backupWriterSeam() ? backupWriterSeam() : BackupWriter(&BvLogBackup::write);
    m_backupDone = std::make_shared<std::atomic<bool>>(false);
    m_backup = std::thread([self, path, useGroup, rows = std::move(rows), writer, done = m_backupDone] {
        const bool ok = writer(path, rows, useGroup);
        BvDelivery::run([self, ok, path] {
            if (self)
                self->backupDone(ok, path);
        });
        done->store(true);
    });
}

void BvLogPage::backupDone(bool ok, const QString &path)
{
    m_backingUp = false;
    setBusy(false);
    if (!ok) {
        toast(481);
        return;
    }
    BvLog::LogBackupOperation();
    Model_MsgHelper *helper = Model_MsgHelper::instance();
    if (!helper)
        return;
    // The saved-file popup links only the document kinds it knows (a spreadsheet); a CSV backup
    // names its path in a success message instead of saying nothing.
    if (BvLogBackup::formatOf(path) == BvLogBackup::Format::Csv)
        helper->setMsg(path, 1, false);
    else
        helper->Popup(path, 3, true, false, 3000, true);
}

void BvLogPage::setBusy(bool busy)
{
    m_pBtnSearch->setEnabled(!busy && !m_searching);
    m_pBtnBackup->setEnabled(!busy && m_model->itemCount() > 0);
    m_pBtnOpen->setEnabled(!busy);
}

void BvLogPage::openBtnOnClicked()
{
    const QString path =
        openPathSeam() ? openPathSeam()(this)
                       : QFileDialog::getOpenFileName(this, LoadStringFromID(9661), QString(),
                                                      QStringLiteral("Log backup (*.xlsx *.csv)"));
    if (path.isEmpty() || m_backingUp)
        return;
    // Read on the page's own thread: a file of up to 64 MiB takes a while.
    if (m_backup.joinable())
        m_backup.join();
    setBusy(true);
    m_backingUp = true;
    const QPointer<BvLogPage> self(this);
    m_backupDone = std::make_shared<std::atomic<bool>>(false);
    m_backup = std::thread([self, path, done = m_backupDone] {
        QVector<BvLogRow> rows;
        BvLogBackup::ReadFault fault;
        const bool ok = BvLogBackup::read(path, rows, fault);
        BvDelivery::run([self, ok, rows = std::move(rows), fault]() mutable {
            if (self)
                self->openDone(ok, std::move(rows), fault);
        });
        done->store(true);
    });
}

void BvLogPage::openDone(bool ok, QVector<BvLogRow> rows, const BvLogBackup::ReadFault &fault)
{
    m_backingUp = false;
    setBusy(false);
    // The first fault is told and the table keeps what it showed.
    if (!ok) {
        m_lastOpenFault = fault;
        toast(9651, BvLogBackup::faultText(fault));
        return;
    }
    m_lastOpenFault = BvLogBackup::ReadFault();
    m_model->updateHeaderData(0, false);
    // The file's first column holds groups or devices, as its head says.
    m_model->setHeaderText(1, LoadStringFromID(489));
    m_model->setLogs(std::move(rows));
    m_answered = true;
    m_page = 1;
    m_model->onePageLogs(m_page);
    m_pBtnBackup->setEnabled(m_model->itemCount() > 0);
    sizeColumns();
    updatePaging();
}

void BvLogPage::stopWaitForDialg()
{
    // The wait ended before the device's last answer: the query stops, and the user is told.
    if (m_remote->isRunning()) {
        m_remote->stop();
        toast(171);
    }
    m_waitTimer->stop();
    m_searching = false;
    m_pBtnSearch->setEnabled(true);
    WaitingDialog::end(m_wait);
    m_wait = nullptr;
}

void BvLogPage::customEvent(QEvent *event)
{
    if (event->type() != QlogEvent::kType)
        return QFrame::customEvent(event);
    auto *answer = static_cast<QlogEvent *>(event);
    QVector<BvLogRow> rows = std::move(answer->list);
    // A device's log is filtered here: it was asked for every sub type and channel. A row stays
    // when its sub type is the chosen one ("All": any) and its channel holds the text (empty: any).
    const QString sub = m_pComSubType->currentText();
    const QString channel = m_LineChannelName->text();
    if (answer->fromDevice && (sub != QLatin1String("All") || !channel.isEmpty())) {
        QVector<BvLogRow> kept;
        for (BvLogRow &r : rows)
            if ((sub == QLatin1String("All") || r.Content == sub) && r.ChannelName.contains(channel))
                kept << std::move(r);
        rows = std::move(kept);
    }
    m_model->setLogs(std::move(rows));
    m_answered = true;
    m_pBtnBackup->setEnabled(m_model->itemCount() > 0);
    m_page = 1;
    m_model->onePageLogs(m_page);
    sizeColumns();
    updatePaging();
    stopWaitForDialg();
    // Only the alarm search stops at its cap; an answer of other rows shows them all, and a
    // device's log has its own cap and words.
    if (!answer->fromDevice && m_model->itemCount() >= BvLogSearch::kAlarmRowCap &&
        m_model->getLogForIndex(0).kind == 0)
        toast(1322);
}

void BvLogPage::sizeColumns()
{
    // The columns change with the kind: sized again after every answer. The time needs 150.
    m_pTableLog->setColumnWidth(0, 50);
    for (int c = 1; c < m_model->columnCount() - 1; ++c)
        m_pTableLog->setColumnWidth(c, 150);
    // A device's intelligent events show a span: "[yyyy-MM-dd] hh:mm:ss-hh:mm:ss".
    if (m_model->columnCount() == 6 && deviceTab())
        m_pTableLog->setColumnWidth(4, 240);
}

void BvLogPage::showPage(int page)
{
    const int pages = qMax(1, m_model->pageCount());
    m_page = qBound(1, page, pages);
    m_model->onePageLogs(m_page);
    updatePaging();
}

void BvLogPage::keyPressEvent(QKeyEvent *event)
{
    // The page field passes Return on, also for a text its validator does not accept (empty):
    // every Return reaches the page here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        typedPage();
        return;
    }
    QFrame::keyPressEvent(event);
}

void BvLogPage::typedPage()
{
    // A number outside the pages is refused in words, not taken as the nearest page.
    bool ok = false;
    const int page = m_pEditPage->text().trimmed().toInt(&ok, 10);
    // Before the first answer there is no page; an answer without rows has its one empty page.
    const int pages = m_answered ? qMax(1, m_model->pageCount()) : 0;
    if (!ok || page < 1 || page > pages) {
        toast(195);
        m_pEditPage->setText(QString::number(m_page));
        return;
    }
    showPage(page);
}

void BvLogPage::firstPage() { showPage(1); }
void BvLogPage::prevPage() { showPage(m_page - 1); }
void BvLogPage::nextPage() { showPage(m_page + 1); }
void BvLogPage::lastPage() { showPage(m_model->pageCount()); }

void BvLogPage::updatePaging()
{
    const int pages = m_model->pageCount();
    m_pLabItems->setText(m_answered ? LoadStringFromID(483).arg(m_model->itemCount()) : LoadStringFromID(816));
    m_pLabPages->setText(QStringLiteral("/%1").arg(qMax(1, pages)));
    m_pEditPage->setText(QString::number(m_page));
    m_pBtnFrist->setEnabled(m_page > 1);
    m_pBtnPrev->setEnabled(m_page > 1);
    m_pBtnNext->setEnabled(m_page < pages);
    m_pBtnLast->setEnabled(m_page < pages);
}
