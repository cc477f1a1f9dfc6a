/*
 * Downloads the checked records of one channel one after another, each through a device download
 * of its own. downloadFile starts the run, timeOut picks the next waiting row, and customEvent
 * follows the device's answers until placeFile gives the file its final name or fails the row. A
 * file whose bytes are all in moves to m_finishing, so the next row can start while it is
 * completed; at most one current and one finishing download exist at a time. The running timer
 * marks an active run. Model and dialog share m_records, whose download states decide what is
 * still to do.
 */
#include "playback/download/Widget_Playback_DownloadRecord_File.h"

#include "base/DeviceJson.h"
#include "playback/download/BvPBDownloadFileModel.h"
#include "widgets/tables/BvTableView.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "localrecord/FileSearch.h"
#include "model/bvChannelData.h"
#include "videowindow/PlaybackEnv.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/DevParams.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "settings/BvAppSettings.h"
#include "settings/disk/BvLocalDiskInfo.h"
#include "users/BvSession.h"
#include "widgets/dialogs/BvFileDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include <utility>

namespace {

// A start the device refuses this often fails its row: retried for ever, the row would hold
// the run with nothing on screen to say why it does not move.
constexpr int kMaxRefusals = 3;

// Empty without settings; downloadFile then refuses to run until a folder is chosen.
QString recordFolder()
{
    const BvAppSettings *s = BvAppSettings::instance();
    return s ? s->getRecordPath(BvSession::loginType) : QString();
}

QLabel *sizedLabel(const QString &text, int w, int h, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setMinimumSize(w, h);
    return l;
}

}  // namespace

using namespace PbDownload;

// Hands out a reference to one function object shared by the whole program, so assigning to it
// replaces the disk query in this dialog and in the download of clips. While it is empty, the disk
// itself is asked.
std::function<quint64(const QString &)> &Widget_Playback_DownloadRecord_File::freeSpaceSeam()
{
    static std::function<quint64(const QString &)> seam;
    return seam;
}

Widget_Playback_DownloadRecord_File::Widget_Playback_DownloadRecord_File(QWidget *parent) : Widget_DialogBase(parent)
{
    setWindowTitle(QStringLiteral("Form"));
    resize(650, 498);
    auto *grid = new QGridLayout(this);
    auto *top = new QHBoxLayout;
    m_labTitle = sizedLabel(QStringLiteral("TextLabel"), 125, 23, this);
    m_labTitle->setObjectName(QStringLiteral("m_pLabTitle"));
    top->addStretch();
    top->addWidget(m_labTitle);
    top->addStretch();
    grid->addLayout(top, 0, 0);
    m_table = new BvTableView(this);
    m_table->setObjectName(QStringLiteral("tableWiew"));
    grid->addWidget(m_table, 1, 0);

    auto *bottom = new QGridLayout;
    auto *sizes = new QGridLayout;
    m_labSelect = sizedLabel(LoadStringFromID(831), 125, 23, this);
    m_labSelect->setObjectName(QStringLiteral("m_pLabSelect"));
    m_labSelectSize = sizedLabel(QStringLiteral("0M"), 75, 23, this);
    m_labSelectSize->setObjectName(QStringLiteral("m_pLabSelectSize"));
    m_labFree = sizedLabel(LoadStringFromID(988), 125, 23, this);
    m_labFree->setObjectName(QStringLiteral("m_pLabFree"));
    m_labFreeSize = sizedLabel(QStringLiteral("0M"), 125, 23, this);
    m_labFreeSize->setObjectName(QStringLiteral("m_pLabFreeSize"));
    sizes->addWidget(m_labSelect, 0, 0);
    sizes->addWidget(m_labSelectSize, 0, 1);
    sizes->addWidget(m_labFree, 1, 0);
    sizes->addWidget(m_labFreeSize, 1, 1);
    bottom->addLayout(sizes, 0, 0);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    auto *folderRow = new QHBoxLayout;
    // A fixed English text with no language entry; spelt right, where the form had "Dowload".
    m_labDownload = new QLabel(QStringLiteral("Download directory:"), this);
    m_labDownload->setObjectName(QStringLiteral("m_pLabDownload"));
    m_folderEdit = new QLineEdit(this);
    m_folderEdit->setObjectName(QStringLiteral("m_pLineEditDownload"));
    m_folderEdit->setMinimumSize(125, 23);
    // Only the folder button chooses the target: a path typed here would be shown but never
    // used, and the files would land elsewhere than the edit says.
    m_folderEdit->setReadOnly(true);
    m_pBtnDownloadDir = new QPushButton(QStringLiteral("..."), this);
    m_pBtnDownloadDir->setMinimumSize(75, 25);
    folderRow->addWidget(m_labDownload);
    folderRow->addWidget(m_folderEdit, 1);
    folderRow->addWidget(m_pBtnDownloadDir);
    bottom->addLayout(folderRow, 1, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    m_btnDownload = new QPushButton(LoadStringFromID(833), this);
    m_btnDownload->setMinimumSize(75, 25);
    m_btnStop = new QPushButton(LoadStringFromID(834), this);
    m_btnStop->setMinimumSize(75, 25);
    buttons->addStretch();
    buttons->addWidget(m_btnDownload);
    buttons->addWidget(m_btnStop);
    bottom->addLayout(buttons, 2, 0, 1, 2);
    grid->addLayout(bottom, 2, 0);
    setMinimumSize(645, 630);

    // Model and delegate get no parent, and the view does not take ownership of them, so the
    // destructor deletes both.
    m_model = new BvPBDownloadFileModel;
    m_delegate = new BvPBDownloadFileDelegate;
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(50);
    m_table->setShowGrid(true);
    m_table->horizontalHeader()->setFixedHeight(30);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setModel(m_model);
    m_table->setItemDelegate(m_delegate);
    // These add up to 690 pixels, which the width calculation below starts from.
    const int widths[] = {80, 140, 140, 110, 110, 110};
    int columns = 0;
    for (int c = 0; c < 6; ++c) {
        m_table->setColumnWidth(c, widths[c]);
        columns += widths[c];
    }
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The six columns are wider than the form's 650: the dialog grows to hold them beside the
    // vertical scroll bar, so that the file column is seen whole and nothing scrolls sideways.
    const QMargins margins = grid->contentsMargins();
    const int needed = columns + 2 * m_table->frameWidth() + m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_table)
                       + margins.left() + margins.right();
    // Both the minimum and the present width are raised, never lowered, so a larger size set above
    // stays.
    setMinimumWidth(qMax(minimumWidth(), needed));
    resize(qMax(width(), needed), height());

    QWidget *headerCell = m_table->horizontalHeader()->viewport();
    // A child of the header's viewport, so it lies on top of the first column's title instead of
    // being a cell of the table.
    m_headerBox = new QCheckBox(headerCell);
    m_headerBox->setTristate(true);
    m_headerBox->setCheckState(Qt::Unchecked);
    m_headerBox->setMinimumSize(20, 20);
    m_headerBox->move(6, 6);

    for (QPushButton *b : {m_pBtnDownloadDir, m_btnDownload, m_btnStop})
        b->setObjectName(QStringLiteral("tablebtn"));
    // Besides retrying refused starts, the timer is the run flag: isRunning, timeOut and
    // finishingEvent all ask whether it is active.
    m_timer = new QTimer(this);
    m_timer->setInterval(500);
    m_btnStop->setEnabled(false);
    m_btnDownload->setEnabled(true);

    m_targetFolder = recordFolder();
    m_folderEdit->setText(m_targetFolder);
    InitFreeDiskSize();

    connect(m_timer, &QTimer::timeout, this, &Widget_Playback_DownloadRecord_File::timeOut);
    // Bound to clicked, which setCheckState does not emit. The state that tableItemChangedRsp
    // writes back from the model is therefore not taken for a new click.
    connect(m_headerBox, &QCheckBox::clicked, this, &Widget_Playback_DownloadRecord_File::headerCheckBoxRsp);
    connect(m_btnStop, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_File::stopDownload);
    connect(m_btnDownload, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_File::downloadFile);
    connect(m_model, &BvPBDownloadFileModel::checkStateToHeaderView, this,
            &Widget_Playback_DownloadRecord_File::tableItemChangedRsp);
    connect(this, &Widget_Playback_DownloadRecord_File::headerViewStateChange, m_model,
            &BvPBDownloadFileModel::headerViewStateToTable);
    connect(m_model, &BvPBDownloadFileModel::updateSelectFileSizeReq, this,
            &Widget_Playback_DownloadRecord_File::updateSelectFileSizeRes);
    connect(m_pBtnDownloadDir, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_File::selectCustomDirectory);
}

// A download in progress is stopped while model and table are still there to be updated. The view
// lets go of the model before it is deleted, and m_records, which the model points to, outlives it
// as a member.
Widget_Playback_DownloadRecord_File::~Widget_Playback_DownloadRecord_File()
{
    if (isDownloading())
        Stop(2);
    m_timer->stop();
    m_table->setModel(nullptr);
    delete m_model;
    delete m_delegate;
    FileSearch::setDownloadFolder(QString());
}

// Takes its own copy of the records and clears the download state that came with them. The model
// receives a pointer to m_records, not a copy, so the list must be filled before that call and
// stay in place while the model uses it.
void Widget_Playback_DownloadRecord_File::SetChannelInfo(bvChannelData *channel, const QList<_recfile_info_t> &records)
{
    m_channel = channel;
    m_records = records;
    for (_recfile_info_t &r : m_records) {
        r.downloadState = Unchecked;
        r.downloadProgress = 0;
    }
    m_model->setRecfileInfo(&m_records);
    m_labTitle->setText(channel ? channel->itemName() : QString());
}

// Looked up anew for every use, because the connection can go away during a run. Callers have to
// expect null: startDownload counts it as a refusal, and the stopping code skips the device call
// but still settles the file.
devBase *Widget_Playback_DownloadRecord_File::device() const
{
    DeviceIteminfo *d = m_channel ? m_channel->getDevice() : nullptr;
    devBase *conn = d ? d->conn() : nullptr;
    return devBase::isDevExist(conn) ? conn : nullptr;
}

bool Widget_Playback_DownloadRecord_File::isRunning() const { return m_timer->isActive(); }

// Edit and member change together, so the path on screen is the one the next run uses.
void Widget_Playback_DownloadRecord_File::setTargetFolder(const QString &folder)
{
    m_targetFolder = folder;
    m_folderEdit->setText(folder);
    InitFreeDiskSize();
}

// A result of 0 hides the free space labels, and IsDiskSizeSufficient then refuses the run.
void Widget_Playback_DownloadRecord_File::InitFreeDiskSize()
{
    m_freeMib = freeSpaceSeam() ? freeSpaceSeam()(m_targetFolder) : BvLocalDiskInfo::getDiskFreeSpace(m_targetFolder);
    m_labFree->setVisible(m_freeMib != 0);
    m_labFreeSize->setVisible(m_freeMib != 0);
    if (m_freeMib != 0)
        m_labFreeSize->setText(freeSizeText(m_freeMib));
}

// Strictly more than the selection plus 10 MiB: 1000 MiB selected need at least 1011 free, as free
// space is counted in whole MiB.
bool Widget_Playback_DownloadRecord_File::IsDiskSizeSufficient() const
{
    return double(m_freeMib) > m_selectedMib + 10;
}

// Brings header box and size in line with the model's check marks: 0 is unchecked, 2 checked, and
// other values show as partly checked. The sum is built anew from all checked rows, so it cannot
// drift through repeated ticking.
void Widget_Playback_DownloadRecord_File::tableItemChangedRsp(int state)
{
    {
        // The box is only following the model here, so its signals are held back until the block
        // ends.
        const QSignalBlocker block(m_headerBox);
        m_headerBox->setCheckState(state == 0 ? Qt::Unchecked : state == 2 ? Qt::Checked : Qt::PartiallyChecked);
    }
    double sum = 0;
    for (int row : m_model->getChkFileLs())
        if (row >= 0 && row < m_records.size())
            sum += sizeMib(m_records[row]);
    updateSelectFileSizeRes(sum);
}

void Widget_Playback_DownloadRecord_File::updateSelectFileSizeRes(double mib)
{
    m_selectedMib = mib;
    m_labSelectSize->setText(selectedSizeText(mib));
}

// A tristate box steps from unchecked to partly checked to checked. A click on an empty box
// therefore arrives as partly checked and is raised to checked, which selects all rows; a click on
// a full box arrives as unchecked and clears them.
void Widget_Playback_DownloadRecord_File::headerCheckBoxRsp()
{
    if (isDownloading())
        return;
    if (m_headerBox->checkState() == Qt::PartiallyChecked) {
        m_headerBox->setCheckState(Qt::Checked);
        emit headerViewStateChange(2);
        return;
    }
    emit headerViewStateChange(m_headerBox->checkState() == Qt::Checked ? 2 : 0);
}

// Cancelling leaves the list empty and the folder as it was.
void Widget_Playback_DownloadRecord_File::selectCustomDirectory()
{
    BvFileDialog chooser;
    chooser.fileMode = QFileDialog::Directory;
    chooser.directory = m_targetFolder;
    chooser.showDialog();
    if (!chooser.selectedFiles.isEmpty())
        setTargetFolder(chooser.selectedFiles.first());
}

// Switches the whole dialog between choosing and running. The explicit repaint is needed because
// setDownloading just stores a flag in the delegate, and no model change tells the view to draw
// again.
void Widget_Playback_DownloadRecord_File::setControlsRunning(bool running)
{
    m_btnStop->setEnabled(running);
    m_btnDownload->setEnabled(!running);
    m_pBtnDownloadDir->setEnabled(!running);
    m_folderEdit->setEnabled(!running);
    m_headerBox->setEnabled(!running);
    m_delegate->setDownloading(running);
    m_table->viewport()->update();
}

// Goes through the selection, the waiting rows, the folder and the free space before it changes
// any run state. A failed check shows its message and leaves the dialog ready for another try.
void Widget_Playback_DownloadRecord_File::downloadFile()
{
    if (m_model->getChkFileLs().isEmpty()) {
        PlaybackEnv::toast(994);
        return;
    }
    int waiting = 0;
    // Checked rows alone are not enough: with none of them waiting, the run would have nothing to
    // start.
    if (m_model->IsDownloadCompleted(waiting) || waiting == 0) {
        PlaybackEnv::toast(995);
        return;
    }
    const QFileInfo folder(m_targetFolder);
    if (m_targetFolder.isEmpty() || !folder.exists() || !folder.isDir()) {
        PlaybackEnv::toast(1168);
        return;
    }
    // Measured again: the disk may have filled since the dialog opened or the last file ended.
    InitFreeDiskSize();
    if (!IsDiskSizeSufficient()) {
        PlaybackEnv::toast(1169);
        return;
    }
    m_filesToDownload = waiting;
    m_filesStarted = 0;
    // Refusals are counted per run, so a row gets its full number of attempts again.
    m_refusals.clear();
    FileSearch::setDownloadFolder(m_targetFolder);
    setControlsRunning(true);
    // Must be started before the direct call below, since timeOut returns at once while the timer
    // is inactive.
    m_timer->start();
    // The first file starts at once, not half a second later; the tick retries refused starts.
    timeOut();
}

// Starts the first checked row that is still waiting, or ends the run when there is none. It is
// called by the timer and also directly as soon as a download makes room, so it does nothing while
// one is current or after the run has ended.
void Widget_Playback_DownloadRecord_File::timeOut()
{
    if (m_downloading || !m_timer->isActive())
        return;
    // getChkFileLs returns a copy, so rows failed inside the loop do not disturb the list being
    // walked.
    for (int row : m_model->getChkFileLs()) {
        if (row < 0 || row >= m_records.size() || m_records[row].downloadState != Waiting)
            continue;
        const DateTime &b = m_records[row].detail.begin;
        // Writing the fields out and parsing them again checks the date: month 13 or 30 February
        // gives an invalid QDateTime.
        const QDateTime begin = QDateTime::fromString(
            QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", b.year, b.month, b.day, b.hour, b.minute, b.second),
            QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        m_currentRow = row;
        if (!begin.isValid()) {
            // Nothing can be named or asked for: the row fails and the run goes on.
            failRow(row, QString());
            continue;
        }
        if (startDownload(row, begin)) {
            ++m_filesStarted;
            return;
        }
        // A row not yet counted starts from 0. The first refusal and the second leave the loop, so
        // the same row is tried again 500 ms later and later rows do not overtake it; the third
        // fails the row and the loop moves on.
        if (++m_refusals[row] < kMaxRefusals)
            return;  // the next tick tries it again
        failRow(row, QString());
    }
    // No waiting row is left: the run ends once the last file is finished.
    if (!m_finishing.handle)
        endRun();
}

// Asks the device for one record and makes it the current download. A missing device, an empty
// file name and a null handle all return false, and timeOut counts each as a refusal. The members
// describing the current download are set after the device has accepted, so a refusal leaves them
// alone.
bool Widget_Playback_DownloadRecord_File::startDownload(int row, const QDateTime &begin)
{
    devBase *dev = device();
    if (!dev)
        return false;
    const QString file = FileSearch::getDownloadFileName(begin, m_channel);
    if (file.isEmpty())
        return false;
    const QString part = FileSearch::partFileName(file);
    // A partial file left under this name by an earlier attempt is removed before the device
    // writes to it.
    QFile::remove(part);
    const QJsonObject request{{"index", double(m_records[row].index)},
                              {"channel", double(m_channel->m_chNo)},
                              {"file name", part}};
    // params.json points into this array, so it has to live until startDownloadByFile has
    // returned.
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Indented);
    _Stream_Params_ params;
    params.owner = this;
    // Each attempt, refused ones included, takes a new number, which the device layer hands back
    // with its events. It is a number carried as a pointer and is not dereferenced here.
    params.user = reinterpret_cast<void *>(++m_token);
    params.json = json.constData();
    void *handle = dev->startDownloadByFile(params);
    if (!handle)
        return false;
    m_handle = handle;
    m_downloading = true;
    // Forgets the previous file's "download ok", or a bare close would pass this file as whole.
    m_gotOk = false;
    m_currentFile = file;
    return true;
}

// Sorts events by token between the current download and the one being finished, and drops the
// rest. Say the file with token 5 has been received and token 6 was started: a close with 5 goes
// to finishingEvent, while a percentage with 6 moves the current row.
void Widget_Playback_DownloadRecord_File::customEvent(QEvent *event)
{
    if (int(event->type()) != DevEvent::DownloadByFile)
        return;
    auto *e = dynamic_cast<QDevDataEvent *>(event);
    // Late events of a stopped or replaced download carry an older pointer.
    if (!e || !e->m_data)
        return;
    const bool current = m_downloading && e->m_user == reinterpret_cast<void *>(m_token);
    const bool finishing = m_finishing.handle && e->m_user == reinterpret_cast<void *>(m_finishing.token);
    if (!current && !finishing)
        return;
    const QJsonObject o = DeviceJson::parse(QByteArray(e->m_data)).object();
    if (o.isEmpty() || !o.contains(QLatin1String("status")))
        return;
    const QString status = o.value(QLatin1String("status")).toString();
    if (PbDownload::isUnderWayStatus(status))
        return;
    if (finishing) {
        finishingEvent(status);
        return;
    }
    if (status == QLatin1String("download received")) {
        // Every byte is in: the next row starts while this file is finished. One at a time: a
        // file still finishing keeps this one current until its own close.
        if (m_finishing.handle)
            return;
        // Under way, not waiting, even where no frame of it was written yet.
        m_model->updateDownloadState(m_currentRow, 100, Downloading);
        // Handle, token and file move over together, so later events of this download are still
        // recognised. The current slot must be empty before timeOut is called, which otherwise
        // returns without starting the next row.
        m_finishing = FileDownload{m_handle, m_token, m_currentRow, m_currentFile, m_gotOk};
        m_downloading = false;
        m_handle = nullptr;
        m_currentFile.clear();
        timeOut();
        return;
    }
    if (status == QLatin1String("download percent")) {
        m_model->updateDownloadState(m_currentRow, qBound(0, o.value(QLatin1String("percent")).toInt(), 100),
                                     Downloading);
    } else if (status == QLatin1String("download ok")) {
        // Remembered for the close that follows; the row shows 100 but is not finished until its
        // file has been placed.
        m_gotOk = true;
        m_model->updateDownloadState(m_currentRow, 100, Downloading);
    } else if (status == QLatin1String("file net end")) {
        // Counts as whole even without a "download ok" before it.
        finishFile(true, status);
    } else if (status == QLatin1String("download close")) {
        // A close without the whole file is a failure, not a finished download.
        finishFile(m_gotOk, status);
    } else {
        // A refusal or error of the device ("no file", "hdd format", ...): left at "downloading"
        // the row would never end; it fails and shows the status, and the run goes on.
        finishFile(false, status);
    }
}

void Widget_Playback_DownloadRecord_File::failRow(int row, const QString &status)
{
    m_model->updateFailure(row, status);
}

// Settles one download, whether current or finishing. The device is told to stop before the file
// is touched, and the row becomes finished only after the rename has worked. A failed rename takes
// the same path as a failed download: the partial file is deleted and the row fails.
void Widget_Playback_DownloadRecord_File::placeFile(const FileDownload &d, bool ok, const QString &status)
{
    if (devBase *dev = device())
        dev->stopDownload(d.handle);
    const QString part = FileSearch::partFileName(d.file);
    bool placed = false;
    if (ok) {
        // An existing file of that name would make QFile::rename fail.
        QFile::remove(d.file);
        placed = QFile::rename(part, d.file);
    }
    if (placed) {
        m_model->updateDownloadState(d.row, 0, Finished);
        m_model->updateDownloadFilePath(d.row, d.file);
    } else {
        QFile::remove(part);
        failRow(d.row, status);
    }
}

// Handles the download whose bytes are in but whose closing status is still to come. Percentages
// are ignored because its row already shows 100.
void Widget_Playback_DownloadRecord_File::finishingEvent(const QString &status)
{
    if (status == QLatin1String("download percent"))
        return;
    if (status == QLatin1String("download ok")) {
        m_finishing.gotOk = true;
        return;
    }
    // Its close, or a failure while the file was finished.
    const bool ok = status == QLatin1String("file net end")
                    || (status == QLatin1String("download close") && m_finishing.gotOk);
    // The slot is emptied before the file is placed, so the next received file can move in. ok has
    // to be worked out before this, as it reads gotOk from the slot.
    const FileDownload d = std::exchange(m_finishing, FileDownload{});
    placeFile(d, ok, status);
    InitFreeDiskSize();
    // The last file of the run; otherwise the next one runs, or its refused start waits for the tick.
    if (!m_downloading && m_timer->isActive() && !waitingRowLeft())
        endRun();
}

// Uses the same test as timeOut, so both agree on whether a row is left to start.
bool Widget_Playback_DownloadRecord_File::waitingRowLeft() const
{
    for (int row : m_model->getChkFileLs())
        if (row >= 0 && row < m_records.size() && m_records[row].downloadState == Waiting)
            return true;
    return false;
}

// Closes the current download without a finishing stage. placeFile gets its copy of the members
// before they are cleared, and they are cleared before timeOut, which would return at once if
// m_downloading were still set.
void Widget_Playback_DownloadRecord_File::finishFile(bool ok, const QString &status)
{
    placeFile(FileDownload{m_handle, m_token, m_currentRow, m_currentFile, m_gotOk}, ok, status);
    m_downloading = false;
    m_handle = nullptr;
    m_currentFile.clear();
    InitFreeDiskSize();
    // The next file starts at once; the tick only retries refused starts.
    timeOut();
}

// Returns the dialog to its idle state. The timer stops first, and with it isRunning turns false;
// row states stay as they are, so results remain visible.
void Widget_Playback_DownloadRecord_File::endRun()
{
    m_timer->stop();
    m_currentRow = -1;
    m_filesStarted = 0;
    m_filesToDownload = 0;
    setControlsRunning(false);
    InitFreeDiskSize();
}

// Reason 3 takes the current file as whole and lets the run go on with the next row. Any other
// reason breaks the run off, discarding both the current and the finishing file.
void Widget_Playback_DownloadRecord_File::Stop(int reason)
{
    if (reason == 3) {
        finishFile(true, QString());
        return;
    }
    if (m_finishing.handle) {
        // Not finished yet: as incomplete as a file in mid-stream.
        const FileDownload d = std::exchange(m_finishing, FileDownload{});
        if (devBase *dev = device())
            dev->stopDownload(d.handle);
        QFile::remove(FileSearch::partFileName(d.file));
        // Back to waiting, not failed, so the next downloadFile picks the row up again from the
        // beginning.
        m_model->updateDownloadState(d.row, 0, Waiting);
    }
    if (m_downloading) {
        if (devBase *dev = device())
            dev->stopDownload(m_handle);
        // A stopped file is incomplete: it must not stay looking like a recording.
        QFile::remove(FileSearch::partFileName(m_currentFile));
        m_model->updateDownloadState(m_currentRow, 0, Waiting);
    }
    // Cleared even when nothing was current, so events still on their way no longer match a
    // download.
    m_downloading = false;
    m_handle = nullptr;
    m_currentFile.clear();
    endRun();
}
