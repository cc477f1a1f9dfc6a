#include "localrecordpage/bvLocalRecordSchedule.h"


#include "base/XmlLanguage.h"
#include "localrecord/BvLocalRecordService.h"
#include "localrecord/bvLocalDiskMng.h"
#include "settings/BvAppSettings.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Overwrite choices: never, the oldest, or keep N days.
const struct { int value, text; } kPolicies[] = {{-1, 1098}, {0, 1099}, {1, 1100}, {2, 1376}, {3, 1101}, {7, 1102},
                                                 {14, 1103}, {30, 1104}, {90, 1105}, {180, 1106}, {365, 1107}};

QString gib(qint64 mib) { return QString::number(double(mib) / 1024.0, 'f', 3); }

QTableWidgetItem *checkItem(bool on)
{
    auto *it = new QTableWidgetItem;
    it->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return it;
}

QTableWidgetItem *textItem(const QString &t, bool editable = false)
{
    auto *it = new QTableWidgetItem(t);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable)
        f |= Qt::ItemIsEditable;
    it->setFlags(f);
    return it;
}

void toast(int text) { Msg() << LoadStringFromID(text); }


}  // namespace

// ---- record manager -----------------------------------------------------------------------

bvLocalRecManger::bvLocalRecManger(BvLocalRecordService *service, LocalRecChannelSource channels, QWidget *parent)
    : QWidget(parent), m_service(service), m_channels(std::move(channels))
{
    setObjectName(QStringLiteral("bvLocalRecManger"));
    auto *v = new QVBoxLayout(this);
    v->setSpacing(2);
    v->setContentsMargins(2, 2, 2, 2);

    auto *top = new QHBoxLayout;
    auto *lab = new QLabel(LoadStringFromID(1097), this);
    lab->setObjectName(QStringLiteral("m_pLabOverWrite"));
    m_overwrite = new QComboBox(this);
    m_overwrite->setObjectName(QStringLiteral("m_pComOverWrite"));
    m_overwrite->setMinimumSize(120, 35);
    fillPolicies(m_overwrite);
    auto *addPath = new QPushButton(LoadStringFromID(1181), this);
    addPath->setObjectName(QStringLiteral("m_btnAddDiskPath"));
    auto *save = new QPushButton(LoadStringFromID(224), this);
    save->setObjectName(QStringLiteral("m_btnSaveDiskInfo"));
    save->setMinimumSize(80, 35);
    top->addWidget(lab);
    top->addWidget(m_overwrite);
    top->addStretch();
    top->addWidget(addPath);
    top->addWidget(save);
    v->addLayout(top);

    m_disks = new QTableWidget(0, 5, this);
    m_disks->setObjectName(QStringLiteral("m_pTableDisk"));
    m_disks->setHorizontalHeaderLabels({QStringLiteral(" "), LoadStringFromID(1115), LoadStringFromID(1117),
                                        LoadStringFromID(1118), LoadStringFromID(1119)});
    m_disks->verticalHeader()->hide();
    m_disks->horizontalHeader()->setStretchLastSection(true);
    m_disks->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_disks->setSelectionMode(QAbstractItemView::SingleSelection);
    v->addWidget(m_disks, 1);

    m_records = new QTableWidget(0, 6, this);
    m_records->setObjectName(QStringLiteral("m_pTableRecord"));
    m_records->setHorizontalHeaderLabels({QStringLiteral(" "), LoadStringFromID(107), LoadStringFromID(491), LoadStringFromID(490),
                                          LoadStringFromID(1085), LoadStringFromID(1084)});
    m_records->verticalHeader()->hide();
    m_records->horizontalHeader()->setStretchLastSection(true);
    m_records->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_records->setSelectionMode(QAbstractItemView::SingleSelection);
    m_records->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(m_records, 2);

    auto *bottom = new QHBoxLayout;
    m_start = new QPushButton(LoadStringFromID(1070), this);
    m_start->setObjectName(QStringLiteral("m_pStartRecord"));
    m_start->setMinimumSize(90, 35);
    m_stop = new QPushButton(LoadStringFromID(1069), this);
    m_stop->setObjectName(QStringLiteral("m_pStopRecord"));
    m_stop->setMinimumHeight(35);
    bottom->addStretch();
    bottom->addWidget(m_start);
    bottom->addSpacing(20);
    bottom->addWidget(m_stop);
    v->addLayout(bottom);

    connect(save, &QPushButton::clicked, this, &bvLocalRecManger::SaveDiskChange);
    connect(addPath, &QPushButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(this, LoadStringFromID(1181));
        if (!dir.isEmpty())
            addSavePath(dir);
    });
    connect(m_start, &QPushButton::clicked, this, &bvLocalRecManger::OnStartCheckedRecord);
    connect(m_stop, &QPushButton::clicked, this, &bvLocalRecManger::OnStopCheckedRecord);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &bvLocalRecManger::refreshStatus);
    m_timer->start();
    // The disk check measures every enabled save path; its figures replace the ones taken when
    // the path was added (emitted on the check's worker, so queued here).
    connect(m_service->disks(), &bvLocalDiskMng::UpdataFreesize, this, &bvLocalRecManger::refreshFreeSpace);

    reloadSavePaths();
    reloadChannels();
}

QString bvLocalRecManger::statusText(int code)
{
    switch (code) {
    case LocalRecStatus::Recording: return LoadStringFromID(1110);
    case LocalRecStatus::Stopped: return LoadStringFromID(1091);
    case LocalRecStatus::Offline: return LoadStringFromID(1111);
    case LocalRecStatus::NoStream: return LoadStringFromID(1093);
    case LocalRecStatus::NoSaveDir: return LoadStringFromID(1094);
    case LocalRecStatus::NoFileName: return LoadStringFromID(1095);
    case LocalRecStatus::OutOfSchedule: return LoadStringFromID(1112);
    case LocalRecStatus::Relay: return LoadStringFromID(1113);
    case LocalRecStatus::Added: return LoadStringFromID(1109);
    case LocalRecStatus::Wireless: return LoadStringFromID(1114);
    case LocalRecStatus::Waiting: return LoadStringFromID(1167);
    default: return LoadStringFromID(1096);
    }
}

void bvLocalRecManger::reloadSavePaths()
{
    const QVector<LocalSavePath> paths = m_service->disks()->savePaths();
    m_disks->setRowCount(0);
    for (const LocalSavePath &p : paths) {
        if (p.status == 3)
            continue;
        addSavePath(p.path);
        const int row = m_disks->rowCount() - 1;
        m_disks->item(row, 0)->setCheckState(p.status != 0 ? Qt::Checked : Qt::Unchecked);
        m_disks->item(row, 4)->setText(gib(p.reservedMiB));
    }
}

void bvLocalRecManger::refreshFreeSpace()
{
    for (const LocalSavePath &p : m_service->disks()->savePaths()) {
        if (p.status != 1 && p.status != 2)
            continue;
        for (int r = 0; r < m_disks->rowCount(); ++r)
            if (m_disks->item(r, 1)->text() == p.path)
                m_disks->item(r, 3)->setText(gib(p.freeMiB));
    }
}

void bvLocalRecManger::addSavePath(const QString &dir)
{
    const QStorageInfo info(dir);
    const int row = m_disks->rowCount();
    m_disks->insertRow(row);
    // 3 GiB kept free where the volume allows it; a small volume keeps a tenth.
    const qint64 freeMiB = info.bytesAvailable() >> 20;
    setDiskRow(m_disks, row, dir, true, freeMiB >= 6 * 1024 ? 3072 : freeMiB / 10);
}

void bvLocalRecManger::SaveDiskChange() { saveDiskTable(m_service, m_disks, m_overwrite->currentData().toInt()); }

bool bvLocalRecManger::saveDiskTable(BvLocalRecordService *service, QTableWidget *disks, int policy)
{
    QVector<LocalSavePath> paths;
    const QVector<LocalSavePath> stored = service->disks()->savePaths();
    bool first = true;
    for (int r = 0; r < disks->rowCount(); ++r) {
        LocalSavePath p;
        p.path = disks->item(r, 1)->text();
        const QStorageInfo info(p.path);
        // The reserve may not exceed the free space when it is set; a path that has filled up
        // since keeps its reserve (else no change could be saved once a disk is full).
        qint64 freeMiB = info.bytesAvailable() >> 20;
        for (const LocalSavePath &s : stored)
            if (s.path == p.path)
                freeMiB = std::max(freeMiB, s.reservedMiB + 1);
        if (!BvLocalRecordService::parseReserve(disks->item(r, 4)->text(), freeMiB, info.isRoot(), p.reservedMiB)) {
            toast(1122);
            return false;
        }
        const bool on = disks->item(r, 0)->checkState() == Qt::Checked;
        p.status = on ? (first ? 2 : 1) : 0;
        first = first && !on;
        paths << p;
    }
    // The path in use may not be dropped or changed under a running recording.
    const QString current = service->disks()->getRecrodDir();
    if (!current.isEmpty() && service->recorder()->isRecord()) {
        bool kept = false;
        for (const LocalSavePath &p : paths)
            kept = kept || (p.path == current && p.status == 2);
        if (!kept) {
            toast(1121);
            return false;
        }
    }
    if (BvAppSettings *s = BvAppSettings::instance())
        s->localRecordOverwriteIndex.setValue(policy);
    BvLocalRecordService::storeSavePaths(paths);
    service->applySavePaths(paths, policy);
    return true;
}

void bvLocalRecManger::fillPolicies(QComboBox *box)
{
    for (const auto &p : kPolicies)
        if (p.value != 2 || (BvAppSettings::instance() && BvAppSettings::instance()->isEdition(1)))
            box->addItem(LoadStringFromID(p.text), p.value);
    const BvAppSettings *s = BvAppSettings::instance();
    const int policy = s ? s->localRecordOverwriteIndex.value() : 0;
    box->setCurrentIndex(std::max(0, box->findData(policy)));
}

void bvLocalRecManger::setDiskRow(QTableWidget *disks, int row, const QString &dir, bool checked, qint64 reserveMiB)
{
    const QStorageInfo info(dir);
    disks->setItem(row, 0, checkItem(checked));
    disks->setItem(row, 1, textItem(dir));
    disks->setItem(row, 2, textItem(gib(info.bytesTotal() >> 20)));
    disks->setItem(row, 3, textItem(gib(info.bytesAvailable() >> 20)));
    disks->setItem(row, 4, textItem(gib(reserveMiB), true));
}

void bvLocalRecManger::reloadChannels()
{
    const QList<BvLocalRecordPlan> plans = m_service->plans();
    const QList<BvLocalRecordStrategy> strategies = m_service->strategies()->all();
    m_rows.clear();
    for (LocalRecChannel c : m_channels ? m_channels() : QList<LocalRecChannel>()) {
        const BvLocalRecordPlan *p = planOf(plans, c.id);
        if (!p || p->StrategyID == quint64(-1))
            continue;
        c.strategyId = p->StrategyID;
        c.isStart = p->IsStart;
        m_rows << c;
        m_service->recorder()->setChannel(c);
    }
    m_records->setRowCount(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        const LocalRecChannel &c = m_rows[r];
        const BvLocalRecordPlan *p = planOf(plans, c.id);
        QString strategyName;
        for (const BvLocalRecordStrategy &s : strategies)
            if (s.ID == c.strategyId)
                strategyName = s.Name;
        m_records->setItem(r, 0, checkItem(p && p->IsChecked));
        m_records->setItem(r, 1, textItem(QString::number(r + 1)));
        m_records->setItem(r, 2, textItem(c.devName.isEmpty() ? QString::number(c.devId) : c.devName));
        m_records->setItem(r, 3, textItem(c.name));
        m_records->setItem(r, 4, textItem(strategyName));
        m_records->setItem(r, 5, textItem(statusText(c.isStart ? LocalRecStatus::Waiting : LocalRecStatus::Added)));
    }
    refreshStatus();
}

void bvLocalRecManger::refreshStatus()
{
    for (int r = 0; r < m_rows.size() && r < m_records->rowCount(); ++r) {
        const int code = m_service->recorder()->status(m_rows[r].id);
        if (code >= 0 && m_records->item(r, 5))
            m_records->item(r, 5)->setText(statusText(code));
    }
}

QList<quint64> bvLocalRecManger::checkedChannels() const
{
    QList<quint64> ids;
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_records->item(r, 0) && m_records->item(r, 0)->checkState() == Qt::Checked)
            ids << m_rows[r].id;
    return ids;
}

bool bvLocalRecManger::isConfigLocalChn() const { return !m_rows.isEmpty(); }

void bvLocalRecManger::OnStartCheckedRecord()
{
    if (m_service->disks()->getRecrodDir().isEmpty()) {
        toast(1127);
        return;
    }
    const QList<quint64> ids = checkedChannels();
    for (LocalRecChannel &c : m_rows)
        if (ids.contains(c.id)) {
            c.isStart = true;
            m_service->setChannelPlan(c, true);
        }
    m_service->recorder()->startChannels(ids);
    refreshStatus();
}

void bvLocalRecManger::OnStopCheckedRecord()
{
    const QList<quint64> ids = checkedChannels();
    for (LocalRecChannel &c : m_rows)
        if (ids.contains(c.id)) {
            c.isStart = false;
            m_service->setChannelPlan(c, true);
        }
    m_service->recorder()->stopChannels(ids);
}

void bvLocalRecManger::OpenOrCloseAllRecordChn(bool open)
{
    for (int r = 0; r < m_records->rowCount(); ++r)
        m_records->item(r, 0)->setCheckState(Qt::Checked);
    if (open)
        OnStartCheckedRecord();
    else
        OnStopCheckedRecord();
}

namespace {
bvLocalRecordSchedule *s_openPage = nullptr;
}

// ---- the page -----------------------------------------------------------------------------

bvLocalRecordSchedule::bvLocalRecordSchedule(BvLocalRecordService *service, LocalRecChannelSource channels, QWidget *parent)
    : QWidget(parent), m_service(service)
{
    setObjectName(QStringLiteral("bvLocalRecordSchedule"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_manager = new bvLocalRecManger(service, channels, m_tabs);
    m_editor = new localrecordscheduleWidget(service, channels, m_tabs);
    m_tabs->addTab(m_manager, LoadStringFromID(1149));
    m_tabs->addTab(m_editor, LoadStringFromID(1150));
    v->addWidget(m_tabs);
    connect(m_editor, &localrecordscheduleWidget::strategiesChanged, m_manager, &bvLocalRecManger::reloadChannels);
    s_openPage = this;
}

bvLocalRecordSchedule::~bvLocalRecordSchedule()
{
    if (s_openPage == this)
        s_openPage = nullptr;
}

bvLocalRecordSchedule *bvLocalRecordSchedule::openPage() { return s_openPage; }

std::function<QString(QWidget *)> &bvLocalRecordSchedule::pathPrompt()
{
    static std::function<QString(QWidget *)> prompt = [](QWidget *parent) {
        return QFileDialog::getExistingDirectory(parent, LoadStringFromID(1181));
    };
    return prompt;
}

void bvLocalRecordSchedule::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Recording needs a save folder: without one in use, the user is asked for it first.
    if (m_service && m_service->disks()->getRecrodDir().isEmpty()) {
        const QString dir = pathPrompt() ? pathPrompt()(this) : QString();
        if (!dir.isEmpty()) {
            m_manager->addSavePath(dir);
            m_manager->SaveDiskChange();
        }
    }
}

void bvLocalRecordSchedule::OpenOrCloseRecordSchedule()
{
    m_manager->OpenOrCloseAllRecordChn(!m_service->recorder()->isRecord());
}
