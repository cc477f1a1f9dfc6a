#include "devicemanage/SealedRecoveryMemory.h"

#include <QFile>
#include <QSaveFile>

SealedRecoveryMemory &SealedRecoveryMemory::instance()
{
    static SealedRecoveryMemory memory(
        "# Found devices that offered sealed password recovery, by MAC. Delete a line when that device was replaced.\n");
    return memory;
}

SealedRecoveryMemory &SealedRecoveryMemory::https()
{
    static SealedRecoveryMemory memory(
        "# Found devices that answered password recovery over HTTPS, by MAC. Delete a line when that device was replaced.\n");
    return memory;
}

// A MAC text only (hex digits with ':' or '-'): anything else is no key and never a line.
QString SealedRecoveryMemory::key(const QString &mac)
{
    const QString k = mac.trimmed().toLower();
    if (k.size() > 64)
        return QString();
    for (const QChar c : k)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
              c == QLatin1Char(':') || c == QLatin1Char('-')))
            return QString();
    return k;
}

void SealedRecoveryMemory::setPath(const QString &path)
{
    m_path = path;
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return;
    for (int n = 0; !f.atEnd() && n < 100000; ++n) {
        const QString line = key(QString::fromLatin1(f.readLine(256)));
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            m_macs.insert(line);
    }
}

void SealedRecoveryMemory::remember(const QString &mac)
{
    const QString k = key(mac);
    if (k.isEmpty() || m_macs.contains(k))
        return;
    m_macs.insert(k);
    if (m_path.isEmpty())
        return;
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(m_heading);
    for (const QString &m : qAsConst(m_macs))
        f.write(m.toLatin1() + '\n');
    f.commit();
}

bool SealedRecoveryMemory::offeredBefore(const QString &mac) const
{
    const QString k = key(mac);
    return !k.isEmpty() && m_macs.contains(k);
}

void SealedRecoveryMemory::forgetAllInMemory() { m_macs.clear(); }
