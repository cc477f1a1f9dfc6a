#include "sdkwrapper/HttpDigest.h"

#include "BvNet/HttpAPI/HttpAuth.h"

namespace HttpDigest {

QByteArray answer(const QByteArray &challenge, const QString &user, const QString &password,
                  const QByteArray &method, const QByteArray &uri)
{
    std::string out;
    // Not inside TLS: only a Digest value can come out.
    if (!bv::http_auth::generate_authorization(user.toStdString(), password.toStdString(), challenge.toStdString(),
                                               method.toStdString(), uri.toStdString(), false, false, out))
        return {};
    return QByteArray::fromStdString(out);
}

}  // namespace HttpDigest
