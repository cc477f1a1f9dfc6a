#pragma once
// The channel table of the device management's group page: the channels of the group or device
// chosen in its tree, one check box per row and a tri-state header check box, shown through
// the table kit's sort proxy. The model does not own the channels (the tree model does); the
// tree model takes every channel it deletes out of it.
#include "widgets/tables/CheckTableModel.h"

#include <QList>
#include <QPair>
#include <QStringList>

class DeviceIteminfo;
class TableViewSortProxy;
class QAbstractItemModel;
class bvChannelData;
class bvItemData;

class bvDevTableModel : public CheckTableModel
{
    Q_OBJECT
public:
    enum Role { OnlineRole = 257, RecordRole = 258 };

    // The singleton, made on first use; null once the process has ended it.
    static bvDevTableModel *getDevTableModel();

    // Makes the sort proxy over this model (once) and answers it.
    QAbstractItemModel *getTableModel();
    static bvDevTableModel *getProxySourceModel(const QAbstractItemModel *proxy);
    QModelIndex mapToSourceIndex(const QModelIndex &proxyIndex) const;
    QModelIndex mapFromSourceIndex(const QModelIndex &sourceIndex) const;
    static QModelIndex getSourceIndex(const QModelIndex &proxyIndex);
    bvItemData *objectPointFromIndex(const QModelIndex &proxyIndex) const;
    bvChannelData *getChnByRow(int row) const override { return m_channels.value(row, nullptr); }
    // What the table kit asks of the model behind its views.
    bvItemData *itemAtRow(int row) const override;
    bool channelHasDevice(bvChannelData *channel) const override;
    QWidget *createChannelEditor(bvChannelData *channel) override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Check state role only, on an index of the sort proxy.
    bool setData(const QModelIndex &proxyIndex, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    virtual bool checkDelItem(const QModelIndex &) { return true; }

    void checkStateChange(Qt::CheckState state) override;
    QList<bvItemData *> getCheckedItems() const { return m_checkedItems; }
    void clearCheckedItems() { m_checkedItems.clear(); }
    void removeCheckedItem(bvChannelData *channel);
    void insertChild(bvChannelData *channel);
    void updataChannelInfo(QList<bvChannelData *> channels) override;
    QList<bvChannelData *> channels() const { return m_channels; }
    void deleteChannelInfo(int row);
    void deleteChannelsInfo(QObject *target);
    QList<quint64> deletedChannelIds() const { return m_delChIds; }
    void delChnbydev(bvChannelData *channel);
    bool hasChInUse();
    QList<bvChannelData *> inUseChannels() const { return m_inUseChs; }
    bool hasChNeedSynchronous();
    QList<bvChannelData *> syncChannels() const { return m_syncChs; }
    QList<DeviceIteminfo *> syncDevices() const { return m_syncDevs; }
    void analyseDataChange();

private slots:
    // A channel deleted by any other road leaves the table too.
    void channelGone(QObject *channel);

private:
    void watch(bvChannelData *channel);
    // The checked rows whose device exists, in row order.
    QList<QPair<bvChannelData *, DeviceIteminfo *>> checkedWithDevice() const;
    explicit bvDevTableModel(QObject *parent = nullptr);
    static void destroyAtExit();

    TableViewSortProxy *m_pProxy = nullptr;
    QList<bvItemData *> m_checkedItems;
    QStringList m_headers;
    QList<bvChannelData *> m_channels;
    QList<quint64> m_delChIds;
    QList<bvChannelData *> m_inUseChs;
    QList<bvChannelData *> m_syncChs;
    QList<DeviceIteminfo *> m_syncDevs;
};
