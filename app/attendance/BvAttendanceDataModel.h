/*
 * Declares a table model that owns its row objects and hands them out as plain pointers, together
 * with the signal and slot that keep a header check box in step with the rows.
 */
#pragma once
// The raw attendance records of a device: one row per face match of a known person, with the
// match's times (UTC wall clock) and channel. Column 0 is a check box.
#include <QAbstractTableModel>
#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QStringList>

class BvAttendanceRecordObj : public QObject
{
    Q_OBJECT
public:
    QString name;
    QDateTime startTime;
    QDateTime endTime;
    // A Qt::CheckState number, returned as it is for the check role; 0 is unticked.
    int checkState = 0;
    // No column shows the channel; callers reach it through rows().
    int channel = 0;
};

class BvAttendanceDataModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit BvAttendanceDataModel(QObject *parent = nullptr);
    ~BvAttendanceDataModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    void ClearCurRecord();
    void SetAttendanceRecord(const QList<QJsonObject> &matches, const QMap<int, QString> &names);
    void analyseDataChange();

    const QList<BvAttendanceRecordObj *> &rows() const { return m_rows; }
    // The model keeps ownership, so these pointers must not be used after ClearCurRecord or the
    // model's destruction.
    const QList<BvAttendanceRecordObj *> &checkedRows() const { return m_checked; }

public slots:
    void oncheckstatechange(int state);

signals:
    void checkstatetoheadview(int state);

private:
    void setRowCheck(int row, int state);

    QStringList m_headers;
    QList<BvAttendanceRecordObj *> m_rows;
    QList<BvAttendanceRecordObj *> m_checked;
};
