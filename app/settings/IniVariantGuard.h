#pragma once
// QSettings decodes "@Variant(...)" and "@DateTime(...)" values of an INI file with QDataStream,
// which trusts the counts it reads: a damaged value can ask for gigabytes and end the process
// with std::bad_alloc before any of our code sees it. These functions find such values in the
// raw file text, reading it the way QSettings does, so that they never reach QSettings; the
// settings item then reads its default.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QTemporaryFile;

namespace IniVariantGuard {

// True when QDataStream can decode the value bytes (what follows "@Variant(" or "@DateTime(")
// without a count larger than the bytes behind it, nesting deeper than a few levels or a type
// that values of ours never have.
bool isSafeVariantPayload(const QByteArray &payload, bool dateTimeForm = false);

// The INI text without the entries QSettings could not decode safely; the removed keys (as
// "section/key") go to *dropped.
QByteArray withoutUnsafeValues(const QByteArray &iniText, QStringList *dropped = nullptr);

// Rewrites the file without its unsafe entries (atomically, keeping its mode) and warns with
// each key; a missing or safe file is left alone. False when the file cannot be read or
// rewritten; it must not be opened with QSettings then.
bool repairFile(const QString &path);

// What QSettings may open to read `path`: the file itself once it is safe (repaired when
// needed), or, when it could not be repaired, a cleaned copy written to `copy`, which must
// outlive the QSettings. Empty when neither is possible (an unreadable file).
QString openablePath(const QString &path, QTemporaryFile &copy);

}  // namespace IniVariantGuard
