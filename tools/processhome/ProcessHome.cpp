#include "ProcessHome.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

namespace bvtest {

ProcessHome::ProcessHome()
{
    static const char kMarker[] = "BV_TEST_PROCESS_HOME";
    if (qEnvironmentVariableIsSet(kMarker))
        return;
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/bvtest-home-XXXXXX"));
    if (!m_dir->isValid())
        qFatal("no temporary home for the process: %s", qPrintable(m_dir->errorString()));
    const QByteArray home = QFile::encodeName(m_dir->path());
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    qputenv("XDG_STATE_HOME", home + "/.local/state");
    // The runtime folder too: without one, the sound library makes a folder of its own under
    // /tmp for every process that opens sound (and leaves it), and Qt one for the user.
    const QByteArray runtime = home + "/.runtime";
    if (!QDir().mkdir(QFile::decodeName(runtime)) ||
        !QFile::setPermissions(QFile::decodeName(runtime), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                QFileDevice::ExeOwner))
        qFatal("no runtime folder for the process: %s", runtime.constData());
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv(kMarker, home);
}

// HOME is left pointing at the removed folder: what runs after (static destructors) must not
// reach the user's home either.
ProcessHome::~ProcessHome() = default;

QString ProcessHome::path() const { return m_dir ? m_dir->path() : QString(); }

}  // namespace bvtest
