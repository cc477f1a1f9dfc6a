/*
 * Makes jobs that run elsewhere look like plain calls to the GUI code. An entry point returns at
 * once if a job is running; otherwise it starts its own and stays in the nested loop of
 * startWaitting(). The worker's answer comes back through a mailbox, a conversion's reports as
 * custom events, and both ends lead to finishStep(), which closes the dialog, joins the thread and
 * quits the loop. A set m_loop marks the object as busy, and m_lastFound limits removals and
 * copies to paths a search has returned.
 */
#include "filemanage/FileManagementWork.h"
#include "base/DeviceJson.h"

#include "base/TsanHandOver.h"

#include "base/BvDelivery.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "filemanage/FileCopyWorker.h"
#include "filemanage/JobMailbox.h"
#include "model/bvChannelData.h"
#include "sdkwrapper/LocalFileConversion.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "widgets/dialogs/WaitingDialog.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QUuid>

namespace {
// Lies above QEvent::User (1000), so Qt delivers such events to customEvent().
constexpr int kConversionProgressEvent = 1035;
}

// The conversion's user value: the receiver by id and the conversion's serial number, which its
// reports carry, so a late report of an ended conversion matches nothing.
struct FileManagementWork::ConversionToken
{
    BvDelivery::ReceiverId receiver = 0;
    quint64 serial = 0;
};

FileManagementWork::FileManagementWork(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<BvFileSearch>("BvFileSearch");
    qRegisterMetaType<FileJobReport>("FileJobReport");
    // Created without a parent, because moveToThread() refuses an object that has one; the
    // destructor therefore has to delete it.
    m_worker = new FileCopyWorker(&m_cancel);
    // Requests and answers cross through the two mailboxes (values copied under a mutex), so the
    // hand-over between the threads is one ThreadSanitizer sees. The worker's mailbox is its child
    // before the move, so it moves with it and its jobs run on the worker's thread.
    m_toWorker = new JobMailbox(m_worker);
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("fileManagement"));
    m_worker->moveToThread(m_thread);
    // The worker thread's last touch of the worker (and its mailbox) comes before its finished
    // signal; the destructor deletes them after the join, which Qt orders with locks
    // ThreadSanitizer cannot see.
    connect(
        m_thread, &QThread::finished, m_thread, [t = m_thread] { BvHandOver::release(t); }, Qt::DirectConnection);
    m_fromWorker = new JobMailbox(this);
    // These signals are connected to their own sender: the lambda runs on the emitting thread and
    // posts a job holding copies of the arguments to the worker's mailbox.
    connect(this, &FileManagementWork::searchRequest, this,
            [this](BvFileSearch r) { m_toWorker->post([w = m_worker, r] { w->doSearchFile(r); }); });
    connect(this, &FileManagementWork::removeFile, this, [this](QStringList f, bool covers, QStringList held) {
        m_toWorker->post([w = m_worker, f, covers, held] { w->doRemove(f, covers, held); });
    });
    connect(this, &FileManagementWork::addCopyFile, this,
            [this](QString from, QString to) { m_toWorker->post([w = m_worker, from, to] { w->doCopy(from, to); }); });
    connect(this, &FileManagementWork::addCopyFileToDir, this, [this](QStringList f, QString folder) {
        m_toWorker->post([w = m_worker, f, folder] { w->doCopFileToDir(f, folder); });
    });
    // The worker's signals are taken on its own thread and their values posted back.
    JobMailbox *back = m_fromWorker;
    connect(
        m_worker, &FileCopyWorker::searchFinished, m_worker,
        [this, back](QStringList p) { back->post([this, p] { doSearchFinished(p); }); }, Qt::DirectConnection);
    connect(
        m_worker, &FileCopyWorker::removeWorkFinished, m_worker,
        [this, back](FileJobReport r) { back->post([this, r] { doRemoveFinished(r); }); }, Qt::DirectConnection);
    connect(
        m_worker, &FileCopyWorker::workFinished, m_worker,
        [this, back](FileJobReport r) { back->post([this, r] { doCopyFinished(r); }); }, Qt::DirectConnection);
    connect(
        m_worker, &FileCopyWorker::progress, m_worker,
        [this, back](int done, int total) { back->post([this, done, total] { showProgress(done, total); }); },
        Qt::DirectConnection);
    // Single shot, and started again by each readable report, so it fires only after a full
    // conversionSilenceMs without one.
    m_silence.setSingleShot(true);
    connect(&m_silence, &QTimer::timeout, this, [this] { stopConverVideo(false); });
    canConvert = [this](const QString &source) { return defaultCanConvert(source); };
}

FileManagementWork::~FileManagementWork()
{
    // Set before the join: quit() takes effect only when the running job returns to the thread's
    // event loop, and the flag lets a long list stop after its current file.
    m_cancel = true;
    if (m_thread->isRunning()) {
        m_thread->quit();
        m_thread->wait();
    }
    BvHandOver::acquire(m_thread);
    delete m_worker;
    if (m_conversion) {
        // Stopped before its temporary file is removed, and while the token its callback reads
        // still exists; m_token goes with the members, after this body.
        LocalFileConversion::stop(m_conversion);
        QFile::remove(m_conversionTemp);
        m_conversion = 0;
    }
    if (m_dialog)
        delete m_dialog.data();
    if (m_loop)
        m_loop->quit();
}

void FileManagementWork::startThread()
{
    // Cleared before the job is posted, or a Cancel of the previous job would end this one at its
    // first file. The thread is started anew for each job, since finishStep() joins it.
    m_cancel = false;
    if (!m_thread->isRunning())
        m_thread->start(QThread::InheritPriority);
}

void FileManagementWork::startWaitting()
{
    if (m_loop)
        return;
    auto *dialog = new WaitingDialog(nullptr, 0);
    m_dialog = dialog;
    const QRect g = dialog->geometry();
    // right() is left() + width - 1, so the + 1 restores the true size: a 300 x 100 dialog is
    // moved 150 left of and 50 above m_pos, which centres it there.
    dialog->move(m_pos - QPoint((g.right() - g.left() + 1) / 2, (g.bottom() - g.top() + 1) / 2));
    // Cancel: the dialog closes itself; the job ends after its current file (a conversion at once)
    // and the loop below keeps running until it has.
    connect(dialog, &WaitingDialog::canselProcessReq, this, [this] {
        // Set before the conversion is stopped, because stopConverVideo() reads it to choose
        // between the cancel notice and the failure message.
        m_cancel = true;
        if (m_conversion)
            stopConverVideo(false);
    });
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->Start();
    dialog->show();
    QEventLoop loop;
    // The loop lives in this stack frame, so the pointer is valid only while exec() runs and is
    // reset right after it.
    m_loop = &loop;
    loop.exec();
    m_loop = nullptr;
}

void FileManagementWork::finishStep()
{
    if (m_dialog) {
        m_dialog->dismiss();
        m_dialog.clear();
    }
    // Not running during a conversion, which never starts the worker thread. After a worker job
    // the wait is short, as the answer is the job's last act.
    if (m_thread->isRunning()) {
        m_thread->quit();
        m_thread->wait();
    }
    // quit() only marks the loop to end. The handler that called this finishes first, messages
    // included, and then startWaitting() returns to its caller.
    if (m_loop)
        m_loop->quit();
}

void FileManagementWork::showProgress(int done, int total)
{
    const QString text = QStringLiteral("%1 / %2").arg(done).arg(total);
    if (m_dialog)
        m_dialog->setText(text);
    emit progressShown(text);
}

void FileManagementWork::tell(const QString &text, bool failure)
{
    m_lastMessage = text;
    // What went wrong shows the failure toast, so it cannot pass for a plain notice.
    if (failure)
        Msg().setMsg(text, 0, false);
    else
        Msg() << text;
}

void FileManagementWork::popup(const QString &path, int titleKind)
{
    m_lastMessage = path;
    Msg().Popup(path, titleKind, true, false, 3000, true);
}

void FileManagementWork::searchFileWorker(const BvFileSearch &request)
{
    if (m_loop)
        return;
    // Slot 1 holds recordings and slot 0 everything else; known() picks the slot by the same rule.
    m_searchWidget = request.fileWidget == 1 ? 1 : 0;
    startThread();
    emit searchRequest(request);
    startWaitting();
}

void FileManagementWork::doSearchFinished(QStringList paths)
{
    // The set is replaced, not merged: a path that only an earlier search of this kind returned is
    // refused from now on.
    m_lastFound[m_searchWidget] = QSet<QString>(paths.cbegin(), paths.cend());
    finishStep();
    // m_loop is still set while the slots run, so a job requested directly from one of them
    // returns without starting.
    emit searchFinishedRequest(paths);
}

QStringList FileManagementWork::known(const QStringList &paths, bool videos, FileJobReport &report) const
{
    // Keeps the order of the paths. Of three paths with one unknown, two are returned and failed
    // grows by 1.
    QStringList out;
    for (const QString &p : paths) {
        if (m_lastFound[videos ? 1 : 0].contains(p))
            out << p;
        else if (report.failed++ == 0)
            report.firstFailed = p;
    }
    return out;
}

void FileManagementWork::removeFileWorker(const QStringList &files, bool withCovers)
{
    if (m_loop || files.isEmpty())
        return;
    FileJobReport refused;
    const QStringList list = known(files, withCovers, refused);
    // Kept until the answer comes, because the worker never sees the refused paths and cannot
    // report them.
    m_removeRefused = refused;
    const QStringList held = heldFiles ? heldFiles() : QStringList();
    startThread();
    // Sent even when every path was refused: the worker's loop then does nothing, and its report
    // brings the refusals to doRemoveFinished().
    emit removeFile(list, withCovers, held);
    startWaitting();
}

void FileManagementWork::doRemoveFinished(FileJobReport report)
{
    finishStep();
    // With five paths asked for, one refused here and one the worker could not delete, the user
    // reads 2. The worker's path is named first; the refused one only if the worker had none.
    report.failed += m_removeRefused.failed;
    if (report.firstFailed.isEmpty())
        report.firstFailed = m_removeRefused.firstFailed;
    m_removeRefused = FileJobReport();
    emit removeFileFinished();
    if (report.failed || report.spared || report.cancelled)
        reportFailures(report, true);
    else
        tell(LoadStringFromID(636));
}

void FileManagementWork::reportFailures(const FileJobReport &report, bool removal)
{
    QStringList lines;
    if (report.failed)
        lines << (removal ? tr("%1 file(s) could not be deleted: %2") : tr("%1 file(s) could not be copied: %2"))
                     .arg(report.failed)
                     .arg(report.firstFailed);
    if (report.spared)
        lines << tr("%1 file(s) in use were kept: %2").arg(report.spared).arg(report.firstSpared);
    if (report.cancelled)
        lines << tr("Cancelled after %1 file(s).").arg(report.done);
    // A cancel alone is a plain notice; failed or spared files make it a failure toast.
    tell(lines.join(QLatin1Char('\n')), report.failed || report.spared);
}

void FileManagementWork::copyFileWorker(const QStringList &list, bool convert, bool searchInDeleted)
{
    // The last entry is the target, so fewer than two leave nothing to copy.
    if (m_loop || list.size() < 2)
        return;
    m_convertFlag = convert;
    FileJobReport refused;
    const QStringList sources = known(list.mid(0, list.size() - 1), convert, refused);
    // Unlike a removal, which goes on with the known paths, one refused source ends the whole copy
    // before anything is written.
    if (refused.failed) {
        reportFailures(refused, false);
        return;
    }
    if (convert && list.size() == 2 && needConver(list.first(), list.last())) {
        if (searchInDeleted) {
            tell(LoadStringFromID(635), true);
            return;
        }
        // stopConverVideo() renames the finished file to this path, so it must be set before the
        // conversion starts.
        m_targetPath = list.last();
        if (!startConverVideo(list.first(), list.last())) {
            tell(LoadStringFromID(634), true);
            return;
        }
        startWaitting();
        return;
    }
    startThread();
    if (list.size() == 2) {
        m_targetPath = list.last();
            emit addCopyFile(list.first(), list.last());
    } else {
        const QDir folder(list.last());
        // The final popup can name one path only: for several sources it is the first one's place
        // in the folder.
        m_targetPath = folder.absoluteFilePath(QFileInfo(list.first()).fileName());
            emit addCopyFileToDir(sources, list.last());
    }
    startWaitting();
}

void FileManagementWork::doCopyFinished(FileJobReport report)
{
    finishStep();
    if (report.failed || report.cancelled)
        reportFailures(report, false);
    else
        popup(m_targetPath, m_convertFlag ? 2 : 1);
}

bool FileManagementWork::needConver(const QString &from, const QString &to)
{
    // Gives ".mp4" for "/a/x.mp4" but the whole path for "/a/x", so two different paths without a
    // dot count as differing.
    auto ext = [](const QString &p) {
        const int dot = p.lastIndexOf(QLatin1Char('.'));
        return dot >= 0 ? p.mid(dot) : p;
    };
    return ext(from) != ext(to);
}

quint64 FileManagementWork::getChannelIDByName(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return 0;
    bool ok = false;
    // "12_front.mp4" gives 12. A first part that is no decimal number, as in "cam_1.mp4", or that
    // overflows 64 bits, gives 0.
    const quint64 id = info.baseName().split(QLatin1Char('_')).first().toULongLong(&ok, 10);
    return ok ? id : 0;
}

bool FileManagementWork::defaultCanConvert(const QString &source) const
{
    if (!m_group)
        return false;
    // qobject_cast passes a null on and gives null for a child of another type, so both cases end
    // in a refusal.
    auto *channel = qobject_cast<bvChannelData *>(m_group->getChilByID(getChannelIDByName(source)));
    const DeviceIteminfo *device = channel ? channel->getDevice() : nullptr;
    return device && device->conn() && device->FactoryType == 0;
}

bool FileManagementWork::startConverVideo(const QString &source, const QString &target)
{
    // Reset ahead of the checks, so that a refused start leaves isConverting() false.
    m_conversion = 0;
    if (!canConvert || !canConvert(source) || QFileInfo::exists(target))
        return false;
    // Written under a temporary name with the target's extension (which picks the format), and
    // renamed when whole.
    const QFileInfo t(target);
    // For "/out/a.b.avi" this gives "/out/.a.b.", eight hex digits and ".part.avi". Being in the
    // target's folder, it can be renamed without a copy to another volume.
    m_conversionTemp = t.absolutePath() + QStringLiteral("/.") + t.completeBaseName() + QLatin1Char('.') +
                       QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".part.") + t.suffix();
    // Shared by all instances and raised before use, so the first serial is 1 and no two
    // conversions in the process get the same one.
    static quint64 serials = 0;
    m_token = std::make_unique<ConversionToken>();
    m_token->receiver = BvDelivery::idOf(this);
    m_token->serial = ++serials;
    // The callback is a plain function pointer and cannot capture, so the token travels as its
    // user value and must live until the conversion is stopped.
    m_conversion = LocalFileConversion::start(
        QFile::encodeName(source).constData(), QFile::encodeName(m_conversionTemp).constData(),
        [](const char *json, void *user) {
            auto *token = static_cast<ConversionToken *>(user);
            // The serial is packed into the event's pointer field as a number; customEvent()
            // compares it and never dereferences it.
            BvDelivery::post(token->receiver,
                             new QDevDataEvent(kConversionProgressEvent, json, reinterpret_cast<void *>(quintptr(token->serial))));
        },
        m_token.get());
    if (!m_conversion) {
        QFile::remove(m_conversionTemp);
        m_token.reset();
        return false;
    }
    // Done here because a conversion does not pass through startThread(), which clears the flag
    // for the worker's jobs.
    m_cancel = false;
    m_silence.start(conversionSilenceMs);
    return true;
}

void FileManagementWork::customEvent(QEvent *event)
{
    if (int(event->type()) != kConversionProgressEvent)
        return;
    auto *e = static_cast<QDevDataEvent *>(event);
    // A report of an ended conversion carries a token that is gone.
    if (!m_conversion || !m_token || quintptr(e->m_user) != quintptr(m_token->serial))
        return;
    // A length of zero or less is taken as not given, and the text is then bounded by
    // kMaxTextBytes.
    const QJsonObject o = DeviceJson::objectOf(e->m_data, e->m_len > 0 ? e->m_len : DeviceJson::kMaxTextBytes);
    if (o.isEmpty()) {
        stopConverVideo(false);
        return;
    }
    // A missing or non-numeric progress becomes -1 and ends the conversion as failed below; 0 to
    // 99 only update the dialog.
    const int percent = o.value(QStringLiteral("progress")).toInt(-1);
    m_silence.start(conversionSilenceMs);
    if (percent == 100) {
        stopConverVideo(true);
        return;
    }
    if (percent < 0) {
        stopConverVideo(false);  // the target could not be written: nothing is kept
        return;
    }
    const QString text = QStringLiteral("%1%").arg(percent);
    if (m_dialog)
        m_dialog->setText(text);
    emit progressShown(text);
}

void FileManagementWork::stopConverVideo(bool done)
{
    m_silence.stop();
    const bool cancelled = m_cancel.load();
    finishStep();
    if (!m_conversion)
        return;
    // Stopped before the token is freed, since the callback reads it, and before the temporary
    // file is renamed or removed.
    LocalFileConversion::stop(m_conversion);
    m_conversion = 0;
    m_token.reset();
    // The target is checked again because it may have appeared during the conversion. If it has,
    // or the rename fails, the temporary file is removed and the failure told.
    if (done && !QFileInfo::exists(m_targetPath) && QFile::rename(m_conversionTemp, m_targetPath)) {
        popup(m_targetPath, 2);
        return;
    }
    QFile::remove(m_conversionTemp);
    // A conversion that reached 100 but could not be renamed is told as a failure even if Cancel
    // was pressed.
    if (cancelled && !done)
        tell(tr("Cancelled."));
    else
        tell(LoadStringFromID(634), true);
}
