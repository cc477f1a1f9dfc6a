#pragma once
// Backs a device's face database up into a local file, or imports a local file into a device:
// a select button, a progress bar and a pause/resume button. The file moves in chunks of at most
// 512 KiB (Base64 on the wire) with one request out at a time; the local file is streamed, its
// MD5 computed as the chunks pass, so the database is never held in memory. A backup ends as a
// success only when the digest of what arrived equals the device's; an import only when the
// device accepted its end. Every failure says so and stops the transfer; a paused or failed
// chunk is asked again from the same position by the resume button. The device is held by ID.
//
// A backup is written beside the chosen file and takes its place only once the digest matches,
// so a failed or abandoned one leaves an earlier backup there untouched. An import's digest is
// computed on a thread of its own before the start (a large file would stall the window for
// seconds), with its progress on the bar; the pause button cancels it meanwhile.
//
// The bar is 400 x 40 and its bar far too short for most failure sentences: a failure grows the
// dialog (and its frame) by a wrapped line or two below the bar that says it whole.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonObject>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class DeviceIteminfo;
class QLabel;
class QProgressBar;
class QSaveFile;
class QTimer;
class QToolButton;
class SSToolButton;

class BvFaceConfigBackupDataBaseDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    enum Mode { Backup = 1, Import = 2 };
    enum Stage { Idle, AskingInfo, BackingUp, Hashing, StartingImport, Importing, EndingImport, Done, Failed };
    static constexpr int kRequestIndex = 103;

    struct Seams
    {
        std::function<QString()> pickSavePath;     // "" when cancelled
        std::function<QStringList()> pickOpenFiles;
        std::function<void(int textId)> toast;
        // Sends one request of the device; false when nothing went out.
        std::function<bool(DeviceIteminfo *, const QJsonObject &)> send;
    };
    static Seams &seams();
    // Where the backup's save chooser opens: the folder of the last file chosen for a backup in
    // this run, else the user's documents folder (their home when there is none); never the
    // run folder.
    static QString startFolder();
    // A request without an answer for this long dropped the transfer (the request's own time-out).
    static int requestTimeoutMs();

    BvFaceConfigBackupDataBaseDialog(DeviceIteminfo *device, QWidget *parent = nullptr);
    ~BvFaceConfigBackupDataBaseDialog() override;

    void setOperateModel(int mode) { m_mode = mode; }
    int operateModel() const { return m_mode; }
    void SetBtnStatus(int running);

    Stage stage() const { return m_stage; }
    bool running() const { return m_running; }
    qint64 position() const { return m_pos; }
    qint64 databaseSize() const { return m_size; }
    QProgressBar *progress() const { return m_ProgressBar; }
    QToolButton *selectButton() const { return m_pBtnSelPath; }
    SSToolButton *pauseButton() const { return m_pBtnCancel; }
    // Below the bar, shown once a transfer failed: the whole reason, wrapped.
    QLabel *failureLabel() const { return m_pLabFailure; }

public slots:
    void OnBtnSelPathClick();
    void OnBtnCancelClick();
    void OnSearchFail();
    void OnDBOperatRespondProcess(QJsonObject reply);
    // The device logged in again (status 1): a backup paused by its loss may be resumed.
    void recvDevConnectStatus(int status, bool secondLogin, int loginType);

private:
    DeviceIteminfo *device() const;
    bool send(int opType, const char *msgId, QJsonObject data);
    void fail(int textId);
    void showFailure(const QString &why);
    void toast(int textId);
    void connectClient();
    void startBackup();
    void nextBackupChunk();
    void finishBackup();
    void startImport();
    // The import's digest is ready (empty: the file could not be read) or was cancelled.
    void hashed(const QByteArray &digest, bool cancelled);
    void stopHashing();
    void nextImportChunk();
    void showProgress(qint64 done);
    // The request out got no answer (time-out or a lost connection): the transfer ends.
    void dropped(int textId);

    QToolButton *m_pBtnSelPath = nullptr;
    QProgressBar *m_ProgressBar = nullptr;
    SSToolButton *m_pBtnCancel = nullptr;
    QLabel *m_pLabFailure = nullptr;
    quint64 m_devId = 0;
    int m_mode = Backup;
    Stage m_stage = Idle;
    bool m_running = false;
    bool m_awaiting = false;   // a request is out
    qint64 m_pos = 0;          // backup: bytes written; import: the device's next position
    qint64 m_size = 0;         // the database's size (backup) or the local file's (import)
    int m_asked = 0;           // bytes of the chunk out
    bool m_lastChunk = false;  // import: the chunk out reaches the end of the file
    QString m_deviceMd5;
    QString m_path;
    std::unique_ptr<QFile> m_file;          // import: the file read
    std::unique_ptr<QSaveFile> m_saveFile;  // backup: the file written, beside the target
    std::thread m_hashThread;
    std::atomic<bool> m_hashCancel{false};
    QString m_importMd5;
    QCryptographicHash m_hash{QCryptographicHash::Md5};
    QMetaObject::Connection m_replies;
    QMetaObject::Connection m_failures;
    QMetaObject::Connection m_status;
    bool m_waitLogin = false;  // backup paused by the device's loss: resumed after its login
    QTimer *m_requestGuard = nullptr;  // the request out: no answer in its time ends the transfer
};
