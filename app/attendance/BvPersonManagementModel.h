#pragma once
// The persons of one attendance device's face library: built from the device's face records,
// saved as the difference against the stored persons of that device, shown with their
// corrections. One per process (AttendanceServices::personModel). GUI thread.
#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QQueue>
#include <QStringList>

class BvPersonData;
class DeviceIteminfo;
struct FillCheckInfo;

class BvPersonManagementModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit BvPersonManagementModel(QObject *parent = nullptr);
    ~BvPersonManagementModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void AddPersonInfo(const QList<QJsonObject> &faces, quint64 deviceId);
    void getfillcheck();
    BvPersonData *getRowPersonInfo(int row) const { return row >= 0 && row < m_persons.size() ? m_persons.at(row) : nullptr; }
    BvPersonData *getPersonInfo(int faceId) const { return m_index.value(faceId, nullptr); }
    QJsonObject getFaceInfo(int faceId) const { return m_faces.value(faceId); }
    // Takes an edited person's fields into the face record held for it (none: nothing).
    void updateFaceInfo(int faceId, const QJsonObject &edited);
    QList<BvPersonData *> getCheckPersonInfo() const;
    QMap<int, BvPersonData *> getPersonMap(const QString &name) const;
    void setCurRowChange(BvPersonData *);
    void ClearAllFaceInfo();
    void getAllPersonInfo();
    void analyseDataChange();
    // The face group names of the shown device, by group id: the group column names a person's
    // group, or gives its id when the device lists no such group.
    void setGroupNames(const QMap<qint64, QString> &names);
    QString groupText(const BvPersonData *person) const;

    DeviceIteminfo *curDevice = nullptr;  // set and read by the pages only

public slots:
    void oncheckstatechange(int state);

signals:
    void checkstatetoheadview(int state);
    void SaveFaceInfoFinished();

protected:
    void customEvent(QEvent *event) override;

private:
    enum Load { DeviceLoad, AllLoad };
    void clearPersons();
    void clearStored();
    void merge();

    QStringList m_headers;
    QList<BvPersonData *> m_persons;
    QMap<int, BvPersonData *> m_index;
    QMap<int, BvPersonData *> m_stored;
    QMap<int, QJsonObject> m_faces;
    QList<FillCheckInfo *> m_fillChecks;  // the loaded corrections, owned
    // The loads asked for and not yet answered, oldest first: only the answer of the latest
    // device load is merged, so that a load overtaken by a newer one never deletes rows.
    QQueue<Load> m_loads;
    QList<BvPersonData *> m_allLoaded;
    QMap<qint64, QString> m_groupNames;
};

class BvPersonFillCheckModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit BvPersonFillCheckModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void getFillCheckInfo(const QList<FillCheckInfo *> &rows);
    QList<FillCheckInfo *> getCheckPersonInfo() const;
    void analyseDataChange();

public slots:
    void oncheckstatechange(int state);

signals:
    void checkstatetoheadview(int state);

private:
    QStringList m_headers;
    QList<FillCheckInfo *> m_rows;
};
