#pragma once
// What the channel table views need of their source model: rows that stand for tree items
// with a table check state, the whole-table check, and the channel edit dialog. The device
// tree's channel table model implements it.
#include "widgets/tables/BvTableModel.h"

#include <QList>

class QAbstractItemModel;
class QWidget;
class bvChannelData;
class bvItemData;

class CheckTableModel : public BvTableModel
{
    Q_OBJECT
public:
    explicit CheckTableModel(QObject *parent = nullptr) : BvTableModel(parent) {}

    // The item of a row of this model; null when there is none.
    virtual bvItemData *itemAtRow(int row) const = 0;
    virtual bvChannelData *getChnByRow(int row) const = 0;
    virtual bool channelHasDevice(bvChannelData *channel) const = 0;
    // The content of the channel edit dialog (owned by the caller).
    virtual QWidget *createChannelEditor(bvChannelData *channel) = 0;
    virtual void updataChannelInfo(QList<bvChannelData *> channels) = 0;

    // The index in the model behind the index's own proxy; invalid for an index without model.
    static QModelIndex getSourceIndex(const QModelIndex &index);
    // The source model behind a proxy; null for null.
    static QAbstractItemModel *getProxySourceModel(const QAbstractItemModel *proxy);
    // The item behind an index of a view over this kind of model; null when there is none.
    static bvItemData *objectPointFromIndex(const QModelIndex &index);

public slots:
    virtual void checkStateChange(Qt::CheckState state) = 0;

signals:
    // 0 when no row is checked, 1 when some are, 2 when all are.
    void dataChangeToheader(Qt::CheckState state);
};
