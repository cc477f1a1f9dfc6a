#pragma once
// Where every program that logs in to devices remembers those that used SRP: the file
// "srp_devices.txt" in the client's data folder. The client and its command-line tools share
// it, so none of them sends a password to a downgrade impostor of a device another one knew.
#include <QString>

namespace SrpMemoryFile {

// The client's data folder as its settings lay it out for the executable "BrevantoVMS".
QString clientDataFolder();
QString pathIn(const QString &dataFolder);
// Makes the folder when missing and hands the file to the network library.
void useIn(const QString &dataFolder);

}  // namespace SrpMemoryFile
