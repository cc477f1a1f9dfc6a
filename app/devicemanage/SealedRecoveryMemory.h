#pragma once
// The found devices (by MAC) whose login range once offered sealed password recovery
// ("password_enc"), and those that once answered recovery over HTTPS. Both travel where an
// on-path host could strip them (a plain reply, a refused TLS connection): a device remembered
// here that no longer offers it is refused instead of being sent the new password in the clear
// or over plain HTTP. One MAC a line in a file of the data folder; deleting the line forgets it.
#include <QSet>
#include <QString>

class SealedRecoveryMemory
{
public:
    static SealedRecoveryMemory &instance();  // offered sealing
    static SealedRecoveryMemory &https();     // answered over HTTPS
    // Loads the MACs kept at `path` and saves new ones there; empty: this process only.
    void setPath(const QString &path);
    void remember(const QString &mac);
    bool offeredBefore(const QString &mac) const;
    void forgetAllInMemory();  // tests

private:
    explicit SealedRecoveryMemory(const char *heading) : m_heading(heading) {}
    static QString key(const QString &mac);
    const char *m_heading;
    QSet<QString> m_macs;
    QString m_path;
};
