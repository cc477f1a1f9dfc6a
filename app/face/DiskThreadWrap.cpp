#include "face/DiskThreadWrap.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QThread>

DiskThreadWrap::DiskThreadWrap(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<QList<QJsonObject>>("QList<QJsonObject>");
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("faceDisk"));
    m_worker = new QObject;
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // Emitted on the worker thread, so the stop runs on this object's thread.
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
    QMetaObject::invokeMethod(
        m_worker,
        [this, entry, path]() {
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
            emit WriteFinishSig(path, ok);
        },
        Qt::QueuedConnection);
}

void DiskThreadWrap::getData(const QStringList &paths)
{
    if (!accepting())
        return;
    QMetaObject::invokeMethod(
        m_worker,
        [this, paths]() {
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
                    objects << QJsonDocument::fromJson(text).object();
            }
            if (!objects.isEmpty())
                emit ReadFinishSig(objects);
        },
        Qt::QueuedConnection);
}

void DiskThreadWrap::delDisk(const QString &folder)
{
    if (!accepting())
        return;
    QMetaObject::invokeMethod(
        m_worker,
        [this, folder]() {
            if (!folder.isEmpty()) {
                QDir dir(folder);
                if (dir.exists()) {
                    for (const QFileInfo &f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
                        QFile::remove(f.absoluteFilePath());
                    // Only the folder itself: its parents are the user's, empty or not.
                    QDir().rmdir(dir.absolutePath());
                }
            }
            emit diskWorkFinished();
        },
        Qt::QueuedConnection);
}
