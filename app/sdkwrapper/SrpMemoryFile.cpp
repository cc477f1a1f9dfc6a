#include "sdkwrapper/SrpMemoryFile.h"

#include "BvNet/BvNet.h"

#include <QDir>
#include <QFile>

namespace SrpMemoryFile {

QString clientDataFolder() { return QDir::homePath() + QStringLiteral("/BrevantoVMS"); }

QString pathIn(const QString &dataFolder) { return dataFolder + QStringLiteral("/srp_devices.txt"); }

void useIn(const QString &dataFolder)
{
    QDir().mkpath(dataFolder);
    BvNetSetSrpMemoryFile(QFile::encodeName(pathIn(dataFolder)).constData());
    BvNetSetHttpsMemoryFile(QFile::encodeName(dataFolder + QStringLiteral("/https_devices.txt")).constData());
    BvNetSetCertPinFile(QFile::encodeName(dataFolder + QStringLiteral("/device_tls_pins.txt")).constData());
}

}  // namespace SrpMemoryFile
