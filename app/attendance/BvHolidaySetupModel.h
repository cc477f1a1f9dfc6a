#pragma once
// The holiday table of the holiday page: one row per holiday of the shown year, a check flag
// per holiday name for deleting, and sorting by the days, type, date and yearly columns.
#include "attendance/AttendanceRecords.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QStringList>

class BvHolidaySetupModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int CheckRole = Qt::UserRole + 1;  // column 0: check flag; column 4: the first day

    explicit BvHolidaySetupModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setHolidayData(const QList<Holiday_data_> &list);
    void changeHeaderViewCheckBox();
    QStringList getDeleteHoliday() const;
    const QList<Holiday_data_> &holidays() const { return m_list; }

    // The sort state is shared by every holiday model of the process.
    static int sortColumn();
    static int sortFlag(int column);

public slots:
    void changeSubCheckBox(Qt::CheckState state);
    void sortByColumnRes(int column);

signals:
    void changeCheckBox(Qt::CheckState state);
    void deleteBtnEnableSig(bool enable);

private:
    QStringList m_headers;
    QList<Holiday_data_> m_list;
    QMap<QString, bool> m_checks;
};

bool compareBarData(const Holiday_data_ &a, const Holiday_data_ &b);
