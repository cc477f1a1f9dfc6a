#pragma once
// The Digest answer of the device libraries for the Qt HTTP clients: on plain HTTP they
// answer a device's 401 themselves, reply by reply, instead of letting the network
// manager pick (and cache) a scheme that could send the password readable.
#include <QByteArray>
#include <QString>

namespace HttpDigest {

// The "Authorization" value for a 401's WWW-Authenticate text (several challenges joined
// by commas as Qt gives them), or empty when it offers no usable Digest challenge.
QByteArray answer(const QByteArray &challenge, const QString &user, const QString &password,
                  const QByteArray &method, const QByteArray &uri);

}  // namespace HttpDigest
