#pragma once
// The attendance statistics: one row per person, one column per searched date holding the day
// status (role Qt::UserRole + 1), and the person's late, leave-early and absent totals. The model
// owns one BvAttendanceObj per person with captures (or added as without any) and analyses every
// record after each page of snapped faces.
#include "attendance/BvAttendanceObj.h"

#include <QAbstractTableModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QStringList>

class BvAttendanceTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kStatusRole = Qt::UserRole + 1;
    static constexpr int kMaxDates = 31;

    struct PersonInfos
    {
        QString name;
        QString groupName;
        qint64 groupId = 0;
    };

    explicit BvAttendanceTableModel(QObject *parent = nullptr);
    ~BvAttendanceTableModel() override;

    void setHorizontalHeaderList();
    // At most 31 dates are taken: the columns after them are the totals.
    void updateHeaderData(QList<QDate> dates);
    void setInitTime(QTime onDuty, QTime offDuty, QList<int> restDays);
    void setPersonInfo(const QList<QJsonObject> &persons, const QMap<long long, QJsonObject> &groups);
    bool isHave(long long id) const { return rowOrder.contains(id); }
    bool isWorkDay(const QDate &d) const { return !restWeekdays.contains(d.dayOfWeek()); }
    void setInfo(const QJsonArray &faces);
    void setFailInfo(const QList<long long> &ids);
    int itemCount() const { return records.size(); }
    BvAttendanceObj *getAttendanceForIndex(int row) const;
    BvAttendanceObj *getAttendanceForId(long long id) const { return records.value(id, nullptr); }
    long long getPersonIdForIndex(int row) const { return row >= 0 && row < rowOrder.size() ? rowOrder.at(row) : -1; }
    void clearAttendance();
    void getPersonInfo(QMap<long long, PersonInfos> &out) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int maxColumnCount = 38;
    QTime onDutyTime = QTime(8, 30);
    QTime offDutyTime = QTime(17, 30);
    QStringList headerTexts;
    QList<int> restWeekdays;
    QList<QDate> dates;
    QList<long long> rowOrder;
    QMap<long long, PersonInfos> personInfos;
    QMap<long long, BvAttendanceObj *> records;  // owned
};
