#include "faceui/BvFaceConfigBackupDataBaseDialog.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceObjectServices.h"
#include "face/FaceDatabaseChunks.h"
#include "face/FaceOperateObj.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/dialogs/BvFileDialog.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace FaceDatabaseChunks;

namespace {

const char kInfoId[] = "DataBase_Get_VMS";
const char kBackupId[] = "DataBase_Backup_VMS";
const char kStartId[] = "DataBase_StartUpload_VMS";
const char kDoingId[] = "DataBase_DoingImport_VMS";
const char kStopId[] = "DataBase_StopImport_VMS";
const char kPath[] = "/API/AI/MaintainDB/Config";
constexpr int kTextNoPath = 112;
constexpr int kTextOneFile = 1317;
constexpr int kTextNotConnected = 1310;
constexpr int kTextNoClient = 1296;
constexpr int kTextCreate = 1424;
constexpr int kTextFile = 1318;
constexpr int kTextDeviceError = 1319;
constexpr int kTextLoggedIn = 1320;
constexpr int kTextRefused = 1321;
constexpr int kTextDigest = 12508;
constexpr int kTextMisfit = 12509;
constexpr int kTextLost = 500;

// The folder of the last backup chosen in this run.
QString &lastFolder()
{
    static QString folder;
    return folder;
}

}  // namespace

BvFaceConfigBackupDataBaseDialog::Seams &BvFaceConfigBackupDataBaseDialog::seams()
{
    static Seams s;
    return s;
}

QString BvFaceConfigBackupDataBaseDialog::startFolder()
{
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir())
        return lastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

int BvFaceConfigBackupDataBaseDialog::requestTimeoutMs() { return FaceOperateObj::kRequestTimeoutSec * 1000; }

BvFaceConfigBackupDataBaseDialog::BvFaceConfigBackupDataBaseDialog(DeviceIteminfo *device, QWidget *parent)
    : Widget_DialogBase(parent), m_devId(device ? quint64(device->ID) : 0)
{
    setObjectName(QStringLiteral("BvFaceConfigBackupDataBaseDialog"));
    auto *column = new QVBoxLayout(this);
    auto *h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    column->addLayout(h);
    m_pBtnSelPath = new QToolButton(this);
    m_pBtnSelPath->setObjectName(QStringLiteral("compareOPBtn"));
    m_pBtnSelPath->setText(LoadStringFromID(1181));
    m_ProgressBar = new QProgressBar(this);
    m_ProgressBar->setObjectName(QStringLiteral("m_ProgressBar"));
    m_ProgressBar->setRange(0, 100);
    m_ProgressBar->setValue(0);
    m_pBtnCancel = new SSToolButton(this);
    m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    m_pBtnCancel->setMinimumSize(24, 24);
    h->addWidget(m_pBtnSelPath);
    h->addWidget(m_ProgressBar, 1);
    h->addWidget(m_pBtnCancel);
    m_pLabFailure = new QLabel(this);
    m_pLabFailure->setObjectName(QStringLiteral("m_pLabFailure"));
    m_pLabFailure->setWordWrap(true);
    m_pLabFailure->hide();
    column->addWidget(m_pLabFailure);
    setFixedSize(400, 40);
    connect(m_pBtnSelPath, &QToolButton::clicked, this, &BvFaceConfigBackupDataBaseDialog::OnBtnSelPathClick);
    connect(m_pBtnCancel, &QToolButton::clicked, this, &BvFaceConfigBackupDataBaseDialog::OnBtnCancelClick);
    m_pBtnSelPath->setEnabled(true);
    m_pBtnCancel->setEnabled(false);
    SetBtnStatus(0);
    m_requestGuard = new QTimer(this);
    m_requestGuard->setSingleShot(true);
    connect(m_requestGuard, &QTimer::timeout, this, [this] {
        if (m_awaiting)
            dropped(kTextLost);
    });
}

BvFaceConfigBackupDataBaseDialog::~BvFaceConfigBackupDataBaseDialog()
{
    stopHashing();
    disconnect(m_replies);
    disconnect(m_failures);
    disconnect(m_status);
}

DeviceIteminfo *BvFaceConfigBackupDataBaseDialog::device() const
{
    for (DeviceIteminfo *d : DeviceObjectServices::registry().allDevices())
        if (d && quint64(d->ID) == m_devId)
            return d;
    return nullptr;
}

void BvFaceConfigBackupDataBaseDialog::toast(int textId)
{
    if (seams().toast)
        seams().toast(textId);
    else
        Msg().setMsg(LoadStringFromID(textId), 0, false);
}

void BvFaceConfigBackupDataBaseDialog::SetBtnStatus(int running)
{
    m_pBtnCancel->setBorderImage(ResFun::GetPngResUrlByName(running ? QStringLiteral("playback/Pause")
                                                                    : QStringLiteral("playback/Play"),
                                                            true, QStringLiteral("svg")),
                                 3, 48, 6, 0);
}

bool BvFaceConfigBackupDataBaseDialog::send(int opType, const char *msgId, QJsonObject data)
{
    DeviceIteminfo *dev = device();
    if (!dev) {
        fail(kTextNotConnected);
        return false;
    }
    data.insert(QStringLiteral("MsgId"), QLatin1String(msgId));
    data.insert(QStringLiteral("OpType"), opType);
    const QJsonObject msg{{"msgType", "AI_maintainDB"}, {"data", data}};
    const bool sent = seams().send ? seams().send(dev, msg)
                                   : FaceOperateObj::sendRequest(dev, QLatin1String(kPath), msg, kRequestIndex);
    if (!sent) {
        // Nothing went out: pause, so the resume button asks again.
        toast(kTextNotConnected);
        m_running = false;
        SetBtnStatus(0);
        return false;
    }
    m_awaiting = true;
    // Each request has its own time: a device that went mid-transfer (or a channel that closed)
    // never answers, and the transfer must not wait for it for ever.
    m_requestGuard->start(requestTimeoutMs());
    return true;
}

void BvFaceConfigBackupDataBaseDialog::fail(int textId)
{
    toast(textId);
    m_stage = Failed;
    m_running = false;
    m_awaiting = false;
    m_requestGuard->stop();
    m_pBtnCancel->setEnabled(false);
    SetBtnStatus(0);
    // Nothing was kept, so the bar claims no bytes; what ended the transfer is said whole below
    // it (the toast goes after three seconds), so the dialog grows by its lines.
    const QString why = LoadStringFromID(textId);
    m_ProgressBar->setValue(0);
    m_ProgressBar->setFormat(QString());
    m_ProgressBar->setToolTip(why);
    showFailure(why);
    m_file.reset();
    // Not committed: the partial backup goes, and whatever the target held before stays.
    m_saveFile.reset();
}

void BvFaceConfigBackupDataBaseDialog::showFailure(const QString &why)
{
    const QMargins m = layout()->contentsMargins();
    m_pLabFailure->setText(why);
    m_pLabFailure->show();
    const int lines = m_pLabFailure->heightForWidth(width() - m.left() - m.right());
    // The frame's layout keeps it to its content's fixed size, so it grows with it.
    setFixedSize(width(), 40 + layout()->spacing() + qMax(lines, m_pLabFailure->sizeHint().height()));
}

void BvFaceConfigBackupDataBaseDialog::connectClient()
{
    DeviceIteminfo *dev = device();
    FaceOperateObj *client = dev ? FaceOperateObj::ofDevice(dev) : nullptr;
    disconnect(m_replies);
    disconnect(m_failures);
    disconnect(m_status);
    if (dev)
        m_status = connect(dev, &DeviceIteminfo::sendConnectStatus, this,
                           &BvFaceConfigBackupDataBaseDialog::recvDevConnectStatus);
    if (!client)
        return;
    m_replies = connect(client, &FaceOperateObj::DBOperatRespondProcess, this,
                        &BvFaceConfigBackupDataBaseDialog::OnDBOperatRespondProcess);
    m_failures = connect(client, &FaceOperateObj::Req_Failed, this, &BvFaceConfigBackupDataBaseDialog::OnSearchFail);
}

void BvFaceConfigBackupDataBaseDialog::OnBtnSelPathClick()
{
    if (m_stage != Idle)
        return;
    if (m_mode == Backup) {
        const QString path = seams().pickSavePath ? seams().pickSavePath()
                                                  : QFileDialog::getSaveFileName(nullptr, QString(), startFolder(), QStringLiteral("*.db"));
        if (path.isEmpty()) {
            toast(kTextNoPath);
            return;
        }
        m_path = path;
        lastFolder() = QFileInfo(path).absolutePath();
        startBackup();
        return;
    }
    QStringList files;
    if (seams().pickOpenFiles) {
        files = seams().pickOpenFiles();
    } else {
        BvFileDialog chooser;
        chooser.fileMode = QFileDialog::ExistingFiles;
        chooser.nameFilter = QStringLiteral("*.db");
        chooser.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        chooser.showDialog();
        files = chooser.selectedFiles;
    }
    if (files.size() != 1) {
        toast(kTextOneFile);
        return;
    }
    m_path = files.first();
    startImport();
}

void BvFaceConfigBackupDataBaseDialog::startBackup()
{
    DeviceIteminfo *dev = device();
    if (!dev || !dev->m_bLogined) {
        toast(kTextNotConnected);
        return;
    }
    if (!FaceOperateObj::ofDevice(dev) && !seams().send) {
        toast(kTextNoClient);
        return;
    }
    m_saveFile = std::make_unique<QSaveFile>(m_path);
    if (!m_saveFile->open(QIODevice::WriteOnly)) {
        m_saveFile.reset();
        toast(kTextCreate);
        return;
    }
    connectClient();
    m_hash.reset();
    m_pos = 0;
    m_ProgressBar->setValue(0);
    m_pBtnSelPath->setEnabled(false);
    m_pBtnCancel->setEnabled(true);
    m_running = true;
    SetBtnStatus(1);
    m_stage = AskingInfo;
    send(0, kInfoId, {});
}

void BvFaceConfigBackupDataBaseDialog::showProgress(qint64 done)
{
    if (m_size >= 1024)
        m_ProgressBar->setValue(int(qMin<qint64>(100, (done / 1024) * 100 / (m_size / 1024))));
}

void BvFaceConfigBackupDataBaseDialog::nextBackupChunk()
{
    if (m_pos >= m_size) {
        finishBackup();
        return;
    }
    if (!m_running || m_awaiting)
        return;
    // The size comes from what is still missing, so a retried chunk asks the same bytes again.
    m_asked = int(qMin<qint64>(kChunk, m_size - m_pos));
    showProgress(m_pos + m_asked);
    send(1, kBackupId, {{"Pos", m_pos}, {"Size", m_asked}});
}

void BvFaceConfigBackupDataBaseDialog::finishBackup()
{
    if (!m_saveFile)
        return;
    const QString digest = QString::fromLatin1(m_hash.result().toHex().toUpper());
    // Only a device digest that matches makes a backup: an empty or different one is a failure.
    if (m_deviceMd5.isEmpty() || digest != m_deviceMd5) {
        fail(kTextDigest);
        return;
    }
    const bool committed = m_saveFile->commit();
    m_saveFile.reset();
    if (!committed) {
        fail(kTextFile);
        return;
    }
    m_stage = Done;
    m_running = false;
    m_pBtnCancel->setEnabled(false);
    SetBtnStatus(0);
    m_ProgressBar->setValue(100);
    emit doneRequest(1, nullptr);
}

void BvFaceConfigBackupDataBaseDialog::startImport()
{
    DeviceIteminfo *dev = device();
    if (!dev || !dev->m_bLogined) {
        toast(kTextNotConnected);
        return;
    }
    if (!FaceOperateObj::ofDevice(dev) && !seams().send) {
        toast(kTextNoClient);
        return;
    }
    m_file = std::make_unique<QFile>(m_path);
    if (!m_file->open(QIODevice::ReadOnly) || m_file->size() > kMaxSize) {
        m_file.reset();
        toast(kTextFile);
        return;
    }
    m_size = m_file->size();
    m_ProgressBar->setValue(0);
    m_pBtnSelPath->setEnabled(false);
    m_pBtnCancel->setEnabled(true);
    m_running = true;
    SetBtnStatus(1);
    // The digest goes with the start, so the file is read once before the chunks, on a thread of
    // its own: the window stays responsive and the pause button cancels it.
    m_stage = Hashing;
    m_hashCancel = false;
    const QString path = m_path;
    const qint64 size = m_size;
    // The thread's answers are queued to the dialog, which joins the thread before it goes.
    m_hashThread = std::thread([this, path, size] {
        QFile f(path);
        QCryptographicHash h(QCryptographicHash::Md5);
        bool ok = f.open(QIODevice::ReadOnly);
        QByteArray buf(4 * 1024 * 1024, Qt::Uninitialized);
        qint64 done = 0;
        int shown = 0;
        while (ok && !m_hashCancel) {
            const qint64 n = f.read(buf.data(), buf.size());
            if (n < 0)
                ok = false;
            if (n <= 0)
                break;
            h.addData(buf.constData(), int(n));
            done += n;
            const int percent = size > 0 ? int(qMin<qint64>(100, done * 100 / size)) : 100;
            if (percent != shown) {
                shown = percent;
                QMetaObject::invokeMethod(this, [this, percent] {
                    if (m_stage == Hashing)
                        m_ProgressBar->setValue(percent);
                }, Qt::QueuedConnection);
            }
        }
        // A file that changed size meanwhile is not the one measured.
        ok = ok && done == size;
        const QByteArray digest = ok ? h.result().toHex().toUpper() : QByteArray();
        const bool cancelled = m_hashCancel;
        QMetaObject::invokeMethod(this, [this, digest, cancelled] { hashed(digest, cancelled); }, Qt::QueuedConnection);
    });
}

void BvFaceConfigBackupDataBaseDialog::stopHashing()
{
    m_hashCancel = true;
    if (m_hashThread.joinable())
        m_hashThread.join();
}

void BvFaceConfigBackupDataBaseDialog::hashed(const QByteArray &digest, bool cancelled)
{
    if (m_hashThread.joinable())
        m_hashThread.join();
    if (m_stage != Hashing)
        return;
    if (cancelled || digest.isEmpty()) {
        // Back to the start: nothing went to the device yet.
        m_file.reset();
        m_stage = Idle;
        m_running = false;
        m_ProgressBar->setValue(0);
        m_pBtnSelPath->setEnabled(true);
        m_pBtnCancel->setEnabled(false);
        SetBtnStatus(0);
        if (!cancelled)
            toast(kTextFile);
        return;
    }
    m_importMd5 = QString::fromLatin1(digest);
    connectClient();
    m_ProgressBar->setValue(0);
    m_stage = StartingImport;
    send(2, kStartId, {{"FileSize", m_size}, {"MD5", m_importMd5}});
}

void BvFaceConfigBackupDataBaseDialog::nextImportChunk()
{
    if (!m_running || m_awaiting || !m_file)
        return;
    if (m_stage == EndingImport) {
        send(4, kStopId, {});
        return;
    }
    if (!m_file->seek(m_pos)) {
        fail(kTextFile);
        return;
    }
    const QByteArray bytes = m_file->read(kChunk);
    if (bytes.size() < 0 || (bytes.isEmpty() && m_pos < m_size)) {
        fail(kTextFile);
        return;
    }
    m_asked = bytes.size();
    m_lastChunk = m_pos + bytes.size() >= m_size;
    send(3, kDoingId, {{"Pos", m_pos}, {"Size", m_asked}, {"Data", QString::fromLatin1(bytes.toBase64())}});
}

void BvFaceConfigBackupDataBaseDialog::OnBtnCancelClick()
{
    if (m_stage == Idle || m_stage == Done || m_stage == Failed)
        return;
    if (m_stage == Hashing) {
        m_hashCancel = true;  // the thread's answer puts the dialog back to the start
        m_pBtnCancel->setEnabled(false);
        return;
    }
    m_running = !m_running;
    SetBtnStatus(m_running ? 1 : 0);
    if (!m_running || m_awaiting)
        return;  // a reply still out carries the transfer on
    switch (m_stage) {
    case AskingInfo: send(0, kInfoId, {}); break;
    case BackingUp: nextBackupChunk(); break;
    case StartingImport:
        send(2, kStartId, {{"FileSize", m_size}, {"MD5", m_importMd5}});
        break;
    case Importing:
    case EndingImport: nextImportChunk(); break;
    default: break;
    }
}

void BvFaceConfigBackupDataBaseDialog::dropped(int textId)
{
    // Nothing more comes of this transfer: an earlier backup stays as it was.
    qInfo() << "face database transfer dropped, stage" << m_stage << "at" << m_pos << "of" << m_size;
    fail(textId);
}

void BvFaceConfigBackupDataBaseDialog::OnSearchFail()
{
    if (!m_awaiting)
        return;
    m_requestGuard->stop();
    // No answer at all (a time-out, or the connection failed): the device is gone mid-transfer.
    DeviceIteminfo *lost = device();
    FaceOperateObj *client = lost ? FaceOperateObj::ofDevice(lost) : nullptr;
    if (client && client->lastFailureUnanswered()) {
        dropped(kTextLost);
        return;
    }
    // The device answers a refused end of an import (a numeric result) through its client's
    // failure: the import did not take.
    if (m_stage == EndingImport) {
        fail(kTextRefused);
        return;
    }
    // The request was lost (the device failed or went, or refused a chunk): paused; resume asks
    // again from the same position.
    m_awaiting = false;
    m_running = false;
    SetBtnStatus(0);
    toast(kTextDeviceError);
    // A backup whose device is gone cannot go on until it is back: resume waits for its login.
    // A device still logged in (a refused chunk) may be asked again at once.
    DeviceIteminfo *dev = device();
    if (m_mode == Backup && (!dev || !dev->m_bLogined)) {
        m_waitLogin = true;
        m_pBtnCancel->setEnabled(false);
    }
}

void BvFaceConfigBackupDataBaseDialog::recvDevConnectStatus(int status, bool, int)
{
    if (status != 1 || m_mode != Backup || !m_waitLogin || m_stage == Done || m_stage == Failed)
        return;
    m_waitLogin = false;
    toast(kTextLoggedIn);
    m_pBtnCancel->setEnabled(true);
}

void BvFaceConfigBackupDataBaseDialog::OnDBOperatRespondProcess(QJsonObject reply)
{
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    const QString msgId = data.value(QStringLiteral("MsgId")).toString();
    if (!m_awaiting)
        return;  // nothing of ours is out
    // An answer of ours: the request's time stops (the next request starts its own).
    if (msgId == QLatin1String(kInfoId) || msgId == QLatin1String(kBackupId) || msgId == QLatin1String(kStartId)
        || msgId == QLatin1String(kDoingId) || msgId == QLatin1String(kStopId))
        m_requestGuard->stop();
    const auto is = [&msgId](const char *id) { return msgId == QLatin1String(id); };
    // An import answer: a refusal or a position outside the file ends the transfer, else the
    // device's position is where the file goes on.
    const auto takePosition = [&] {
        if (FaceDatabaseChunks::result(data.value(QStringLiteral("Result"))) != 0) {
            fail(kTextRefused);
            return false;
        }
        const qint64 pos = FaceDatabaseChunks::position(data.value(QStringLiteral("Pos")), m_size);
        if (pos < 0) {
            fail(kTextMisfit);
            return false;
        }
        m_pos = pos;
        return true;
    };
    if (m_stage == AskingInfo && is(kInfoId)) {
        m_awaiting = false;
        const Info info = readInfo(data);
        if (!info.ok) {
            fail(kTextMisfit);
            return;
        }
        m_deviceMd5 = info.md5;
        m_size = info.size;
        m_pos = 0;
        m_stage = BackingUp;
        nextBackupChunk();
    } else if (m_stage == BackingUp && is(kBackupId)) {
        m_awaiting = false;
        const Chunk c = readChunk(data, m_asked);
        if (!c.ok) {
            // A refusal or a chunk other than the one asked: nothing is written, the transfer
            // pauses and resume asks for the same bytes again.
            m_running = false;
            SetBtnStatus(0);
            toast(c.result != 0 ? kTextDeviceError : kTextMisfit);
            return;
        }
        if (m_saveFile->write(c.bytes) != c.bytes.size()) {
            fail(kTextFile);
            return;
        }
        m_hash.addData(c.bytes);
        m_pos += c.bytes.size();
        nextBackupChunk();
    } else if (m_stage == StartingImport && is(kStartId)) {
        m_awaiting = false;
        if (!takePosition())
            return;
        m_stage = Importing;
        nextImportChunk();
    } else if (m_stage == Importing && is(kDoingId)) {
        m_awaiting = false;
        if (!takePosition())
            return;
        showProgress(m_pos);
        if (m_lastChunk)
            m_stage = EndingImport;
        nextImportChunk();
    } else if (m_stage == EndingImport && is(kStopId)) {
        m_awaiting = false;
        if (FaceDatabaseChunks::result(data.value(QStringLiteral("Result"))) != 0) {
            fail(kTextRefused);
            return;
        }
        m_stage = Done;
        m_running = false;
        m_file.reset();
        m_pBtnCancel->setEnabled(false);
        SetBtnStatus(0);
        m_ProgressBar->setValue(100);
        // The imported library has its own groups.
        if (DeviceIteminfo *dev = device())
            if (FaceOperateObj *client = FaceOperateObj::ofDevice(dev))
                client->getGroupInfo(dev, QStringLiteral("FDGroup_getGroupConfig_VMS"), 98);
        emit doneRequest(1, nullptr);
    }
}
