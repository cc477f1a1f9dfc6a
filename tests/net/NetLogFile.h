#pragma once
// The SDK's log turned on into a file of a scratch folder for one test: one switch of the
// "[BvNetLogConig]" section on, the lines read back once every switch is off and the log closed.
#include "BvNet/NetLog.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace bvtest {

class NetLogFile
{
public:
    // `switchLine` is one key of the section with its value, e.g. "gEnableNetErr=true".
    explicit NetLogFile(const QString &switchLine, const QString &fileName = QStringLiteral("net.log"))
        : m_log(m_dir.filePath(fileName))
    {
        const QString ini = m_dir.filePath(QStringLiteral("BvNet.ini"));
        QFile f(ini);
        m_ok = f.open(QIODevice::WriteOnly) &&
               f.write(("[BvNetLogConig]\nlog_path=" + m_log + "\n" + switchLine + "\n").toUtf8()) > 0;
        f.close();
        if (m_ok)
            bvnet::log::InitFromIni(ini.toStdString());
    }
    ~NetLogFile() { stop(); }
    NetLogFile(const NetLogFile &) = delete;
    NetLogFile &operator=(const NetLogFile &) = delete;

    bool ok() const { return m_ok; }
    QString path() const { return m_log; }
    // Every switch off again and the file closed: its lines can be read whole.
    void stop()
    {
        if (m_stopped)
            return;
        m_stopped = true;
        bvnet::log::InitFromIni(m_dir.filePath(QStringLiteral("none.ini")).toStdString());
        bvnet::log::Close();
    }
    QString text()
    {
        stop();
        QFile f(m_log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
    QString m_log;
    bool m_ok = false;
    bool m_stopped = false;
};

}  // namespace bvtest
