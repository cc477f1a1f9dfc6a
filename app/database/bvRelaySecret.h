#pragma once
// The SMTP relay password of the e-mail tests, sealed (AES-256-GCM) with a key drawn from the
// "base" database key and kept in a file of its own (mode 0600) beside that key, never in the
// settings file. An operator who writes "smtp-relay/password" into the settings file by hand
// has it moved here at the next start.
#include <QByteArray>
#include <QString>

class QSettings;

namespace bvRelaySecret {

// dataFolder + "/config/smtp-relay".
QString path(const QString &dataFolder);

// The sealed form of a password under the database key text; empty when sealing fails.
QByteArray seal(const QString &keyText, const QString &password);
// False for a sealed text that is damaged or sealed under another key.
bool open(const QString &keyText, const QByteArray &sealed, QString *password);

// Writes the sealed password atomically with mode 0600; an empty password removes the file.
bool store(const QString &dataFolder, const QString &password, QString *error);
// The stored password, empty when there is none or it cannot be opened.
QString load(const QString &dataFolder);

// Moves a password found in the settings file into the sealed file and removes it from the
// settings; true when the settings file holds no password afterwards.
bool moveFromSettings(QSettings *settings, const QString &dataFolder);
// The same for a copy of the settings file (its twin): its password leaves it, and is sealed only
// when no usable sealed one exists.
bool moveFromCopy(QSettings *copy, const QString &dataFolder);

}  // namespace bvRelaySecret
