#pragma once
// The strategy editor of page 10: up to ten weekly half-hour grids, each with its stream and
// file minutes, given to the checked channels.
#include "localrecord/BvLocalRecordOperator.h"

#include <QWidget>

#include <functional>

class BvLocalRecordService;
class BvScheduleGrid;
class QComboBox;
class QListWidget;
class QSpinBox;

// The channels the user may record (the tree's channels of the registered devices).
using LocalRecChannelSource = std::function<QList<LocalRecChannel>()>;

class BvLocalStrategyEditor : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxStrategies = 10;
    BvLocalStrategyEditor(BvLocalRecordService *service, LocalRecChannelSource channels, QWidget *parent = nullptr);

    void reload();
    BvScheduleGrid *grid() const { return m_grid; }
    QListWidget *strategyList() const { return m_list; }
    QListWidget *channelList() const { return m_channels; }

public slots:
    bool addStrategy();
    bool deleteStrategy();
    // Stores the shown strategy and gives it to the checked channels.
    bool saveStrategy();

signals:
    void strategiesChanged();

private:
    void showStrategy(int row);
    QList<BvLocalRecordStrategy> m_strategies;
    BvLocalRecordService *m_service;
    LocalRecChannelSource m_source;
    QListWidget *m_list = nullptr;
    BvScheduleGrid *m_grid = nullptr;
    QComboBox *m_layer = nullptr;
    QSpinBox *m_switchMinutes = nullptr;
    QComboBox *m_stream = nullptr;
    QListWidget *m_channels = nullptr;
    int m_current = -1;
};
