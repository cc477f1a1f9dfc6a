#pragma once
// The table of calculated attendance: one row per person and day, from the persons and date
// range given to SetFaceRecord and the face matches given to SetCalculatData, with the rules of
// the shared attendance store. Column 0 is a check box; the header check box follows the rows.
#include "attendance/AttendanceCalculation.h"

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QStringList>

class BvPersonData;
class bvAttendanceConfigTable;

class BvAttendanceCalculationObj : public QObject
{
    Q_OBJECT
public:
    BvAttendanceCalculationObj() = default;
    bool arrangeWork = true;
    int status = 0;
    QTime signIn = QTime(8, 30);
    QTime signOut = QTime(17, 30);
    QString leaveText;
    bool leave = false;
    int overtimeLevel = 0;
    QString name;
    QDate day;
    int faceId = 0;
    int checkState = 0;
};

class BvAttendanceCalculationModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // rules: the store to calculate with; null takes the shared one.
    explicit BvAttendanceCalculationModel(QObject *parent = nullptr, bvAttendanceConfigTable *rules = nullptr);
    ~BvAttendanceCalculationModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    void ClearAllRecord();
    void SetFaceRecord(const QList<int> &faceIds, const QDate &first, const QDate &last);
    void SetCalculatData(const QList<QJsonObject> &matches, const QMap<int, QString> &names,
                         const QMap<int, BvPersonData *> &persons);
    void GetCalculatResult();
    void analyseDataChange();

    const QList<BvAttendanceCalculationObj *> &results() const { return m_results; }
    const QList<BvAttendanceCalculationObj *> &checkedRows() const { return m_checked; }

public slots:
    void oncheckstatechange(int state);
    void ShowDetailinfo(int row);

signals:
    void checkstatetoheadview(int state);

private:
    const bvAttendanceConfigTable *rules() const;
    void setRowCheck(int row, int state);

    bvAttendanceConfigTable *m_rules = nullptr;
    QStringList m_headers;
    QList<BvAttendanceCalculationObj *> m_results;
    QList<BvAttendanceCalculationObj *> m_checked;
    attendance::PersonDays m_days;
    QMap<int, QString> m_names;
    QMap<int, BvPersonData *> m_persons;
};
