#pragma once
// The file manager's long jobs, off the GUI thread: the search of the capture and record
// folders, removals and copies on the worker thread, conversions of a recording to another
// format in the play library. While a job runs, a modal waiting dialog shows its progress (files
// done of all, or the conversion's percent) and a Cancel, which ends a copy or removal after its
// current file and a conversion at once. Each call returns when its job has ended (a nested
// event loop; the GUI thread never waits on the worker). GUI thread only.
#include "filemanage/FileJobReport.h"
#include "localrecord/FileSearch.h"
#include "model/bvGroupData.h"
#include "widgets/dialogs/WaitingDialog.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class FileCopyWorker;
class JobMailbox;
class QEventLoop;
class QThread;

class FileManagementWork : public QObject
{
    Q_OBJECT
public:
    explicit FileManagementWork(QObject *parent = nullptr);
    ~FileManagementWork() override;

    void setSearchInType(bool deletedChannels) { m_searchIn = deletedChannels; }
    bool searchInType() const { return m_searchIn; }
    // The group whose direct children are the channels of files that may be converted.
    void setGroupData(bvGroupData *group) { m_group = group; }
    // The centre of the waiting dialog, in global coordinates.
    void setWaittingDlgPos(const QPoint &pos) { m_pos = pos; }

    void searchFileWorker(const BvFileSearch &request);
    // Removes files found by the last search of that kind (recordings with covers true, then
    // with their cover pictures); files held open are spared and named.
    void removeFileWorker(const QStringList &files, bool withCovers);
    // A copy list: sources then one target (a file after one source, else a folder). With convert
    // set and one source whose extension differs from its target's, the recording is converted;
    // searchInDeleted is the flag of the panel that asks (a file of a deleted channel has no
    // channel to convert for).
    void copyFileWorker(const QStringList &list, bool convert, bool searchInDeleted);
    void copyFileWorker(const QStringList &list, bool convert) { copyFileWorker(list, convert, m_searchIn); }

    // Whether two paths' extensions (from the last ".", dot included) differ, case-sensitively.
    static bool needConver(const QString &from, const QString &to);
    // The channel ID a local file's name begins with; 0 when it does not exist or read.
    static quint64 getChannelIDByName(const QString &path);

    // Files a writer or a player holds open now (GUI thread); they are never removed.
    std::function<QStringList()> heldFiles;
    // Whether a recording may be converted: by default its channel is a direct child of the
    // group set above and that channel's device of the family's protocol is logged in.
    std::function<bool(const QString &source)> canConvert;
    // A conversion that reports nothing for this long fails.
    int conversionSilenceMs = 30000;

    // What the user was told last (toast or popup text), for the page's tests.
    QString lastMessage() const { return m_lastMessage; }
    WaitingDialog *waitingDialog() const { return m_dialog; }
    bool isBusy() const { return m_loop != nullptr; }
    bool isConverting() const { return m_conversion != 0; }

signals:
    void searchFinishedRequest(QStringList paths);
    void removeFileFinished();
    // Progress as the dialog shows it (tests and the page may follow it).
    void progressShown(QString text);

    // To the worker, queued.
    void searchRequest(BvFileSearch request);
    void removeFile(QStringList files, bool withCovers, QStringList held);
    void addCopyFile(QString from, QString to);
    void addCopyFileToDir(QStringList files, QString folder);

protected:
    void customEvent(QEvent *event) override;

private slots:
    void doSearchFinished(QStringList paths);
    void doRemoveFinished(FileJobReport report);
    void doCopyFinished(FileJobReport report);
    void showProgress(int done, int total);

private:
    struct ConversionToken;

    void startThread();
    // Shows the waiting dialog and runs the nested loop until finishStep().
    void startWaitting();
    void finishStep();
    bool defaultCanConvert(const QString &source) const;
    bool startConverVideo(const QString &source, const QString &target);
    void stopConverVideo(bool done);
    void tell(const QString &text, bool failure = false);
    void popup(const QString &path, int titleKind);
    void reportFailures(const FileJobReport &report, bool removal);
    // Only paths of the last search of that kind go to the worker.
    QStringList known(const QStringList &paths, bool videos, FileJobReport &report) const;

    QThread *m_thread = nullptr;
    FileCopyWorker *m_worker = nullptr;
    JobMailbox *m_toWorker = nullptr;    // lives in the worker's thread (its child)
    JobMailbox *m_fromWorker = nullptr;  // lives in the GUI thread
    std::atomic_bool m_cancel{false};
    QPointer<WaitingDialog> m_dialog;
    QEventLoop *m_loop = nullptr;
    bool m_convertFlag = false;
    bool m_searchIn = false;
    QPoint m_pos;
    QString m_targetPath;
    QPointer<bvGroupData> m_group;
    int m_searchWidget = 0;
    QSet<QString> m_lastFound[2];
    FileJobReport m_removeRefused;
    // The running conversion: its handle, temporary target, token and silence timer.
    int m_conversion = 0;
    QString m_conversionTemp;
    std::unique_ptr<ConversionToken> m_token;
    QTimer m_silence;
    QString m_lastMessage;
};
