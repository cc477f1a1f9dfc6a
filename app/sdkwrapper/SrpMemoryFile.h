#pragma once
// Where every program that logs in to devices remembers what it learnt of them, in the client's
// data folder: the devices that used SRP ("srp_devices.txt"), the addresses that answered over
// TLS ("https_devices.txt") and the pinned certificates ("device_tls_pins.txt"). The client and
// its command-line tools share them, so none of them sends a password to a downgrade impostor
// of a device another one knew.
#include <QString>

namespace SrpMemoryFile {

// The client's data folder as its settings lay it out for the executable "BrevantoVMS".
QString clientDataFolder();
QString pathIn(const QString &dataFolder);
// Makes the folder when missing and hands the three files to the network library.
void useIn(const QString &dataFolder);

}  // namespace SrpMemoryFile
