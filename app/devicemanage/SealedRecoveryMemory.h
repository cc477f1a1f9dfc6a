#pragma once
// The found devices (by MAC) whose login range once offered sealed password recovery
// ("password_enc"). That offer travels in a reply an on-path host could rewrite: a device
// remembered here that no longer offers it is refused instead of being sent the new password
// in the clear. One MAC a line in a file of the data folder; deleting the line forgets it.
#include <QSet>
#include <QString>

class SealedRecoveryMemory
{
public:
    static SealedRecoveryMemory &instance();
    // Loads the MACs kept at `path` and saves new ones there; empty: this process only.
    void setPath(const QString &path);
    void remember(const QString &mac);
    bool offeredBefore(const QString &mac) const;
    void forgetAllInMemory();  // tests

private:
    static QString key(const QString &mac);
    QSet<QString> m_macs;
    QString m_path;
};
