#pragma once
// The channels that have a local-record strategy, read-only, for the strategy editor's table:
// number, device, channel, the strategy's stream and its name. GUI thread only; every change
// resets the whole model.
#include "localrecord/BvLocalRecordOperator.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QStringList>

class localrecordscheduleModelMng;

class LocalRecShowModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColNumber, ColDevice, ColChannel, ColStream, ColStrategy, ColCount };

    // The process's model, made on first use; null after the exit-time clean-up.
    static LocalRecShowModel *getRecShowModel();

    // Fills in every channel of the recording service with a stored strategy; rows there stay.
    void Initdata();
    // Rows are channels by ID: a channel already shown keeps its row and takes the new values.
    void insertNewRow(const LocalRecChannel &ch);
    void removeitem(quint64 channelId);
    // Where the stream and strategy columns are looked up (the service's manager by default).
    void setStrategies(localrecordscheduleModelMng *strategies) { m_strategies = strategies; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

public slots:
    void InsertRecChnInfo(const LocalRecChannel &ch);

private:
    LocalRecShowModel();
    localrecordscheduleModelMng *strategies() const;

    QStringList m_headers;
    QMap<quint64, LocalRecChannel> m_chnMap;  // ascending ID is the row order
    localrecordscheduleModelMng *m_strategies = nullptr;
};
