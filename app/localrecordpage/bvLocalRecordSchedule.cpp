#include "localrecordpage/bvLocalRecordSchedule.h"

#include "localrecordpage/bvLocalSetRecPath.h"
#include "localrecordpage/bvlocaldiskdelegate.h"
#include "localrecordpage/LocalRecDelegate.h"
#include "localrecordpage/LocalRecOperatModel.h"

#include "base/XmlLanguage.h"
#include "localrecord/BvLocalRecordService.h"
#include "localrecord/bvLocalDiskMng.h"
#include "localrecord/bvLocalRecDiskModel.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "tree/BvEquipmentHeadView.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Overwrite choices: never, the oldest, or keep N days.
const struct { int value, text; } kPolicies[] = {{-1, 1098}, {0, 1099}, {1, 1100}, {2, 1376}, {3, 1101}, {7, 1102},
                                                 {14, 1103}, {30, 1104}, {90, 1105}, {180, 1106}, {365, 1107}};

void toast(int text) { Msg() << LoadStringFromID(text); }

// A tab whose content scrolls when the window is lower than the content's least height: the tab
// widget takes the tallest tab's least height, which at 1366 x 768 under the alarm list pushed
// the record buttons out of sight.
QScrollArea *scrollingTab(QWidget *content, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setObjectName(content->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    return area;
}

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
    m_overwrite = new BvXPComboBox(this);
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

    // The save paths: the shared save-path model, its delegate's folder choice, the rows as saved.
    m_diskModel = m_service->diskModel();
    m_diskDelegate = new bvlocaldiskdelegate(this);
    m_disks = bvLocalSetRecPath::makeDiskTable(this, m_diskModel, m_diskDelegate);
    connect(m_diskDelegate, &bvlocaldiskdelegate::ModifyPath, this, &bvLocalRecManger::ModifyVideoPath);
    connect(m_diskDelegate, &bvlocaldiskdelegate::ChangePath, this, &bvLocalRecManger::ModifyVideoPath);
    v->addWidget(m_disks, 1);

    // The channels: the process's recording channel model, its check boxes and a check-all header.
    m_recModel = LocalRecOperatModel::getLocalReModel();
    m_records = new QTableView(this);
    m_records->setObjectName(QStringLiteral("m_pTableRecord"));
    m_recHeader = new BvEquipmentHeadView(0, Qt::Horizontal, m_records);
    m_records->setHorizontalHeader(m_recHeader);
    m_recDelegate = new LocalRecDelegate(m_records);
    m_records->setItemDelegate(m_recDelegate);
    m_records->verticalHeader()->hide();
    m_records->setFocusPolicy(Qt::NoFocus);
    m_records->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_records->setSelectionMode(QAbstractItemView::SingleSelection);
    m_records->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_records->setAlternatingRowColors(true);
    m_records->setShowGrid(false);
    m_recHeader->setStretchLastSection(true);
    m_recHeader->setMinimumSectionSize(20);  // the check column is narrower than the style's least
    v->addWidget(m_records, 2);
    if (m_recModel) {
        m_records->setModel(m_recModel);
        m_recModel->setChannelSource(m_channels);
        connect(m_recHeader, &BvEquipmentHeadView::checkStateChange, m_recModel, &LocalRecOperatModel::onCheckStateChange);
        connect(m_recModel, &LocalRecOperatModel::checkStateToHeaderView, m_recHeader, &BvEquipmentHeadView::onCheckStateChangeToTable);
        connect(m_recModel, &LocalRecOperatModel::StopRecordComplete, this, [this] {
            m_start->setEnabled(true);
            m_stop->setEnabled(true);
        });
        m_recModel->Initdata();
    }
    // An empty list says why: channels come here once a schedule is drawn for them.
    m_emptyHint = new QLabel(LoadStringFromID(9702), m_records->viewport());
    m_emptyHint->setObjectName(QStringLiteral("m_pEmptyHint"));
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->setWordWrap(true);
    m_emptyHint->setStyleSheet(QStringLiteral("color: rgb(129,147,163);"));
    if (m_recModel) {
        connect(m_recModel, &QAbstractItemModel::modelReset, this, &bvLocalRecManger::showEmptyHint);
        connect(m_recModel, &QAbstractItemModel::layoutChanged, this, &bvLocalRecManger::showEmptyHint);
        connect(m_recModel, &QAbstractItemModel::rowsInserted, this, &bvLocalRecManger::showEmptyHint);
        connect(m_recModel, &QAbstractItemModel::rowsRemoved, this, &bvLocalRecManger::showEmptyHint);
    }
    showEmptyHint();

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
    // The buttons take the style sheet's table-button look, which it gives by this name.
    for (QPushButton *b : {save, addPath, m_start, m_stop})
        b->setObjectName(QStringLiteral("tablebtn"));

    reloadSavePaths();
}

void bvLocalRecManger::showEmptyHint()
{
    m_emptyHint->setGeometry(m_records->viewport()->rect().adjusted(20, 0, -20, 0));
    m_emptyHint->setVisible(!m_recModel || m_recModel->rowCount() == 0);
}

void bvLocalRecManger::reloadSavePaths() { m_diskModel->reload(); }

void bvLocalRecManger::addSavePath(const QString &dir) { m_diskModel->addPath(dir); }

void bvLocalRecManger::ModifyVideoPath(int Row) { bvLocalSetRecPath::chooseFolder(this, m_diskModel, Row); }

void bvLocalRecManger::SaveDiskChange()
{
    m_service->setOverwritePolicy(m_overwrite->currentData().toInt());
    bvLocalSetRecPath::toastSaveResult(m_diskModel->SaveDiskChangeState());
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

bool bvLocalRecManger::isConfigLocalChn() const { return m_recModel && m_recModel->rowCount() > 0; }

void bvLocalRecManger::OnStartCheckedRecord()
{
    if (!m_recModel)
        return;
    const QString dir = m_service->disks()->getRecrodDir();
    if (dir.isEmpty()) {
        // Stopped for want of room the path is set: the user is told the disks are full, not
        // to set one.
        toast(m_service->disks()->stoppedForRoom() ? 1125 : 1127);
        return;
    }
    m_recModel->StartCheckedRecord(dir);
}

void bvLocalRecManger::OnStopCheckedRecord()
{
    if (!m_recModel)
        return;
    // Enabled again when the recorder has ended the files.
    m_start->setEnabled(false);
    m_stop->setEnabled(false);
    m_recModel->StopCheckedRecord(false);
}

void bvLocalRecManger::OpenOrCloseAllRecordChn(bool open)
{
    if (!m_recModel)
        return;
    m_recModel->onCheckStateChange(2);
    m_recModel->analyseDataChange();
    if (open)
        OnStartCheckedRecord();
    else
        OnStopCheckedRecord();
}

void bvLocalRecManger::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    bvLocalSetRecPath::fitColumns(m_disks);
    // Check, number and the two names fixed; the rest share what is left.
    const int fixed[] = {20, 40, 150, 150};
    const int n = m_records->model() ? m_records->model()->columnCount() : 0;
    for (int c = 0; c < n; ++c)
        m_records->setColumnWidth(c, c < 4 ? fixed[c] : std::max(20, (m_records->width() - 360) / std::max(1, n - 3)));
    showEmptyHint();
}

namespace {
bvLocalRecordSchedule *s_openPage = nullptr;
}

// ---- the page -----------------------------------------------------------------------------

bvLocalRecordSchedule::bvLocalRecordSchedule(BvLocalRecordService *service, LocalRecChannelSource channels, QWidget *parent)
    : QWidget(parent), m_service(service)
{
    setObjectName(QStringLiteral("bvLocalRecordSchedule"));
    setAutoFillBackground(true);
    QColor background(245, 247, 248);
    const BvAppSettings *settings = BvAppSettings::instance();
    if (settings && settings->isEdition(EditionFlag::kFirstGrey))
        background = QColor(119, 119, 119);
    else if (settings && settings->isEdition(EditionFlag::kSecondGrey))
        background = QColor(185, 185, 185);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(background, Qt::SolidPattern));
    setPalette(pal);
    auto *v = new QVBoxLayout(this);
    v->setSpacing(2);
    v->setContentsMargins(2, 2, 2, 2);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    m_tabs->tabBar()->setObjectName(QStringLiteral("tabbar"));
    m_tabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab{width:200}"));
    m_manager = new bvLocalRecManger(service, channels);
    m_editor = new localrecordscheduleWidget(service, channels);
    m_tabs->addTab(scrollingTab(m_manager, m_tabs), LoadStringFromID(1149));
    m_tabs->addTab(scrollingTab(m_editor, m_tabs), LoadStringFromID(1150));
    v->addWidget(m_tabs);
    if (LocalRecOperatModel *model = m_manager->recordModel())
        connect(m_editor, &localrecordscheduleWidget::strategiesChanged, model, &LocalRecOperatModel::Initdata);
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
    // Recording needs a save folder: without one set, the user is asked for it first. A path
    // stopped for want of room is set; the page shows its channels waiting.
    if (m_service && !m_service->disks()->hasSavePath()) {
        const QString dir = pathPrompt() ? pathPrompt()(this) : QString();
        if (!dir.isEmpty()) {
            m_manager->addSavePath(dir);
            m_manager->SaveDiskChange();
        }
    }
}

void bvLocalRecordSchedule::OpenOrCloseRecordSchedule()
{
    if (!m_manager->isConfigLocalChn()) {
        Msg() << LoadStringFromID(1486);
        return;
    }
    // The switch follows what records now rather than its own last press: recording resumed by
    // a restart, or started by the tab's buttons, would otherwise make the first press "start"
    // what already records and only the second stop it.
    m_manager->OpenOrCloseAllRecordChn(!m_service->recorder()->isRecord());
}
