#include "devicemanage/widget_device_table.h"

#include "switches/SwitchPages.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "database/BvEquipmentTable.h"
#include "database/QDataBaseEvent.h"
#include "database/bvDbRows.h"
#include "devicemanage/DeviceFirstLoginFlow.h"
#include "devicemanage/DeviceListTransfer.h"
#include "devicemanage/DeviceManageEnv.h"
#include "devicemanage/DevicePwdRecoveryFlow.h"
#include "devicemanage/Widget_Device_Add.h"
#include "devicemanage/Widget_QBarcode.h"
#include "devices/DeviceIteminfo.h"
#include "log/BvLog.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "settings/BvAppSettings.h"
#include "tree/BvEquipment.h"
#include "tree/BvEquipmentDelegate.h"
#include "tree/BvEquipmentHeadView.h"
#include "tree/BvEquipmentModel.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "webconfig/WebPageServices.h"
#include "webconfig/bvWebPage.h"
#include "widgets/dialogs/WindowChrome.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

quint32 widget_device_table::s_devSeq = 0;

namespace {

// From this many devices of one batch on, the registry's login timer logs them in one after
// another instead of all at once.
constexpr int kDeviceTableStaggeredFrom = 31;
// Channel counts come from the device (search answers, files): more than the capability record
// keeps is not taken, so a bad count cannot make millions of channel objects.
constexpr quint32 kDeviceTableMaxChannels = 1024;

QIcon deviceTableSvg(const char *name)
{
    return QIcon(ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("svg")));
}

}  // namespace

widget_device_table::widget_device_table(QWidget *parent) : QWidget(parent)
{
    m_model = DeviceManageEnv::registry();
    resize(1000, 347);
    auto *outer = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    bar->setSpacing(12);
    m_FilterEdit = new QLineEdit(this);
    m_FilterEdit->setMinimumSize(200, 35);
    m_FilterEdit->setMaximumWidth(200);
    auto tool = [this](const char *name) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    m_pbtnExportDevice = tool("m_pbtnExportDevice");
    m_pbtnImportDevice = tool("m_pbtnImportDevice");
    m_pbtnAddDevice = tool("m_pbtnAddDevice");
    m_pdeleteDevice = tool("m_pdeleteDevice");
    bar->addWidget(m_FilterEdit);
    bar->addStretch();
    for (QToolButton *b : {m_pbtnExportDevice, m_pbtnImportDevice, m_pbtnAddDevice, m_pdeleteDevice})
        bar->addWidget(b);
    outer->addLayout(bar);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tableView"));
    m_table->verticalHeader()->setDefaultSectionSize(28);
    outer->addWidget(m_table);
    Initwindows();
    Creatconnect();
}

widget_device_table::~widget_device_table()
{
    // Batches still being stored: their answers are dropped with this widget, so their objects
    // go here. The jobs hold row copies only.
    for (Batch &b : m_batches) {
        if (!b.linked) {
            for (bvDeviceInfos &e : b.entries)
                discard(e);
        }
    }
    for (bvDeviceInfos &e : m_pending)
        discard(e);
}

void widget_device_table::Initwindows()
{
    m_FilterEdit->setPlaceholderText(LoadStringFromID(764));
    m_FilterEdit->setClearButtonEnabled(true);
    m_searchAction = m_FilterEdit->addAction(deviceTableSvg("preview/Zoom"), QLineEdit::TrailingPosition);
    m_FilterEdit->setVisible(DeviceManageEnv::edition(6));
    const struct
    {
        QToolButton *button;
        int tip;
        const char *icon;
    } tools[] = {
        {m_pbtnAddDevice, 511, "Equipmentmanagement/AddDevice"},
        {m_pdeleteDevice, 610, "Equipmentmanagement/DeleteDevice"},
        {m_pbtnImportDevice, 611, "Equipmentmanagement/Import"},
        {m_pbtnExportDevice, 612, "Equipmentmanagement/Export"},
    };
    for (const auto &t : tools) {
        t.button->setObjectName(QStringLiteral("tablebtn"));
        t.button->setToolTip(LoadStringFromID(t.tip));
        t.button->setIcon(deviceTableSvg(t.icon));
    }
    m_pbtnAddDevice->setMinimumWidth(32);
    m_pdeleteDevice->setMinimumWidth(32);

    m_table->verticalHeader()->hide();
    m_table->setMouseTracking(true);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    m_header = new BvEquipmentHeadView(0, Qt::Horizontal, m_table);
    m_header->setMouseTracking(true);
    m_header->setStretchLastSection(true);
    m_table->setHorizontalHeader(m_header);
    if (m_model) {
        m_table->setModel(m_model);
        m_model->InitModel();
    }
    m_table->sortByColumn(2, Qt::AscendingOrder);
    m_table->setSortingEnabled(true);
    m_header->setSortIndicatorShown(true);
    m_delegate = new BvEquipmentDelegate(m_table);
    // The row's settings button: the web configuration window of the family's devices, the settings
    // window of ONVIF cameras.
    m_delegate->setRemoteOffered(true);
    m_table->setItemDelegate(m_delegate);
    m_checkTimer = new QTimer(this);
    m_checkTimer->setInterval(1000);
}

void widget_device_table::Creatconnect()
{
    connect(m_pbtnAddDevice, &QToolButton::clicked, this, &widget_device_table::addDevice);
    connect(m_pdeleteDevice, &QToolButton::clicked, this, &widget_device_table::deleteSelectedInfo);
    connect(m_pbtnExportDevice, &QToolButton::clicked, this, &widget_device_table::exportDevice);
    connect(m_pbtnImportDevice, &QToolButton::clicked, this, &widget_device_table::importDevice);
    connect(m_searchAction, &QAction::triggered, this, &widget_device_table::SearchFilter);
    connect(m_header, &QHeaderView::sectionClicked, this, &widget_device_table::sortByColumnRes);
    connect(m_delegate, &BvEquipmentDelegate::ModifyInfo, this, &widget_device_table::ModifyInfo);
    connect(m_delegate, &BvEquipmentDelegate::deleteInfo, this, &widget_device_table::deleteInfo);
    connect(m_delegate, &BvEquipmentDelegate::getP2PID, this, &widget_device_table::getP2PID);
    connect(m_delegate, &BvEquipmentDelegate::RemoteInfo, this, &widget_device_table::RemoteSetting);
    connect(m_delegate, &BvEquipmentDelegate::upgradeDev, this, &widget_device_table::upgradeDevSlot);
    connect(m_delegate, &BvEquipmentDelegate::GetPasswordRuleSig, this, &widget_device_table::getFirstLoginInfo);
    connect(m_delegate, &BvEquipmentDelegate::reconnectSig, this, &widget_device_table::reconnectSlot);
    connect(m_delegate, &BvEquipmentDelegate::recoverPwd, this, &widget_device_table::recvRecoverPwdSlot);
    connect(m_checkTimer, &QTimer::timeout, this, &widget_device_table::retryDeletion);
    if (m_model) {
        connect(m_header, &BvEquipmentHeadView::checkStateChange, m_model, &BvEquipmentModel::onCheckStateChange);
        connect(m_model, &BvEquipmentModel::checkStateToHeaderView, m_header,
                &BvEquipmentHeadView::onCheckStateChangeToTable);
        connect(m_model, &BvEquipmentModel::CompleteQueryDevInfo, this, &widget_device_table::retryDeletion);
    }
}

QPoint widget_device_table::getCenterPos() const
{
    return m_table->mapToGlobal(QPoint(0, 0)) + QPoint(m_table->width() / 2, m_table->height() / 2);
}

// ---- adding ---------------------------------------------------------------------------------

void widget_device_table::addDeviceItem(DeviceIteminfo *device)
{
    if (!device)
        return;
    device->ChannelNum = qMin(device->ChannelNum, kDeviceTableMaxChannels);
    device->AnalogNum = qMin(device->AnalogNum, device->ChannelNum);
    auto *group = new bvGroupData(nullptr);
    group->setTreeItemName(device->Name);
    group->m_parentID = 1;
    group->m_groupType = 1;
    const quint32 key = s_devSeq++;
    const BvAppSettings *settings = BvAppSettings::instance();
    const quint64 stream = settings && settings->liveDefaultStream.value() == 1 ? 1 : 0;
    QList<bvChannelData *> channels;
    for (quint32 i = 1; i <= device->ChannelNum; ++i) {
        const bool analog = i <= device->AnalogNum;
        const QString label = QStringLiteral("%1%2").arg(LoadStringFromID(analog ? 1161 : 1162))
                                  .arg(analog ? i : i - device->AnalogNum);
        auto *c = new bvChannelData(nullptr);
        c->setTreeItemName(QStringLiteral("%1_%2").arg(label, device->Name));
        c->m_chNo = i - 1;
        c->m_streamType = stream;
        channels.append(c);
    }
    auto old = m_pending.find(key);
    if (old != m_pending.end())
        discard(old.value());
    m_pending.insert(key, bvDeviceInfos{device, group, channels});
}

void widget_device_table::storePending()
{
    if (m_pending.isEmpty())
        return;
    Batch batch;
    batch.entries = m_pending;
    m_pending.clear();
    m_batches.append(batch);
    // The job copies the rows now; the objects stay here until its answer.
    BvEquipmentTable().addDevices(m_batches.last().entries, this);
}

void widget_device_table::discard(bvDeviceInfos &entry)
{
    delete entry.device;
    delete entry.group;
    qDeleteAll(entry.channels);
    entry = bvDeviceInfos();
}

void widget_device_table::addDevice()
{
    auto *form = new Widget_Device_Add(nullptr);
    Dialog_Base frame(form, LoadStringFromID(511), this);
    form->setDefaultFouce();
    if (DeviceManageEnv::runModal(&frame) != 1)
        return;
    auto *device = qobject_cast<DeviceIteminfo *>(frame.resultObject());
    if (!device)
        return;
    addDeviceItem(device);
    storePending();
}

void widget_device_table::addOnlineDevice(QList<BvEquipment *> found, QPoint centre)
{
    if (found.isEmpty())
        return;
    for (BvEquipment *f : qAsConst(found)) {
        if (!f)
            continue;
        const QString name = m_model ? m_model->getNewDevName(f->m_devName, f->m_devName) : f->m_devName;
        if (name != f->m_devName)
            f->m_devName = name;
    }
    for (BvEquipment *f : qAsConst(found)) {
        if (!f)
            continue;
        auto *d = new DeviceIteminfo(true);
        d->User = f->m_user;
        d->Password = f->m_password;
        d->Address = f->m_ip;
        d->P2PID = f->m_p2pId;
        d->FactoryType = f->m_searchKind;
        d->Name = f->m_devName;
        d->ChannelNum = quint32(qMax(0, f->m_channelNum));
        d->AnalogNum = quint32(qMax(0, f->m_analogNum));
        d->WebPort = f->m_webPort;
        d->MediaPort = f->m_mediaPort;
        d->Port = f->m_webPort;
        // A device that did not answer the HTTP probe is reached on its media port.
        if (f->m_mediaPort != 0 && !f->m_flag) {
            d->Port = f->m_mediaPort;
            d->EnableHttpCheck = false;
        }
        d->AgreementType = BvEquipmentTable::agreementText(d->FactoryType);
        if (f->m_p2pAdd == 1) {
            bool isAddress = true;
            int loginType = 0;
            int port = d->Port;
            QString unused;
            QString id = f->m_p2pId;
            if (DeviceObjectServices::settingsInstalled())
                d->m_strDdnsServer = DeviceObjectServices::settings().ddnsServer(false);
            Widget_Device_Add::setDeviceLoginType(isAddress, loginType, port, unused, id);
            d->LoginType = loginType;
            d->Port = quint16(port);
            d->bP2P = loginType != 0;
        }
        d->m_bHasP2PID = !d->P2PID.isEmpty();
        addDeviceItem(d);
    }
    storePending();
    if (m_model)
        m_model->InitVerifyStringList();
    emit StartWaitForDialgRequest(centre.x(), centre.y());
}

void widget_device_table::customEvent(QEvent *event)
{
    if (int(event->type()) != DB_OPERT_DEVICE)
        return;
    const auto *answer = static_cast<QDataBaseEvent *>(event);
    switch (answer->m_operation) {
    case DB_OP_ADD_MANY: devicesStored(answer->m_records); break;
    case DB_OP_DELETE:
        // The kept copies of the deleted channels stay: the log and local playback pages read
        // them, and the deletion job has only just written them.
        if (m_model && !m_model->pendingDeletion() && m_model->isNoExistExecuTaskDev())
            emit StopWaitForDialgRequest();
        break;
    default: break;
    }
}

void widget_device_table::devicesStored(const QVector<bvDeviceRecordRow> &records)
{
    // The batch the answer belongs to: the one holding its first key (keys never repeat).
    int at = -1;
    for (int i = 0; i < m_batches.size() && at < 0; ++i) {
        if (!m_batches[i].linked && (records.isEmpty() || m_batches[i].entries.contains(records.first().key)))
            at = i;
    }
    if (at < 0)
        return;
    Batch &batch = m_batches[at];
    batch.linked = true;
    const int n = batch.entries.size();
    bvTreeModel *tree = bvTreeServices::treeModel();
    QList<quint64> channelIds;
    for (auto it = batch.entries.begin(); it != batch.entries.end(); ++it) {
        bvDeviceInfos &e = it.value();
        auto *device = qobject_cast<DeviceIteminfo *>(e.device);
        if (!device || !e.group || device->ID == 0) {
            // Not stored: nothing of it enters the registry or the tree.
            discard(e);
            continue;
        }
        if (m_model)
            m_model->addDeviceInfo(device, n < kDeviceTableStaggeredFrom);
        else
            delete device;
        e.device = nullptr;
        if (tree) {
            tree->addGroup(e.group, false);
            tree->addChannel(e.channels);
        } else {
            delete e.group;
            qDeleteAll(e.channels);
        }
        for (bvChannelData *c : qAsConst(e.channels))
            channelIds.append(c->m_id);
        e.group = nullptr;
        e.channels.clear();
    }
    // The default alarm linkage of the new channels, with their IDs; the batch ends after it.
    QPointer<widget_device_table> self(this);
    DeviceManageEnv::postAlarmLinkage(channelIds, [self]() {
        if (self)
            self->linkageDone();
    });
}

void widget_device_table::linkageDone()
{
    // Linkage jobs run in the order they were posted: the first linked batch is done.
    for (int i = 0; i < m_batches.size(); ++i) {
        if (!m_batches[i].linked)
            continue;
        const int n = m_batches[i].entries.size();
        m_batches.removeAt(i);
        emit StopWaitForDialgRequest();
        if (n >= kDeviceTableStaggeredFrom && m_model)
            m_model->startLoginTimer();
        return;
    }
}

// ---- editing and deleting -------------------------------------------------------------------

void widget_device_table::ModifyInfo(int row)
{
    DeviceIteminfo *device = m_model ? m_model->getDeviceByRow(row) : nullptr;
    if (!device)
        return;
    QPointer<DeviceIteminfo> guard(device);
    device->stopDevLockTimedown();
    auto *form = new Widget_Device_Add(device);
    Dialog_Base frame(form, LoadStringFromID(613), this);
    form->setDefaultFouce();
    const bool accepted = DeviceManageEnv::runModal(&frame) == 1 && frame.resultObject() && guard;
    if (accepted) {
        // The list may have changed while the dialog was open: the device's row is looked up
        // again, so the edit never lands on another device's place.
        int now = -1;
        for (int r = 0; r < m_model->rowCount() && now < 0; ++r) {
            if (m_model->getDeviceByRow(r) == device)
                now = r;
        }
        if (now >= 0)
            m_model->ModifyDeviceInfo(now, device);
        else
            m_model->modifyDeviceSubFun(device);
        bvTreeModel *tree = bvTreeServices::treeModel();
        if (bvGroupData *group = tree ? tree->getGroupByGrpID(device->GroupID) : nullptr) {
            group->setTreeItemName(device->Name);
            const QModelIndex at = tree->getModelIndex(group);
            emit tree->dataChanged(at, at);
            if (form->nameChanged())
                tree->modGroup(group);
        }
        emit UpdataChannelTable(QModelIndex());
    }
    if (!guard)
        return;
    if (!device->m_strLockTimes.isEmpty() && device->m_nLoginStatus == 12)
        device->startDevLockTimedown();
    else
        device->stopDevLockTimedown();
}

int widget_device_table::confirm(int titleId, const QString &message, const QString &title)
{
    auto *box = new Widget_ConfirmBox(message);
    Dialog_Base frame(box, title.isEmpty() ? LoadStringFromID(titleId) : title, this);
    return DeviceManageEnv::runModal(&frame);
}

void widget_device_table::deleteInfo(int row)
{
    DeviceIteminfo *device = m_model ? m_model->getDeviceByRow(row) : nullptr;
    if (!device)
        return;
    QPointer<DeviceIteminfo> guard(device);
    bool busy = false;
    device->delChannel(quint64(-1), busy);
    const int text = busy ? 614 : device->m_bFaceIDOpen ? 615 : 616;
    if (confirm(610, LoadStringFromID(text)) != Widget_ConfirmBox::Yes || !guard)
        return;
    if (busy) {
        bool close = true;
        device->delChannel(quint64(-1), close);
    }
    m_model->deleteDeviceInfo(0, this, device);
    m_model->SetDeviceInfo(0);
    const QPoint c = getCenterPos();
    if (m_model->pendingDeletion())
        m_checkTimer->start();
    emit StartWaitForDialgRequest(c.x(), c.y());
}

void widget_device_table::deleteSelectedInfo()
{
    if (!m_model || m_model->rowCount() == 0 || m_header->state() == 0)
        return;
    const bool playing = m_model->hasDevPlaying();
    const int text = playing ? 602 : m_model->hasDevOpenFaceIDOP() ? 619 : 616;
    if (confirm(610, LoadStringFromID(text)) != Widget_ConfirmBox::Yes)
        return;
    if (playing) {
        for (DeviceIteminfo *d : m_model->playingDevices()) {
            bool close = true;
            d->delChannel(quint64(-1), close);
        }
    }
    m_model->deletepartInfo(this);
    m_model->SetDeviceInfo(0);
    if (!m_model->isNoExistExecuTaskDev())
        m_checkTimer->start();
    const QPoint c = getCenterPos();
    emit StartWaitForDialgRequest(c.x(), c.y());
}

void widget_device_table::retryDeletion()
{
    m_checkTimer->stop();
    if (!m_model)
        return;
    if (!m_model->pendingDeletion() && m_model->isNoExistExecuTaskDev())
        return;
    m_model->retryPostponedDeletion(this);
    // Still behind a running task: look again in a second.
    if (m_model->pendingDeletion() || !m_model->isNoExistExecuTaskDev())
        m_checkTimer->start();
}

// ---- row buttons ----------------------------------------------------------------------------

void widget_device_table::reconnectSlot(int row)
{
    DeviceIteminfo *device = m_model ? m_model->getDeviceByRow(row) : nullptr;
    if (!device)
        return;
    QPointer<DeviceIteminfo> guard(device);
    if (confirm(0, tr("Try to connect to the block device?"), tr("Connect Device")) == Widget_ConfirmBox::Yes && guard)
        device->login(true, true, QString());
}

void widget_device_table::upgradeDevSlot(int row)
{
    DeviceIteminfo *device = m_model ? m_model->getDeviceByRow(row) : nullptr;
    if (device && !device->ishasUpgrade())
        device->upgradeDev(false);
}

void widget_device_table::RemoteSetting(int row)
{
    DeviceIteminfo *device = m_model ? m_model->getDeviceByRow(row) : nullptr;
    // Every ask for the settings is in the operation log, also one that only raises the window.
    BvLog::SetDeviceParameter(device);
    if (m_remoteWin) {
        m_remoteWin->activateWindow();
        m_remoteWin->showNormal();
        return;
    }
    if (device && device->FactoryType == 3) {
        m_remoteWin = openOnvifSettings(device);
        return;
    }
    // PoE switches have a settings dialog of their own.
    if (device && device->DevType == 7) {
        openSwitchRemoteConfig(quint64(device->ID), this);
        return;
    }
    if (!device || !device->isOnlineDev() || device->FactoryType != 0)
        return;
    auto *window = new bvWebPage(nullptr);
    m_remoteWin = window;
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(window, &bvWebPage::webPageClose, this, [this] { m_remoteWin = nullptr; });
    window->setDev(device);
    // Its own title bar closes it, and it opens over the list it came from.
    WindowChrome::install(window);
    WindowChrome::placeOver(window, this);
    window->show();
    const WebPageServices &s = WebPageServices::get();
    window->startPage(0, s.companyName ? s.companyName() : QString(), s.languageCode ? s.languageCode() : QString(), -1);
    // The pages may rename channels; the device's own names are read again.
    device->queryChName(true);
}

void widget_device_table::closeRemoteWin()
{
    if (m_remoteWin)
        m_remoteWin->close();
}

void widget_device_table::getP2PID(int row)
{
    DeviceIteminfo *device = m_model ? m_model->getDeviceByRow(row) : nullptr;
    if (!device)
        return;
    auto *form = new Widget_QBarcode;
    form->InitWindows(device->P2PID);
    Dialog_Base frame(form, LoadStringFromID(620), this);
    DeviceManageEnv::runModal(&frame);
}

void widget_device_table::exportDevice()
{
    DeviceListTransfer::exportDevice(this, m_model, bvTreeServices::treeModel());
}

void widget_device_table::importDevice()
{
    DeviceListTransfer::importDevice(this, m_model, bvTreeServices::treeModel());
}

void widget_device_table::getFirstLoginInfo(int row)
{
    DeviceIteminfo *device = m_model ? m_model->getDeviceByRow(row) : nullptr;
    if (!device)
        return;
    if (!m_firstLogin)
        m_firstLogin = new DeviceFirstLoginFlow(this, this);
    m_firstLogin->getFirstLoginInfo(device);
}

void widget_device_table::recvRecoverPwdSlot(int row)
{
    DeviceIteminfo *device = m_model ? m_model->getDeviceByRow(row) : nullptr;
    if (!device)
        return;
    if (!m_recovery)
        m_recovery = new DevicePwdRecoveryFlow(this, this);
    m_recovery->recvRecoverPwdSlot(device);
}

// ---- view -----------------------------------------------------------------------------------

void widget_device_table::sortByColumnRes(int column)
{
    if (!m_model)
        return;
    if (column >= 2 && column <= 6) {
        m_model->m_bSortEnabled = true;
        m_model->sort(column, m_header->sortIndicatorOrder());
        return;
    }
    m_model->m_bSortEnabled = false;
    m_header->setSortIndicator(m_model->getCurrentSortColumn(), Qt::SortOrder(m_model->getCurrentSortOrder()));
}

void widget_device_table::SearchFilter()
{
    if (m_model)
        m_model->filterInputDevByIp(QRegExp(m_FilterEdit->text(), Qt::CaseInsensitive, QRegExp::FixedString));
}

void widget_device_table::resizeEvent(QResizeEvent *)
{
    const int w = m_table->width();
    const int n = m_model ? m_model->columnCount() : 0;
    if (n <= 2)
        return;
    m_table->setColumnWidth(0, 20);
    m_table->setColumnWidth(1, 30);
    m_table->setColumnWidth(2, 100);
    for (int c = 3; c < n; ++c)
        m_table->setColumnWidth(c, (w - 150) / (n - 2));
}

void widget_device_table::leaveEvent(QEvent *event)
{
    if (m_delegate->restoreCursor())
        m_table->viewport()->update();
    QWidget::leaveEvent(event);
}
