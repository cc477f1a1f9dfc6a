#pragma once
// The one catalogue of e-maps: every map record, and for every channel the maps that carry a hot
// spot of it (which marks the channel in the tree). Made by the service locator after the login
// and filled by the start-up load (answers 1049 and 1050); GUI thread only.
#include <QList>
#include <QMap>
#include <QObject>

class BvEmap;
class BvEmapObject;

class BvEMapsModel : public QObject
{
    Q_OBJECT
public:
    explicit BvEMapsModel(QObject *parent = nullptr);
    ~BvEMapsModel() override;

    // The model the locator made; null before it did (pages reach it here, not in the shell).
    static BvEMapsModel *instance();

    // Queues the loads of the maps (answer 1049) and then of the hot spots (answer 1050) to the
    // receiver. The answers always come, with success false when the base cannot be read, so
    // the start-up never waits on the e-map.
    void init(QObject *receiver);
    // On 1049: the loaded maps become the list.
    void createList();
    // On 1050: the loaded hot spots become the channel and map pairs and mark their channels.
    void initChMap();

    QList<BvEmap *> toList() const { return m_maps; }
    // Writes the new map's row and copies its picture (Path, a chosen file) into the E-Map
    // folder under the map's ID; the model takes the record on success. On failure nothing is
    // left behind and *failure holds the text id of the message.
    bool addEmap(BvEmap *map, int *failure = nullptr);
    // Writes the record and copies it into the model's record of that ID.
    bool modifyEmap(BvEmap *map);
    // Removes the map with its objects, its pairs and its picture copy; the channels left on no
    // map lose their mark. The record is handed back to the caller, who deletes it.
    bool removeEMap(BvEmap *map);
    bool checkEmapNameDul(const QString &name) const;
    BvEmap *getEmapForID(quint64 id) const;

    void addChannelInEmapPair(quint64 channelId, quint64 emapId);
    // True when the channel is now on no map. emapId ~0 takes the channel off every map (false).
    bool removeChannelInEmapPair(quint64 channelId, quint64 emapId);
    // Takes the map out of every entry; the channels whose only map it was.
    QList<quint64> removeChannelInEmapPairByEmap(quint64 emapId);
    bool isExistCurChannel(quint64 channelId) const;
    QList<quint64> mapsOfChannel(quint64 channelId) const { return m_pairs.value(channelId); }

    static constexpr quint64 kAllMaps = ~quint64(0);

    // The map whose configuration frame is shown.
    quint64 curEmapID = 0;

private:
    void watchTree();
    void dropRemovedChannels();

    QObject *m_watched = nullptr;
    QList<BvEmap *> m_maps;
    QMap<quint64, QList<quint64>> m_pairs;
    // Filled by the start-up reads (delivered on the GUI thread).
    QList<BvEmap *> m_loadedMaps;
    QList<BvEmapObject *> m_loadedObjects;
};
