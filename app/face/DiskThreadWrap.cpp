#include "face/DiskThreadWrap.h"

#include "base/BvDelivery.h"
#include "base/DeviceJson.h"
#include "base/TsanHandOver.h"

#include <QCoreApplication>

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QThread>

namespace {

// One job for the worker thread. It travels as an event rather than as a queued functor call:
// the event is complete before the hand-over is marked, so ThreadSanitizer sees the order that
// Qt's (uninstrumented) queue gives.
class DiskJob : public QEvent
{
public:
    explicit DiskJob(std::function<void()> run) : QEvent(type()), m_run(std::move(run)) {}
    static QEvent::Type type()
    {
        static const int t = QEvent::registerEventType();
        return QEvent::Type(t);
    }
    void run() { m_run(); }

private:
    std::function<void()> m_run;
};

class DiskWorker : public QObject
{
protected:
    bool event(QEvent *e) override
    {
        // Before the event's first read (its type); for events of other kinds it orders nothing.
        BvHandOver::acquire(e);
        if (e->type() != DiskJob::type())
            return QObject::event(e);
        static_cast<DiskJob *>(e)->run();
        return true;
    }
};

}  // namespace

DiskThreadWrap::DiskThreadWrap(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<QList<QJsonObject>>("QList<QJsonObject>");
    // The worker reports through the delivery road, whose object must be made on this thread.
    BvDelivery::install();
    m_self = this;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("faceDisk"));
    m_worker = new DiskWorker;
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // Queued: the stop runs after the report that asked for it has been delivered.
    connect(this, &DiskThreadWrap::diskWorkFinished, this, &DiskThreadWrap::stopDiskWork, Qt::QueuedConnection);
    m_thread->start();
}

DiskThreadWrap::~DiskThreadWrap()
{
    // Stop before delete: the running job finishes, then the thread ends.
    stopDiskWork();
    delete m_thread;
}

bool DiskThreadWrap::accepting() const { return !m_stopping && m_worker && m_thread->isRunning(); }

bool DiskThreadWrap::isThreadWork() const { return m_thread && m_thread->isRunning(); }

void DiskThreadWrap::stopDiskWork()
{
    m_stopping = true;
    if (!m_thread || m_thread->isFinished() || !m_thread->isRunning())
        return;
    QElapsedTimer waited;
    waited.start();
    m_thread->quit();
    m_thread->wait();
    qDebug() << "face disk worker stopped, waited" << waited.elapsed() << "ms";
}

void DiskThreadWrap::saveData(const QJsonObject &entry, const QString &path)
{
    if (!accepting())
        return;
    post([this, entry, path]() {
        if (m_stopping)
            return;  // queued before the stop: not run
        QSaveFile file(path);
        bool ok = file.open(QIODevice::WriteOnly);
        if (ok) {
            const QByteArray text = QJsonDocument(entry).toJson(QJsonDocument::Indented);
            ok = file.write(text) == text.size() && file.commit();
        }
        if (!ok)
            qWarning() << "face alarm file not written:" << path << file.errorString();
        report([path, ok](DiskThreadWrap *d) { emit d->WriteFinishSig(path, ok); });
    });
}

void DiskThreadWrap::getData(const QStringList &paths)
{
    if (!accepting())
        return;
    post([this, paths]() {
        if (m_stopping)
            return;
        QList<QJsonObject> objects;
        for (const QString &path : paths) {
            QFile file(path);
            if (!file.exists())
                continue;
            if (!file.open(QIODevice::ReadOnly)) {
                qWarning() << "face alarm file not readable:" << path << file.errorString();
                continue;
            }
            const QByteArray text = file.readAll();
            file.close();
            file.remove();
            if (!text.isEmpty())
                objects << DeviceJson::parse(text).object();
        }
        if (!objects.isEmpty())
            report([objects](DiskThreadWrap *d) { emit d->ReadFinishSig(objects); });
    });
}

void DiskThreadWrap::delDisk(const QString &folder)
{
    if (!accepting())
        return;
    post([this, folder]() {
        if (!folder.isEmpty()) {
            QDir dir(folder);
            if (dir.exists()) {
                for (const QFileInfo &f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
                    QFile::remove(f.absoluteFilePath());
                // Only the folder itself: its parents are the user's, empty or not.
                QDir().rmdir(dir.absolutePath());
            }
        }
        report([](DiskThreadWrap *d) { emit d->diskWorkFinished(); });
    });
}

void DiskThreadWrap::post(std::function<void()> job)
{
    if (!m_worker)
        return;
    auto *e = new DiskJob(std::move(job));
    BvHandOver::release(e);
    QCoreApplication::postEvent(m_worker, e);
}

void DiskThreadWrap::report(std::function<void(DiskThreadWrap *)> what)
{
    // Worker thread: the signal goes out on this object's thread, in order with the other
    // reports, and not at all once the object is gone.
    BvDelivery::run([self = m_self, what = std::move(what)] {
        if (self)
            what(self.data());
    });
}
