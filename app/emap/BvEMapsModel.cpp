#include "emap/BvEMapsModel.h"

#include "emap/BvEmap.h"
#include "emap/BvEmapTables.h"
#include "emap/EmapPicture.h"
#include "model/bvChannelData.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"

#include <QTimer>

namespace {
BvEMapsModel *s_model = nullptr;

void markChannel(quint64 channelId, bool onMap)
{
    bvTreeModel *tree = bvTreeServices::treeModel();
    if (!tree)
        return;
    if (bvChannelData *c = tree->getChForID(channelId)) {
        c->m_bOnEmap = onMap;
        tree->updateChannelhotSpot(c);
    }
}
}  // namespace

BvEMapsModel::BvEMapsModel(QObject *parent) : QObject(parent)
{
    if (!s_model)
        s_model = this;
    watchTree();
}

void BvEMapsModel::watchTree()
{
    bvTreeModel *tree = bvTreeServices::treeModel();
    if (!tree || m_watched == tree)
        return;
    m_watched = tree;
    // Channels leave the tree around this signal; once they are gone, their hot spots leave
    // every map, in memory and in the table.
    connect(tree, &bvTreeModel::deleteItemForhotSpotDeleted, this,
            [this]() { QTimer::singleShot(0, this, &BvEMapsModel::dropRemovedChannels); });
}

void BvEMapsModel::dropRemovedChannels()
{
    bvTreeModel *tree = bvTreeServices::treeModel();
    if (!tree)
        return;
    QList<quint64> gone;
    for (auto it = m_pairs.cbegin(); it != m_pairs.cend(); ++it)
        if (!tree->getChForID(it.key()))
            gone.append(it.key());
    for (quint64 id : gone) {
        removeChannelInEmapPair(id, kAllMaps);
        BvEmapObjectTable().deleteHotSpotsOfChannel(id);
    }
}

BvEMapsModel::~BvEMapsModel()
{
    if (s_model == this)
        s_model = nullptr;
    qDeleteAll(m_maps);
    qDeleteAll(m_loadedMaps);
    qDeleteAll(m_loadedObjects);
}

BvEMapsModel *BvEMapsModel::instance()
{
    return s_model;
}

void BvEMapsModel::init(QObject *receiver)
{
    BvEmapTable().getEmaps(&m_loadedMaps, receiver);
    BvEmapObjectTable().getALlEmapObjects(&m_loadedObjects, receiver);
}

void BvEMapsModel::createList()
{
    qDeleteAll(m_maps);
    m_maps = m_loadedMaps;
    m_loadedMaps.clear();
}

void BvEMapsModel::initChMap()
{
    QList<quint64> placed;
    for (BvEmapObject *o : qAsConst(m_loadedObjects)) {
        if (o->Type != BvEmapObject::HotSpot)
            continue;
        addChannelInEmapPair(o->ChannelID, o->EmapID);
        placed.append(o->ChannelID);
    }
    qDeleteAll(m_loadedObjects);
    m_loadedObjects.clear();
    watchTree();
    if (bvTreeModel *tree = bvTreeServices::treeModel())
        tree->updateChannelInMap(placed);
}

bool BvEMapsModel::addEmap(BvEmap *map, int *failure)
{
    if (failure)
        *failure = 10002;
    if (!map)
        return false;
    // The row first: its ID names the picture's copy, never the name the user typed.
    const QString source = map->Path;
    if (!BvEmapTable().addEmapForPath(map))
        return false;
    QString target;
    if (!EmapPicture::store(source, map->ID, &target, failure)) {
        BvEmapTable().deleteEmap(map);
        map->ID = 0;
        return false;
    }
    map->Path = target;
    if (!BvEmapTable().modifyEmap(map)) {
        BvEmapTable().deleteEmap(map);
        EmapPicture::removeCopy(target);
        map->ID = 0;
        map->Path = source;
        return false;
    }
    map->setParent(nullptr);
    m_maps.append(map);
    return true;
}

bool BvEMapsModel::modifyEmap(BvEmap *map)
{
    if (!map)
        return false;
    for (BvEmap *m : qAsConst(m_maps)) {
        if (m->ID != map->ID)
            continue;
        if (BvEmapTable().modifyEmap(map)) {
            if (m != map)
                *m = *map;
            return true;
        }
    }
    return false;
}

bool BvEMapsModel::removeEMap(BvEmap *map)
{
    const int at = m_maps.indexOf(map);
    if (at < 0)
        return false;
    m_maps.removeAt(at);
    // Only the channels that sat on this map alone lose their mark.
    for (quint64 channel : removeChannelInEmapPairByEmap(map->ID))
        markChannel(channel, false);
    BvEmapTable().deleteEmap(map);
    EmapPicture::removeCopy(map->Path);
    if (curEmapID == map->ID)
        curEmapID = 0;
    return true;
}

bool BvEMapsModel::checkEmapNameDul(const QString &name) const
{
    for (const BvEmap *m : m_maps)
        if (m->Name == name)
            return true;
    return false;
}

BvEmap *BvEMapsModel::getEmapForID(quint64 id) const
{
    for (BvEmap *m : m_maps)
        if (m->ID == id)
            return m;
    return nullptr;
}

void BvEMapsModel::addChannelInEmapPair(quint64 channelId, quint64 emapId)
{
    m_pairs[channelId].append(emapId);
}

bool BvEMapsModel::removeChannelInEmapPair(quint64 channelId, quint64 emapId)
{
    if (emapId == kAllMaps) {
        m_pairs.remove(channelId);
        return false;
    }
    auto it = m_pairs.find(channelId);
    if (it == m_pairs.end())
        return true;
    it->removeOne(emapId);
    if (it->isEmpty()) {
        m_pairs.erase(it);
        return true;
    }
    return false;
}

QList<quint64> BvEMapsModel::removeChannelInEmapPairByEmap(quint64 emapId)
{
    QList<quint64> alone;
    for (auto it = m_pairs.begin(); it != m_pairs.end();) {
        it->removeAll(emapId);
        if (it->isEmpty()) {
            alone.append(it.key());
            it = m_pairs.erase(it);
        } else {
            ++it;
        }
    }
    return alone;
}

bool BvEMapsModel::isExistCurChannel(quint64 channelId) const
{
    return m_pairs.value(channelId).contains(curEmapID);
}
