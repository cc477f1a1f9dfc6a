#pragma once
// The reversible credential transform: a text of 1..32 UTF-8 bytes becomes a
// 44-character ASCII text (Base64 of two AES-128 blocks under the credential key) and
// back. It is a stored and exported format: local user passwords, the device table's
// user and password columns and device export files all share these exact bytes.
//
// The credential key is configuration. Start-up reads the setting "gen/credentialKey"
// (32 hex digits; absent means the built-in default) and calls
// CredentialTransform::setKeyHex() before the first transform. Every installation that
// is to read another's databases or export files must use the same key. The key is never
// logged or shown.
#include <QByteArray>
#include <QString>

class CredentialTransform
{
public:
    static constexpr int KeySize = 16;
    // The settings key under which start-up keeps the credential key.
    static constexpr const char *SettingsKey = "gen/credentialKey";

    // Sets the process-wide credential key; refused (false, key unchanged) unless it is
    // exactly 16 bytes. Meant for start-up, before the first transform; later calls are
    // still safe for other threads, which use either the old or the new key whole.
    static bool setKey(const QByteArray &key);
    // The same from the settings' text form, 32 hex digits; false (unchanged) otherwise.
    static bool setKeyHex(const QString &hex);
    static QByteArray key();
    static QByteArray defaultKey();

    // The 44-character transformed text, or a null text for an empty text or one of
    // more than 32 UTF-8 bytes.
    static QString MEncrypt(const QString &text);
    // The restored text, or a null text for an empty input or one of more than 64 bytes.
    static QString MDecrypt(const QString &text);
};

// In-place AES-128 over the process-wide cipher instance, block after block at offsets
// 0, 16, 32 ... below length; the buffer must hold length rounded up to 16.
// aes_endec: a length of 0 means the zero-terminated text plus its terminator.
unsigned char *aes_endec(unsigned char *buffer, int length);
// aes_dec: a length of 0 or less does nothing.
unsigned char *aes_dec(unsigned char *buffer, int length);
