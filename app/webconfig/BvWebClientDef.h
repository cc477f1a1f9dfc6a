#pragma once
// The client-type table: the edition names in a fixed order, an edition's position being the
// number the device pages choose their look and features by. An entry never moves.
#include <QString>
#include <QStringList>

class BvWebClientDef
{
public:
    static constexpr int kCount = 319;
    static constexpr int kNeutral = 23;

    // The one table, made on first use; null after the process-exit clean-up.
    static BvWebClientDef *instance();
    // The position of the exactly equal name (case-sensitive, untrimmed); 23 when none is.
    int getClientType(const QString &vendor) const;
    const QStringList &names() const { return m_names; }

private:
    BvWebClientDef();
    QStringList m_names;
};
