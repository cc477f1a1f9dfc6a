#pragma once
// The feed's disk thread: writes entry files and reads them back (deleting them), one request
// after the other. Results come back as signals, queued to the owner's thread. The destructor
// finishes the queued requests and joins the thread, so no result outlives its owner.
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>

class QThread;

class DiskThreadWrap : public QObject
{
    Q_OBJECT
public:
    explicit DiskThreadWrap(QObject *parent = nullptr);
    ~DiskThreadWrap() override;

    // Writes the entry as indented JSON text; WriteFinishSig(path, ok) follows.
    void saveData(const QJsonObject &entry, const QString &path);
    // Reads, parses and deletes each existing file; ReadFinishSig(objects) follows when at least
    // one file was read. A file that cannot be opened is kept; an unparsable one gives {}.
    void getData(const QStringList &paths);

signals:
    void WriteFinishSig(QString path, bool ok);
    void ReadFinishSig(QList<QJsonObject> objects);

private:
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr;
};
