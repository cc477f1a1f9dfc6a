#pragma once
// Filter and sort proxy between the shared tree model and one page's tree view: the page kind
// and the typed text decide per node; a group stays visible while a node below it matches.
#include "model/bvTreeKinds.h"

#include <QRegExp>
#include <QSortFilterProxyModel>

#include <vector>

class bvItemData;

class bvTreeModelProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using rexType = bvTreeKind::RexType;

    explicit bvTreeModelProxy(bool passThrough, QObject *parent = nullptr);

    void setRegExp(const QRegExp &expression) { m_rx = expression; }
    void setRexType(rexType kind) { m_kind = kind; }
    rexType getRexType() const { return m_kind; }
    // Walks the shared tree once and refilters.
    void update();
    bool updateCompare(bvItemData *node);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QRegExp m_rx;
    // The last update()'s answer per node: an open-addressing table of node addresses (of the
    // shared model only; compared, never followed). One allocation per update, not one per node.
    struct CacheSlot
    {
        const bvItemData *node = nullptr;
        bool accepted = false;
    };
    std::vector<CacheSlot> m_cache;
    size_t m_cacheUsed = 0;
    void cachePut(const bvItemData *node, bool accepted);
    const CacheSlot *cacheFind(const bvItemData *node) const;
    bool m_passThrough = true;
    rexType m_kind = bvTreeKind::REXTYPE_DEVGROUP;
};
