/*
 * Declares the Qt plugin class through which the driver is created by its key.
 */
#pragma once
#include <QSqlDriverPlugin>

namespace bvcipher {

class CipherPlugin : public QSqlDriverPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QSqlDriverFactoryInterface" FILE "sqlitecipher.json")
public:
    QSqlDriver *create(const QString &key) override;
};

}  // namespace bvcipher
