#pragma once
// The port records of a switch's status page, filled from its port-status and port-information
// replies, and the table model that shows them in one of five column sets (peers, link, full
// statistics, short statistics, PoE).
#include <QAbstractTableModel>
#include <QJsonObject>
#include <QMap>
#include <QStringList>

struct _BvPortStatistics
{
    int port = 0;
    QString alias;
    QString peerType;
    QString ip;
    QString outputPower;
    quint64 sendBytes = 0;
    quint64 sendRate = 0;
    quint64 sendRatePeak = 0;
    quint64 sendMessages = 0;
    quint64 receiveMessages = 0;
    quint64 receiveBytes = 0;
    quint64 receiveRate = 0;
    quint64 receiveRatePeak = 0;
    bool poeSwitch = false;
    int portRate = 0;
    bool flowControl = false;
    QString portName;
    QString portCategory;
    QString linkState;

    void clearCounters();
};

using PortStatisticsMap = QMap<int, _BvPortStatistics>;

namespace SwitchStatus {

// The four-port model, whose statistics show message counts only.
constexpr quint64 kFourPortModel = 0x4276070000d30411ULL;
constexpr quint64 kEightPortModel = 0x4276070000d30811ULL;

enum Kind { Peers = 0, Link = 1, Statistics = 2, ShortStatistics = 3, Poe = 4 };

QString countText(quint64 value);
QString rateText(quint64 bytesPerSecond);
QString peerTypeText(quint64 modelCode);
// A JSON number or a text of decimal digits; anything else is 0.
quint64 readCounter(const QJsonValue &v);

// The records of a port-information reply ("data"."port") and of a port-status reply
// ("data"."port_info") merged into the map: known ports are updated in place.
void mergePortInfo(PortStatisticsMap &map, const QJsonObject &reply);
void mergePortStatus(PortStatisticsMap &map, const QJsonObject &reply);

}  // namespace SwitchStatus

class bvDevStatusModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    bvDevStatusModel(int kind, QObject *parent = nullptr);

    int kind() const { return m_kind; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void AddStatusInfo(PortStatisticsMap map);

private:
    QVariant cell(const _BvPortStatistics &p, int column) const;
    int m_kind;
    QStringList m_titles;
    PortStatisticsMap m_map;
};
