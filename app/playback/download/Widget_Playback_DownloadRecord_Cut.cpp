/*
 * Downloads clips by time span, running their device downloads side by side and telling their
 * answers apart by token. InitDownloadWnd lays out the clips added with SetCutInfo, and
 * downloadFile turns the ticked ones into entries of m_sessions. customEvent finds the session a
 * device event belongs to, moves its bar or ends it through endSession, and calls Stop once no
 * session is left running. Add the clips before the first InitDownloadWnd, because laying out a
 * lone clip moves its window index to 0.
 */
#include "playback/download/Widget_Playback_DownloadRecord_Cut.h"

#include "base/DeviceJson.h"
#include "playback/download/BvPBDownloadFileModel.h"
#include "playback/download/Widget_Playback_DownloadRecord_File.h"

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
#include "widgets/messages/FileReveal.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString timeText(const DateTime &t) { return PlaybackRecords::fromDateTime(t).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

// Translates one record type by exact match: 16 becomes 8 and 512 becomes 64. A value outside the
// table, including a combination of bits such as 12, comes back unchanged, so types have to be
// translated one by one before they are joined.
int ipcType(int type)
{
    static const int table[][2] = {{4, 2},       {8, 4},       {16, 8},       {32, 16},     {64, 32},       {512, 64},
                                   {4096, 128},  {8192, 256},  {16384, 512},  {65536, 1024}, {131072, 4096}};
    for (const auto &row : table)
        if (row[0] == type)
            return row[1];
    return type;
}

// The parent owns the label. Style sheets and findChild match on the object name, so changing a
// name can change how the label looks or is found.
QLabel *label(const QString &text, int w, int h, const char *name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setMinimumSize(w, h);
    l->setObjectName(QLatin1String(name));
    return l;
}

}  // namespace

Widget_Playback_DownloadRecord_Cut::Widget_Playback_DownloadRecord_Cut(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Widget_Playback_DownloadRecord_Cut"));
    setWindowTitle(QStringLiteral("Form"));
    resize(450, 400);
    setMinimumSize(450, 300);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(4);
    grid->setContentsMargins(6, 6, 6, 6);
    auto *times = new QGridLayout;
    times->addWidget(label(LoadStringFromID(829), 100, 23, "m_pLabStart", this), 0, 0);
    m_labStartTime = label(QStringLiteral("TextLabel"), 125, 23, "m_pLabStartTime", this);
    times->addWidget(m_labStartTime, 0, 1);
    times->addWidget(label(LoadStringFromID(830), 100, 0, "m_pLabEnd", this), 1, 0);
    m_labEndTime = label(QStringLiteral("TextLabel"), 125, 23, "m_pLabEndTime", this);
    times->addWidget(m_labEndTime, 1, 1);
    times->setColumnStretch(0, 1);
    times->setColumnStretch(1, 2);
    grid->addLayout(times, 0, 0);
    auto *boxes = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_boxes[i] = new QGroupBox(QStringLiteral("Window%1").arg(i + 1), this);
        m_boxes[i]->setObjectName(QStringLiteral("groupBox_%1").arg(i + 1));
        m_boxes[i]->setCheckable(true);
        m_boxes[i]->setChecked(true);
        m_boxes[i]->setMinimumSize(i == 0 ? 200 : 300, 50);
        auto *row = new QHBoxLayout(m_boxes[i]);
        m_bars[i] = new QProgressBar(m_boxes[i]);
        m_bars[i]->setObjectName(QStringLiteral("progressBar_%1").arg(i + 1));
        m_bars[i]->setMinimumWidth(i == 0 ? 150 : 125);
        m_bars[i]->setMaximumHeight(20);
        m_bars[i]->setValue(0);
        m_bars[i]->setTextVisible(true);
        m_open[i] = new QPushButton(QStringLiteral("..."), m_boxes[i]);
        m_open[i]->setObjectName(QStringLiteral("tablebtn"));
        m_open[i]->setMaximumSize(25, 20);
        // There is nothing to reveal before a run; Stop switches these buttons on when one ends by
        // itself.
        m_open[i]->setEnabled(false);
        row->addWidget(m_bars[i]);
        row->addWidget(m_open[i]);
        // Hidden until InitDownloadWnd finds a clip for it. The boxes start out ticked, so
        // downloadFile also tests for hidden ones, or unused windows would count as chosen.
        m_boxes[i]->hide();
        boxes->addWidget(m_boxes[i]);
        // QGroupBox emits clicked for the user's action and not for setChecked, so a tick or
        // untick brings a new size estimate while changes made in code do not.
        connect(m_boxes[i], &QGroupBox::clicked, this, &Widget_Playback_DownloadRecord_Cut::InitDownloadWnd);
        connect(m_open[i], &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_Cut::openDownloadFilePath);
    }
    grid->addLayout(boxes, 1, 0);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
    auto *sizes = new QGridLayout;
    sizes->addWidget(label(LoadStringFromID(831), 100, 23, "m_pLabSelect", this), 0, 0);
    m_labSelectSize = label(QStringLiteral("0M"), 75, 23, "m_pLabSelectSize", this);
    sizes->addWidget(m_labSelectSize, 0, 1);
    m_labFree = label(LoadStringFromID(988), 100, 23, "m_pLabFree", this);
    sizes->addWidget(m_labFree, 1, 0);
    m_labFreeSize = label(QStringLiteral("0M"), 75, 23, "m_pLabFreeSize", this);
    sizes->addWidget(m_labFreeSize, 1, 1);
    grid->addLayout(sizes, 3, 0);
    auto *folder = new QHBoxLayout;
    // A fixed English text with no language entry; spelt right, where the form had "Dowload".
    folder->addWidget(label(QStringLiteral("Download directory:"), 75, 23, "m_pLabDownload", this));
    m_folderEdit = new QLineEdit(this);
    m_folderEdit->setObjectName(QStringLiteral("m_pLineEditDownload"));
    m_folderEdit->setMinimumSize(125, 23);
    // As in the download by file: only the folder button chooses the target, so the edit
    // never shows a path the files do not go to.
    m_folderEdit->setReadOnly(true);
    folder->addWidget(m_folderEdit, 1);
    m_pBtnDownloadDir = new QPushButton(QStringLiteral("..."), this);
    m_pBtnDownloadDir->setFixedSize(50, 25);
    folder->addWidget(m_pBtnDownloadDir);
    grid->addLayout(folder, 4, 0);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnDownload = new QPushButton(LoadStringFromID(833), this);
    m_btnStop = new QPushButton(LoadStringFromID(834), this);
    for (QPushButton *b : {m_btnDownload, m_btnStop}) {
        b->setMinimumSize(75, 25);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 5, 0);
    for (QPushButton *b : {m_btnStop, m_btnDownload, m_pBtnDownloadDir})
        b->setObjectName(QStringLiteral("tablebtn"));
    m_btnStop->setEnabled(false);
    connect(m_btnStop, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_Cut::stopDownload);
    connect(m_btnDownload, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_Cut::downloadFile);
    connect(m_pBtnDownloadDir, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_Cut::selectCustomDirectory);

    const BvAppSettings *s = BvAppSettings::instance();
    // Without settings the folder stays empty, and downloadFile refuses to start until one is
    // chosen. InitFreeDiskSize follows last because it writes to labels built above.
    m_targetFolder = s ? s->getRecordPath(BvSession::loginType) : QString();
    m_folderEdit->setText(m_targetFolder);
    InitFreeDiskSize();
}

// Running downloads are stopped while the bars and buttons that Stop touches still exist; Qt
// deletes the child widgets after this body. The download folder is kept by FileSearch, outside
// this dialog, so it is reset here.
Widget_Playback_DownloadRecord_Cut::~Widget_Playback_DownloadRecord_Cut()
{
    if (!m_sessions.isEmpty())
        Stop(2);
    FileSearch::setDownloadFolder(QString());
}

// Only stores the clip: boxes, times and size estimate follow with the next InitDownloadWnd.
void Widget_Playback_DownloadRecord_Cut::SetCutInfo(const BvDownload_Cut &clip) { m_clips << clip; }

// Free space is measured again because the new folder may lie on another disk.
void Widget_Playback_DownloadRecord_Cut::setTargetFolder(const QString &folder)
{
    m_targetFolder = folder;
    m_folderEdit->setText(folder);
    InitFreeDiskSize();
}

// Uses the same replaceable measuring function as the download by file, and asks the disk when
// none is set. A result of 0 hides both labels and also makes IsDiskSizeSufficient false, so no
// download starts.
void Widget_Playback_DownloadRecord_Cut::InitFreeDiskSize()
{
    auto &seam = Widget_Playback_DownloadRecord_File::freeSpaceSeam();
    m_freeMib = seam ? seam(m_targetFolder) : BvLocalDiskInfo::getDiskFreeSpace(m_targetFolder);
    m_labFree->setVisible(m_freeMib != 0);
    m_labFreeSize->setVisible(m_freeMib != 0);
    if (m_freeMib != 0)
        m_labFreeSize->setText(PbDownload::freeSizeText(m_freeMib));
}

// Keeps more than 10 MiB free beyond the estimate: a selection of 500 MiB passes with 511 free,
// but not with 510.
bool Widget_Playback_DownloadRecord_Cut::IsDiskSizeSufficient() const { return double(m_freeMib) > m_selectedMib + 10; }

// The unit changes above 1000 while the divisor is 1024, so 1000 shows as "1000.00M", 1001 as
// "0.98G" and 1536 as "1.50G".
void Widget_Playback_DownloadRecord_Cut::InitDownloadTimeAndSize(const BvDownload_Cut &clip, double mib)
{
    m_labStartTime->setText(timeText(clip.begin));
    m_labEndTime->setText(timeText(clip.end));
    m_labSelectSize->setText(mib > 1000 ? QString::asprintf("%0.2fG", mib / 1024) : QString::asprintf("%0.2fM", mib));
}

// Adds up the bytes of the records the span covers and takes a proportional share of a record it
// cuts, as if its data were spread evenly over time. A record of 600 s and 60 MiB that overlaps
// the span by 300 s adds 30 MiB.
double Widget_Playback_DownloadRecord_Cut::getSelectFileSize(const QList<_recfile_info_t> &records,
                                                            const QDateTime &begin, const QDateTime &end)
{
    const qint64 s = begin.toSecsSinceEpoch(), e = end.toSecsSinceEpoch();
    quint64 total = 0;
    for (const _recfile_info_t &r : records) {
        const qint64 rb = PlaybackRecords::fromDateTime(r.detail.begin).toSecsSinceEpoch();
        const qint64 re = PlaybackRecords::fromDateTime(r.detail.end).toSecsSinceEpoch();
        // Read as unsigned, a size with its top bit set counts as 2 GiB or more instead of turning
        // negative.
        const quint64 z = quint32(r.detail.size);
        if (e < rb || re < s)
            continue;
        // A record wholly inside the span counts in full. One of zero length lands here too and so
        // does not reach the division below.
        if (s <= rb && re <= e) {
            total += z;
        } else if (re > rb) {
            // The overlap runs from the later begin to the earlier end; dividing by the record's
            // own length gives the covered fraction.
            const double share = double(z) * double(qMin(e, re) - qMax(s, rb)) / double(re - rb);
            total = quint64(double(total) + share);
        }
    }
    return double(total) / 1048576.0;
}

// For records of types 4 and 16 the result is 20, or 2 | 8 = 10 for an IPC. An empty list gives 0.
int Widget_Playback_DownloadRecord_Cut::requestType(const QList<_recfile_info_t> &records, bool ipc)
{
    int bits = 0;
    for (const _recfile_info_t &r : records)
        bits |= ipc ? ipcType(r.detail.type) : r.detail.type;
    return bits;
}

// Switches all four buttons together, whether or not their window has a file; openDownloadFilePath
// does nothing for a window without one.
void Widget_Playback_DownloadRecord_Cut::SetBtnPathEnable(bool on)
{
    for (QPushButton *b : m_open)
        b->setEnabled(on);
}

// Runs for the first layout and again on each box click, so the estimate is built up from 0 every
// time. With no clips it returns before m_clips[0] is touched.
void Widget_Playback_DownloadRecord_Cut::InitDownloadWnd()
{
    m_selectedMib = 0;
    if (m_clips.isEmpty())
        return;
    if (m_clips.size() == 1) {
        BvDownload_Cut &c = m_clips[0];
        m_boxes[0]->show();
        // The clip's own window number, kept for the box clicks that run this again after its
        // index was moved to the first box (a clip of window 0 is titled so too).
        if (m_singleWindow < 0)
            m_singleWindow = c.windowIndex;
        m_boxes[0]->setTitle(LoadStringFromID(313) + QLatin1Char(' ') + QString::number(m_singleWindow + 1));
        // A lone clip uses the first box whatever window it came from. A clip of window index 2 is
        // titled with 3, and from here on its session, bar and file all go by index 0.
        c.windowIndex = 0;
        m_selectedMib = getSelectFileSize(c.records, PlaybackRecords::fromDateTime(c.begin),
                                          PlaybackRecords::fromDateTime(c.end));
    } else {
        for (const BvDownload_Cut &c : m_clips) {
            // The index addresses arrays of four, so a clip outside 0 to 3 is left out.
            if (c.windowIndex < 0 || c.windowIndex > 3)
                continue;
            m_boxes[c.windowIndex]->show();
            // An unticked window keeps its box on screen, so it can be ticked again, but adds
            // nothing to the estimate.
            if (m_boxes[c.windowIndex]->isChecked())
                m_selectedMib += getSelectFileSize(c.records, PlaybackRecords::fromDateTime(c.begin),
                                                   PlaybackRecords::fromDateTime(c.end));
        }
    }
    // With several clips the times shown are those of the first one, while the size is the sum
    // over the ticked windows.
    InitDownloadTimeAndSize(m_clips[0], m_selectedMib);
}

// Leaves the window boxes alone; the callers enable or disable those themselves.
void Widget_Playback_DownloadRecord_Cut::setRunningControls(bool running)
{
    m_btnStop->setEnabled(running);
    m_btnDownload->setEnabled(!running);
    m_pBtnDownloadDir->setEnabled(!running);
    m_folderEdit->setEnabled(!running);
}

// Checks the selection, the folder and the free space in turn, then starts one session per usable
// clip. Nothing but the bars and the free space display has changed when a check fails, so the
// user can correct the choice and try again.
void Widget_Playback_DownloadRecord_Cut::downloadFile()
{
    for (QProgressBar *b : m_bars) {
        b->setValue(0);
        // Takes away the failure text that endSession may have set as the bar's format in an
        // earlier run.
        b->resetFormat();
    }
    int n = 0;
    // isHidden reports whether the box itself was hidden, so the count does not depend on the
    // dialog being on screen.
    for (QGroupBox *b : m_boxes)
        n += b->isChecked() && !b->isHidden();
    if (n == 0) {
        PlaybackEnv::toast(1180);
        return;
    }
    const QFileInfo folder(m_targetFolder);
    if (m_targetFolder.isEmpty() || !folder.exists() || !folder.isDir()) {
        PlaybackEnv::toast(1168);
        return;
    }
    InitFreeDiskSize();
    if (!IsDiskSizeSufficient()) {
        PlaybackEnv::toast(1169);
        return;
    }
    // Has to come before the loop, which asks FileSearch for the file names.
    FileSearch::setDownloadFolder(m_targetFolder);
    setRunningControls(true);
    for (QGroupBox *b : m_boxes)
        b->setEnabled(false);
    m_sessions.clear();
    for (QString &f : m_startedFiles)
        f.clear();
    m_running = true;
    const BvAppSettings *settings = BvAppSettings::instance();
    for (const BvDownload_Cut &c : m_clips) {
        DeviceIteminfo *info = c.channel ? c.channel->getDevice() : nullptr;
        devBase *dev = info ? info->conn() : nullptr;
        // A clip that cannot be started is passed over without ending the run. Beyond this test
        // c.channel is not null, since info came from it, and records.first() has an element to
        // return.
        if (!dev || !devBase::isDevExist(dev) || c.windowIndex < 0 || c.windowIndex > 3 ||
            m_boxes[c.windowIndex]->isHidden() || !m_boxes[c.windowIndex]->isChecked() || c.records.isEmpty())
            continue;
        const QDateTime begin = PlaybackRecords::fromDateTime(c.begin);
        const QString file = FileSearch::getDownloadFileName(begin, c.channel);
        if (file.isEmpty())
            continue;
        const QString part = FileSearch::partFileName(file);
        // Clears away a partial file of the same name left by an earlier attempt.
        QFile::remove(part);
        const QJsonObject request{
            {"index", double(c.records.first().index)},
            {"max single file size", double(settings ? settings->recordFileMaxSizeMb() : 512)},
            {"channel", double(c.channel->m_chNo)},
            {"file name", part},
            {"begin time", begin.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
            {"end time", PlaybackRecords::fromDateTime(c.end).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
            {"streamtype", c.streamType},
            {"type", requestType(c.records, info->isIPCDevice())}};
        // Kept in a named variable because params.json points into its buffer; a temporary would
        // be gone before startDownloadByTime reads it.
        const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Indented);
        CutDownloadSession s;
        // The token travels through the device layer as the user pointer and is never dereferenced
        // here. Counting up first makes it start at 1, as customEvent drops events with a null
        // user pointer, and numbers are not reset between runs, so events of an earlier run match
        // no session.
        s.token = ++m_nextToken;
        _Stream_Params_ params;
        params.owner = this;
        params.user = reinterpret_cast<void *>(s.token);
        params.json = json.constData();
        s.handle = dev->startDownloadByTime(params);
        if (!s.handle)
            continue;
        s.device = dev;
        s.window = c.windowIndex;
        s.file = file;
        m_sessions << s;
        m_startedFiles[c.windowIndex] = file;
    }
    if (m_sessions.isEmpty()) {
        // Nothing started: the run is over at once and says so, rather than stay "running" with
        // nothing on screen and only Stop to end it.
        PlaybackEnv::toast(171);
        m_running = false;
        setRunningControls(false);
        for (QGroupBox *b : m_boxes)
            b->setEnabled(true);
    }
}

// Takes the device's answers for all sessions. An event without user pointer, data or a readable
// JSON object is ignored and leaves its session running.
void Widget_Playback_DownloadRecord_Cut::customEvent(QEvent *event)
{
    if (int(event->type()) != DevEvent::DownloadByTime)
        return;
    auto *e = dynamic_cast<QDevDataEvent *>(event);
    if (!e || !e->m_user || !e->m_data)
        return;
    // Only a running session's events: late ones of stopped sessions carry no known token.
    CutDownloadSession *s = nullptr;
    for (CutDownloadSession &r : m_sessions)
        if (reinterpret_cast<void *>(r.token) == e->m_user && !r.ended)
            s = &r;
    if (!s)
        return;
    const QJsonObject o = DeviceJson::parse(QByteArray(e->m_data)).object();
    if (o.isEmpty())
        return;
    const QString status = o.value(QLatin1String("status")).toString();
    // The value is held within 0 to 100, and a missing "percent" reads as 0.
    if (status == QLatin1String("download percent")) {
        m_bars[s->window]->setValue(qBound(0, o.value(QLatin1String("percent")).toInt(), 100));
        return;
    }
    // "download ok" does not end the session; the status that closes it decides the outcome.
    if (status == QLatin1String("download ok") || PbDownload::isUnderWayStatus(status))
        return;
    // Ends all sessions, not just the one that reported it. Stop empties m_sessions, so s must not
    // be used after this call.
    if (status == QLatin1String("not enough bandwidth")) {
        PlaybackEnv::toastText(QStringLiteral("Bandwidth not enough, please reduce channels!"));
        Stop(4);
        return;
    }
    // Every other status ends this session: a span ends with its close (or the stream's end)
    // alone; any failure the device reports before that ends it unfinished.
    const bool ok = status == QLatin1String("file net end") || status == QLatin1String("download close");
    endSession(*s, ok);
    // While another session is still running the run goes on. With three sessions the first two
    // endings return here, and the third reaches Stop(3).
    for (const CutDownloadSession &r : m_sessions)
        if (!r.ended)
            return;
    Stop(3);
}

// Ends one session and settles its file: on success the partial file takes the final name,
// otherwise it is deleted. The ended flag keeps later events and stopSessions from handling the
// session a second time.
void Widget_Playback_DownloadRecord_Cut::endSession(CutDownloadSession &s, bool ok)
{
    if (s.device && devBase::isDevExist(s.device))
        s.device->stopDownload(s.handle);
    s.handle = nullptr;
    s.ended = true;
    const QString part = FileSearch::partFileName(s.file);
    if (ok) {
        // QFile::rename does not overwrite, so an existing file of that name has to go first.
        QFile::remove(s.file);
        s.placed = QFile::rename(part, s.file);
    }
    // Also reached when the rename fails, so a download reported as whole still shows as failed if
    // its file could not be put in place.
    if (!s.placed) {
        QFile::remove(part);
        m_startedFiles[s.window].clear();
        m_bars[s.window]->setValue(0);
        m_bars[s.window]->setFormat(LoadStringFromID(171));
    }
}

// Sessions that ended earlier keep their placed files; those still running lose their partial
// ones.
void Widget_Playback_DownloadRecord_Cut::stopSessions()
{
    for (CutDownloadSession &s : m_sessions)
        if (!s.ended)
            endSession(s, false);
    m_sessions.clear();
}

// Kind 2 resets bars and reveal buttons, kind 3 closes a run whose sessions have all ended, and
// kind 4 breaks one off. Other values do nothing.
void Widget_Playback_DownloadRecord_Cut::Stop(int kind)
{
    if (kind < 2 || kind > 4)
        return;
    // Copied first because stopSessions empties the list, and the loop below still needs to know
    // which files were placed.
    const QVector<CutDownloadSession> ended = m_sessions;
    stopSessions();
    m_running = false;
    if (kind == 2) {
        for (QProgressBar *b : m_bars)
            b->setValue(0);
        SetBtnPathEnable(false);
        return;
    }
    setRunningControls(false);
    SetBtnPathEnable(true);
    if (kind == 3) {
        // The last percentage reported may lie below 100, so bars of placed files are filled here;
        // failed ones keep 0 and their text.
        for (const CutDownloadSession &s : ended)
            if (s.placed)
                m_bars[s.window]->setValue(100);
        for (QGroupBox *b : m_boxes)
            b->setEnabled(true);
    }
}

// Stop(2) returns before it touches the controls, so they are set back here.
void Widget_Playback_DownloadRecord_Cut::stopDownload()
{
    setRunningControls(false);
    for (QGroupBox *b : m_boxes)
        b->setEnabled(true);
    Stop(2);
}

// A cancelled dialog leaves selectedFiles empty, and the old folder stays.
void Widget_Playback_DownloadRecord_Cut::selectCustomDirectory()
{
    BvFileDialog chooser;
    chooser.fileMode = QFileDialog::Directory;
    chooser.directory = m_targetFolder;
    chooser.showDialog();
    if (!chooser.selectedFiles.isEmpty())
        setTargetFolder(chooser.selectedFiles.first());
}

// One slot serves all four buttons and finds the window through sender(). The file is looked up on
// disk again because it may have been moved or deleted since the download.
void Widget_Playback_DownloadRecord_Cut::openDownloadFilePath()
{
    for (int i = 0; i < 4; ++i) {
        if (sender() == m_open[i] && !m_startedFiles[i].isEmpty() && QFileInfo::exists(m_startedFiles[i]))
            FileReveal::revealInFolder(m_startedFiles[i]);
    }
}
