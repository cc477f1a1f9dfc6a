/*
 * Copies chosen recordings into a folder on a worker thread while the dialog shows the progress.
 * SetChannelInfo() fills the model, and signals keep the header box, the row ticks and the size
 * label in step. downloadFile() checks the request and posts one job, which reports through
 * BvDelivery: progress for a row, fileDone() after a file, and DownloadRecordFinished at the end,
 * on which DownloadRecordRes() unlocks the controls. Dialog and job share the atomic m_stop,
 * cleared before a job is posted and set by stopDownload() or the destructor.
 */
#include "localplayback/widget_localplayback_downloadrecord_file.h"

#include "localrecord/FileSearch.h"

#include "localplayback/BvLoDownloadFileDelegate.h"

#include "base/BvDelivery.h"
#include "base/XmlLanguage.h"
#include "base/bvDiskWorkThreadWrap.h"
#include "localplayback/BvLoDownloadFileModel.h"
#include "localplayback/LocalRecordExport.h"
#include "localplayback/Widget_LocalPlayback.h"
#include "model/bvChannelData.h"
#include "settings/BvAppSettings.h"
#include "settings/disk/BvLocalDiskInfo.h"
#include "users/BvSession.h"
#include "widgets/dialogs/BvFileDialog.h"
#include "widgets/messages/FileReveal.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The stop flag sits in a shared_ptr because a job holds its own reference to it, so the flag
// stays valid whichever of the two ends first.
widget_localplayback_downloadrecord_file::widget_localplayback_downloadrecord_file(QWidget *parent)
    : Widget_DialogBase(parent), m_stop(std::make_shared<std::atomic<bool>>(false))
{
    setMinimumSize(645, 630);
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("m_pLabTitle"));
    m_title->setMinimumWidth(125);
    top->addStretch(1);
    top->addWidget(m_title);
    top->addStretch(1);
    v->addLayout(top);

    m_model = new BvLoDownloadFileModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tableWiew"));
    m_table->setModel(m_model);
    // A view does not take ownership of its delegate, so the table is made its parent and deletes
    // it.
    m_table->setItemDelegate(new BvLoDownloadFileDelegate(m_table));
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(50);
    m_table->horizontalHeader()->setFixedHeight(30);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The box is a child of the header and belongs to no layout, hence the fixed position and
    // size.
    m_header = new QCheckBox(m_table->horizontalHeader());
    m_header->setTristate(true);
    m_header->setMinimumSize(20, 20);
    m_header->move(6, 6);
    v->addWidget(m_table, 1);
    // A copied row's path opens its folder.
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex &i) {
        const QString path = m_model->data(i, BvLoDownloadFileModel::TargetRole).toString();
        // A click counts in column 5 alone, and a row without a target path ignores it.
        if (i.column() == 5 && !path.isEmpty())
            FileReveal::revealInFolder(path);
    });

    auto *sizes = new QHBoxLayout;
    auto *sel = new QLabel(LoadStringFromID(831), this);
    sel->setObjectName(QStringLiteral("m_pLabSelect"));
    m_selectSize = new QLabel(QStringLiteral("0M"), this);
    m_selectSize->setObjectName(QStringLiteral("m_pLabSelectSize"));
    m_freeLabel = new QLabel(LoadStringFromID(988), this);
    m_freeLabel->setObjectName(QStringLiteral("m_pLabFree"));
    m_freeSize = new QLabel(this);
    m_freeSize->setObjectName(QStringLiteral("m_pLabFreeSize"));
    for (QWidget *w : {static_cast<QWidget *>(sel), static_cast<QWidget *>(m_selectSize), static_cast<QWidget *>(m_freeLabel),
                       static_cast<QWidget *>(m_freeSize)})
        sizes->addWidget(w);
    sizes->addStretch(1);
    v->addLayout(sizes);

    auto *folderRow = new QHBoxLayout;
    auto *dl = new QLabel(QStringLiteral("Download directory "), this);
    dl->setObjectName(QStringLiteral("m_pLabDownload"));
    m_folderEdit = new QLineEdit(this);
    m_folderEdit->setObjectName(QStringLiteral("m_pLineEditDownload"));
    m_folderEdit->setReadOnly(true);
    m_btnFolder = new QPushButton(QStringLiteral("..."), this);
    m_btnFolder->setObjectName(QStringLiteral("tablebtn"));
    m_btnFolder->setFixedSize(75, 23);
    folderRow->addWidget(dl);
    folderRow->addWidget(m_folderEdit, 1);
    folderRow->addWidget(m_btnFolder);
    v->addLayout(folderRow);

    auto *buttons = new QHBoxLayout;
    m_btnDownload = new QPushButton(LoadStringFromID(833), this);
    m_btnDownload->setObjectName(QStringLiteral("tablebtn"));
    m_btnStop = new QPushButton(LoadStringFromID(834), this);
    m_btnStop->setObjectName(QStringLiteral("tablebtn"));
    m_btnStop->setFixedSize(75, 23);
    buttons->addStretch(1);
    buttons->addWidget(m_btnDownload);
    buttons->addWidget(m_btnStop);
    v->addLayout(buttons);

    // Ticks travel both ways: a click here goes through headerViewStateChange to the rows, and the
    // model answers a change of rows with checkStateToHeaderView. Using clicked, which
    // setCheckState() does not emit, keeps the second path from triggering the first.
    connect(m_header, &QCheckBox::clicked, this, &widget_localplayback_downloadrecord_file::headerCheckBoxRsp);
    connect(m_btnStop, &QPushButton::clicked, this, &widget_localplayback_downloadrecord_file::stopDownload);
    connect(m_btnDownload, &QPushButton::clicked, this, &widget_localplayback_downloadrecord_file::downloadFile);
    connect(m_model, &BvLoDownloadFileModel::checkStateToHeaderView, this, &widget_localplayback_downloadrecord_file::tableItemChangedRsp);
    connect(this, &widget_localplayback_downloadrecord_file::headerViewStateChange, m_model, &BvLoDownloadFileModel::headerViewStateToTable);
    connect(m_model, &BvLoDownloadFileModel::updateSelectFileSizeReq, this, &widget_localplayback_downloadrecord_file::updateSelectFileSizeRes);
    connect(m_btnFolder, &QPushButton::clicked, this, &widget_localplayback_downloadrecord_file::selectCustomDirectory);
    connect(this, &widget_localplayback_downloadrecord_file::DownloadRecordFinished, this, &widget_localplayback_downloadrecord_file::DownloadRecordRes);

    m_btnStop->setEnabled(false);
    const BvAppSettings *s = BvAppSettings::instance();
    // Has to follow the creation of the line edit and the free-space labels, since it writes to
    // them. The login type picks one of two configured folders; without settings the folder starts
    // out empty.
    setTargetFolder(s ? (BvSession::loginType != 0 ? s->deviceVideo.value() : s->video.value()) : QString());
}

widget_localplayback_downloadrecord_file::~widget_localplayback_downloadrecord_file()
{
    // The job stops before the next file and the thread ends before the dialog goes.
    m_stop->store(true);
    if (m_worker)
        m_worker->exitThread();
}

// A toast function set in the page's seams takes the text ID in place of the message box helper.
void widget_localplayback_downloadrecord_file::toast(int textId)
{
    if (Widget_LocalPlayback::seams().toast)
        Widget_LocalPlayback::seams().toast(textId);
    else
        Msg() << LoadStringFromID(textId);
}

// Call it between downloads only: a running job reports by row number, and those numbers refer to
// the list set here. A null channel gives an empty title.
void widget_localplayback_downloadrecord_file::SetChannelInfo(bvChannelData *channel, const QList<BvLocalRecordFileInfo> &files)
{
    m_channel = channel;
    m_model->setRecfileInfo(files);
    m_title->setText(channel ? channel->itemName() : QString());
}

void widget_localplayback_downloadrecord_file::setTargetFolder(const QString &folder)
{
    m_folder = folder;
    m_folderEdit->setText(folder);
    InitFreeDiskSize();
}

// An override of 0 or more replaces the disk query. The figure is kept in m_freeMib, which
// downloadFile() later hands to refusal(), so this runs again whenever the folder changes, a file
// is done or a job ends. At 0 both labels are hidden.
void widget_localplayback_downloadrecord_file::InitFreeDiskSize()
{
    m_freeMib = m_freeOverride >= 0 ? quint64(m_freeOverride) : BvLocalDiskInfo::getDiskFreeSpace(m_folder);
    m_freeSize->setText(LocalRecordExport::freeSpaceText(m_freeMib));
    m_freeLabel->setVisible(m_freeMib > 0);
    m_freeSize->setVisible(m_freeMib > 0);
}

QString widget_localplayback_downloadrecord_file::freeSpaceText() const { return m_freeSize->text(); }

QString widget_localplayback_downloadrecord_file::selectedSizeText() const { return m_selectSize->text(); }

void widget_localplayback_downloadrecord_file::headerCheckBoxRsp()
{
    if (m_inProgress)
        return;
    // A tristate box steps from unchecked to partial on a click. Partial is meant for display
    // only, so it is raised to checked here: a click on an empty box ticks all rows and emits 2,
    // and the next click clears them and emits 0.
    if (m_header->checkState() == Qt::PartiallyChecked)
        m_header->setCheckState(Qt::Checked);
    emit headerViewStateChange(m_header->checkState() == Qt::Checked ? 2 : 0);
}

void widget_localplayback_downloadrecord_file::tableItemChangedRsp(int state)
{
    {
        QSignalBlocker block(m_header);
        // State 0 clears the box, 2 ticks it and any other value shows it as partial.
        m_header->setCheckState(state == 0 ? Qt::Unchecked : state == 2 ? Qt::Checked : Qt::PartiallyChecked);
    }
    double mib = 0;
    if (m_model->checkedSize(&mib))
        updateSelectFileSizeRes(mib);
}

// Reached from the model's signal and directly from tableItemChangedRsp(). The number is stored
// beside its text because downloadFile() passes it to refusal() together with the free space.
void widget_localplayback_downloadrecord_file::updateSelectFileSizeRes(double mib)
{
    m_selectedMib = mib;
    m_selectSize->setText(LocalRecordExport::selectedSizeText(mib));
}

void widget_localplayback_downloadrecord_file::selectCustomDirectory()
{
    BvFileDialog chooser(this);
    chooser.directory = m_folder;
    chooser.fileMode = QFileDialog::Directory;
    chooser.showDialog();
    // With nothing selected the present folder stays.
    if (!chooser.selectedFiles.isEmpty())
        setTargetFolder(chooser.selectedFiles.first());
}

void widget_localplayback_downloadrecord_file::downloadFile()
{
    const QList<int> chosen = m_model->getChkFileLs();
    m_chosen = chosen.size();
    // refusal() gives 0 to go on, or else the ID of the text to show. It is asked before the
    // buttons, the worker or the stop flag are touched, so a refused request leaves them as they
    // were.
    if (const int refused = LocalRecordExport::refusal(m_chosen, m_model->IsDownloadCompleted(), m_folder, m_freeMib, m_selectedMib)) {
        toast(refused);
        return;
    }
    // The folder last used for exporting playback video, which later downloads take too.
    FileSearch::setDownloadFolder(m_folder);
    m_btnStop->setEnabled(true);
    m_btnDownload->setEnabled(false);
    m_btnFolder->setEnabled(false);
    m_folderEdit->setEnabled(false);
    // Created on the first download and reused later; a thread that is not running is started
    // before work is posted to it.
    if (!m_worker)
        m_worker = new bvDiskWorkThreadWrap(this);
    if (!m_worker->isThreadRun())
        m_worker->startWork(0, threadCallback(), false);
    m_copied = 0;
    m_inProgress = true;
    // Must come before the post: a flag still set from an earlier stop would end the new job at
    // its first check.
    m_stop->store(false);
    // The job gets values: the rows to copy and their files, the folder and the stop flag.
    QList<QPair<int, QString>> jobs;
    // Only rows in state Chosen are queued. If the list holds rows 0, 1 and 2 and row 1 is already
    // Copied, jobs gets rows 0 and 2, and the finished file is not copied again.
    for (int r : chosen)
        if (m_model->state(r) == BvLoDownloadFileModel::Chosen)
            jobs << qMakePair(r, m_model->files().value(r).filePath);
    const QString folder = m_folder;
    const std::shared_ptr<std::atomic<bool>> stop = m_stop;
    widget_localplayback_downloadrecord_file *self = this;
    // The ID is taken while the dialog exists. self is a bare pointer that the job merely passes
    // along; the delivered steps use it after isAlive(id) has confirmed the dialog is still there.
    const BvDelivery::ReceiverId id = BvDelivery::idOf(this);
    m_worker->postWork(threadCallback([jobs, folder, stop, self, id] {
        for (const auto &j : jobs) {
            // A stop acts before the next file.
            if (stop->load())
                break;
            const int row = j.first;
            // Model changes go through BvDelivery and are not made in the loop itself, because the
            // model belongs to the GUI thread and the job runs on the worker.
            BvDelivery::run([self, id, row] {
                if (BvDelivery::isAlive(id))
                    self->m_model->updateDownloadState(row, 0, BvLoDownloadFileModel::InProgress);
            });
            QString dest;
            // The call returns when this file is finished with, so files are copied one after
            // another. It fills dest and receives two callbacks, one to report the percentage and
            // one to ask for the stop flag.
            const int result = int(LocalRecordExport::copyInto(
                j.second, folder, &dest,
                [self, id, row](int percent) {
                    BvDelivery::run([self, id, row, percent] {
                        if (BvDelivery::isAlive(id))
                            self->m_model->updateDownloadState(row, percent, BvLoDownloadFileModel::InProgress);
                    });
                },
                [stop] { return stop->load(); }));
            // Row, result and path are captured by value, since the loop moves on to the next file
            // without waiting for fileDone().
            BvDelivery::run([self, id, row, result, dest] {
                if (BvDelivery::isAlive(id))
                    self->fileDone(row, result, dest);
            });
        }
        // Posted after a stop as well as after the last file, because the break leaves only the
        // loop. Without it the dialog would stay locked.
        BvDelivery::run([self, id] {
            if (BvDelivery::isAlive(id))
                emit self->DownloadRecordFinished();
        });
    }));
}

// Puts the row in its final state for this run. A copied row receives its target path, which makes
// its path cell clickable, and leaves the state Chosen, so a later download passes it over. The
// free space is read again for either outcome.
void widget_localplayback_downloadrecord_file::fileDone(int row, int result, const QString &destination)
{
    if (result == int(LocalRecordExport::CopyResult::Copied)) {
        ++m_copied;
        m_model->updateDownloadFilePath(row, destination);
        m_model->updateDownloadState(row, 0, BvLoDownloadFileModel::Copied);
    } else {
        // Skipped (its own folder), failed or stopped: chosen again, for another try.
        m_model->updateDownloadState(row, 0, BvLoDownloadFileModel::Chosen);
    }
    InitFreeDiskSize();
}

// Only asks for the stop and returns at once. The download button stays disabled until the job has
// noticed the flag and DownloadRecordRes() runs, so a second job cannot be posted from it in
// between.
void widget_localplayback_downloadrecord_file::stopDownload()
{
    m_stop->store(true);
    m_btnStop->setEnabled(false);
}

void widget_localplayback_downloadrecord_file::DownloadRecordRes()
{
    m_inProgress = false;
    m_btnStop->setEnabled(false);
    m_btnDownload->setEnabled(true);
    m_btnFolder->setEnabled(true);
    m_folderEdit->setEnabled(true);
    // A row still marked InProgress when the job is over goes back to Chosen; otherwise the filter
    // in downloadFile() would skip it next time.
    for (int r : m_model->getChkFileLs())
        if (m_model->state(r) == BvLoDownloadFileModel::InProgress)
            m_model->updateDownloadState(r, 0, BvLoDownloadFileModel::Chosen);
    InitFreeDiskSize();
}
