/*
 * Creates a CipherDriver for the key SQLITECIPHER and returns null for other keys.
 */
#include "CipherPlugin.h"

#include "CipherDriver.h"

namespace bvcipher {

QSqlDriver *CipherPlugin::create(const QString &key)
{
    if (key == QLatin1String("SQLITECIPHER"))
        return new CipherDriver;
    return nullptr;
}

}  // namespace bvcipher
