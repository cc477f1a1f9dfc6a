#include "face/DiskThreadWrap.h"

#include <QDebug>
#include <QFile>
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
    m_thread->start();
}

DiskThreadWrap::~DiskThreadWrap()
{
    // Stop before delete: the queued requests finish (small files), then the thread ends.
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void DiskThreadWrap::saveData(const QJsonObject &entry, const QString &path)
{
    QMetaObject::invokeMethod(
        m_worker,
        [this, entry, path]() {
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
    QMetaObject::invokeMethod(
        m_worker,
        [this, paths]() {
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
                objects << (text.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(text).object());
            }
            if (!objects.isEmpty())
                emit ReadFinishSig(objects);
        },
        Qt::QueuedConnection);
}
