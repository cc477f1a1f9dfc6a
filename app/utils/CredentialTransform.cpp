#include "utils/CredentialTransform.h"

#include "utils/AES.h"
#include "utils/Base64.h"

#include <cstring>
#include <memory>
#include <mutex>

namespace {

// Our built-in credential key: the same in every installation so that export files
// travel between them.
const unsigned char kDefaultCredentialKey[CredentialTransform::KeySize] = {
    0x5b, 0x1e, 0xa4, 0x37, 0xc9, 0x02, 0x6d, 0xf8,
    0x91, 0x3c, 0x57, 0xe0, 0x2a, 0xb6, 0x4f, 0x83,
};

struct CredentialCipher
{
    std::mutex mutex;
    QByteArray key;
    std::shared_ptr<const AES> aes;

    CredentialCipher()
        : key(reinterpret_cast<const char *>(kDefaultCredentialKey), CredentialTransform::KeySize),
          aes(std::make_shared<const AES>(kDefaultCredentialKey))
    {
    }
};

CredentialCipher &credentialCipher()
{
    static CredentialCipher cipher;
    return cipher;
}

std::shared_ptr<const AES> currentCipher()
{
    CredentialCipher &c = credentialCipher();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.aes;
}

// The text as UTF-8, ended at its first zero byte.
QByteArray utf8UpToZero(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return bytes;
}

}  // namespace

bool CredentialTransform::setKey(const QByteArray &key)
{
    if (key.size() != KeySize)
        return false;
    auto aes = std::make_shared<const AES>(reinterpret_cast<const unsigned char *>(key.constData()));
    CredentialCipher &c = credentialCipher();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.key = key;
    c.aes = std::move(aes);
    return true;
}

bool CredentialTransform::setKeyHex(const QString &hex)
{
    const QString trimmed = hex.trimmed();
    if (trimmed.size() != KeySize * 2)
        return false;
    for (const QChar ch : trimmed) {
        if (!ch.isDigit() && !(ch.toLower() >= QLatin1Char('a') && ch.toLower() <= QLatin1Char('f')))
            return false;
    }
    return setKey(QByteArray::fromHex(trimmed.toLatin1()));
}

QByteArray CredentialTransform::key()
{
    CredentialCipher &c = credentialCipher();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.key;
}

QByteArray CredentialTransform::defaultKey()
{
    return QByteArray(reinterpret_cast<const char *>(kDefaultCredentialKey), KeySize);
}

QString CredentialTransform::MEncrypt(const QString &text)
{
    const QByteArray bytes = utf8UpToZero(text);
    if (bytes.isEmpty() || bytes.size() > 32)
        return QString();

    unsigned char block[32] = {};
    std::memcpy(block, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    aes_endec(block, 32);

    unsigned char out[45] = {};
    base64_bits_to_64(out, block, 32);
    return QString::fromLatin1(reinterpret_cast<const char *>(out));
}

QString CredentialTransform::MDecrypt(const QString &text)
{
    const QByteArray bytes = utf8UpToZero(text);
    if (bytes.isEmpty() || bytes.size() > 64)
        return QString();

    // 64 characters decode to at most 48 bytes; one zero byte more always ends the text.
    unsigned char buffer[65] = {};
    base64_64_to_bits(buffer, reinterpret_cast<const unsigned char *>(bytes.constData()));
    aes_dec(buffer, 32);
    return QString::fromUtf8(reinterpret_cast<const char *>(buffer),
                             static_cast<int>(std::strlen(reinterpret_cast<const char *>(buffer))));
}

unsigned char *aes_endec(unsigned char *buffer, int length)
{
    // The instance is read-only; holding it keeps it alive across a concurrent setKey.
    const std::shared_ptr<const AES> aes = currentCipher();
    aes->Cipher(static_cast<void *>(buffer), length);
    return buffer;
}

unsigned char *aes_dec(unsigned char *buffer, int length)
{
    if (length <= 0)
        return buffer;
    const std::shared_ptr<const AES> aes = currentCipher();
    aes->InvCipher(static_cast<void *>(buffer), length);
    return buffer;
}
