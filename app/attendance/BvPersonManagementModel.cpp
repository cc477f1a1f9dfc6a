/*
 * Turns a device's face records into persons, saves them as a difference against the database and
 * shows them with their corrections; a second model shows a list of corrections. AddPersonInfo
 * builds the persons and asks for the stored rows of that device; the answer comes back to
 * customEvent, which lets merge save the difference, attach the corrections and refresh the views.
 * getAllPersonInfo uses the same event but only shows what was read. Both requests share the
 * m_loads queue and enqueue one entry before they are posted.
 */
#include "attendance/BvPersonManagementModel.h"

#include "attendance/CheckRows.h"
#include "attendance/AttendanceDb.h"
#include "attendance/BvPersonData.h"
#include "attendance/BvPersonnelManagementTable.h"
#include "base/XmlLanguage.h"
#include "database/QDataBaseEvent.h"
#include "database/bvDbJobs.h"

#include <QDebug>
#include <QVariant>

#include <limits>

namespace {

int jsonInt(QJsonObject &o, const char *key)
{
    const QJsonValue v = o[QLatin1String(key)];
    if (!v.isDouble())
        return 0;
    // Accepts whole numbers within the int range only: 30 stays 30, while 3.5, 3000000000 and the
    // text "30" give 0. The range is tested first because converting an out-of-range double to
    // qint64 is undefined.
    const double d = v.toDouble();
    return d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max() && d == qint64(d) ? int(d) : 0;
}

QString jsonText(QJsonObject &o, const char *key)
{
    const QJsonValue v = o[QLatin1String(key)];
    return v.isString() ? v.toString() : QString();
}

QVariant aligned(int role)
{
    return role == Qt::TextAlignmentRole ? QVariant(int(Qt::AlignCenter)) : QVariant();
}

int headState(int checked, int rows)
{
    // The results equal Qt::Unchecked, Qt::PartiallyChecked and Qt::Checked. Zero is tested first
    // so that an empty table gives 0 and not 2.
    return checked == 0 ? 0 : (checked == rows ? 2 : 1);
}

}  // namespace

BvPersonManagementModel::BvPersonManagementModel(QObject *parent) : QAbstractTableModel(parent)
{
    m_headers << tr(" ");
    for (int id : {157, 761, 1752, 1035, 1036, 1041, 1040, 817})
        m_headers << LoadStringFromID(id);
}

BvPersonManagementModel::~BvPersonManagementModel()
{
    clearPersons();
    clearStored();
    // These persons have no parent until customEvent shows them, so QObject ownership would not
    // delete them.
    qDeleteAll(m_allLoaded);
}

int BvPersonManagementModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_persons.size();
}

int BvPersonManagementModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant BvPersonManagementModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return aligned(role);
    if (index.row() >= m_persons.size())
        return QVariant();
    const BvPersonData *p = m_persons.at(index.row());
    if (role == Qt::CheckStateRole)
        return index.column() == 0 ? QVariant(p->CheckState) : QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case 1: return index.row() + 1;
    case 2: return p->Name;
    case 3: return groupText(p);
    case 4: return LoadStringFromID(p->Sex == 0 ? 1017 : 1018);
    case 5: return p->Age;
    case 6: return p->IdCode;
    case 7: return p->Phone;
    default: return QVariant();
    }
}

bool BvPersonManagementModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role == Qt::CheckStateRole && value.isValid() && index.isValid() && index.row() < m_persons.size()) {
        m_persons.at(index.row())->CheckState = value.toInt();
        emit dataChanged(index, index, {Qt::CheckStateRole});
        analyseDataChange();
    }
    return true;
}

QVariant BvPersonManagementModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return attendance::headerText(m_headers, section, orientation, role);
}

Qt::ItemFlags BvPersonManagementModel::flags(const QModelIndex &index) const
{
    return attendance::checkRowFlags(index);
}

void BvPersonManagementModel::clearPersons()
{
    // m_index points to the same persons, and their FillChecks point to the entries of
    // m_fillChecks, so each object is deleted through one list only. Person and correction
    // pointers handed out earlier are dead after this call.
    qDeleteAll(m_persons);
    m_persons.clear();
    m_index.clear();
    m_faces.clear();
    qDeleteAll(m_fillChecks);
    m_fillChecks.clear();
}

void BvPersonManagementModel::clearStored()
{
    qDeleteAll(m_stored);
    m_stored.clear();
}

void BvPersonManagementModel::AddPersonInfo(const QList<QJsonObject> &faces, quint64 deviceId)
{
    clearPersons();
    // Each record is copied because reading a missing key through the non-const operator[] adds it
    // with a null value. The caller's records stay as they were; the copy kept in m_faces has the
    // added keys.
    for (QJsonObject face : faces) {
        auto *p = new BvPersonData(this);
        p->Age = jsonInt(face, "Age");
        p->Sex = jsonInt(face, "Sex");
        p->Phone = jsonText(face, "Phone");
        p->IdCode = jsonText(face, "IdCode");
        p->Feature = jsonText(face, "Feature");
        p->Name = jsonText(face, "Name");
        p->GrpId = jsonInt(face, "GrpId");
        p->FtVersion = jsonInt(face, "FtVersion");
        p->FaceId = jsonInt(face, "Id");
        p->Country = jsonText(face, "Country");
        p->Nation = jsonText(face, "Nation");
        p->Job = jsonText(face, "Job");
        p->Domicile = jsonText(face, "Domicile");
        p->NativePlace = jsonText(face, "NativePlace");
        p->Email = jsonText(face, "Email");
        p->Remark = jsonText(face, "Remark");
        p->DeviceID = int(deviceId);
        m_persons.append(p);
        // When two records carry the same Id both get a row in m_persons, but m_index and m_faces
        // keep the later one, and merge saves only what m_index holds.
        m_index.insert(p->FaceId, p);
        m_faces.insert(p->FaceId, face);
    }
    // m_stored is filled when the answer arrives, so it has to be a member and to start empty. The
    // entry goes into m_loads first so that customEvent can tell which request is being answered.
    clearStored();
    m_loads.enqueue(DeviceLoad);
    BvPersonnelManagementTable().getAllPerSonnelsByDevID(m_stored, this, deviceId);
}

void BvPersonManagementModel::customEvent(QEvent *event)
{
    auto *answer = dynamic_cast<QDataBaseEvent *>(event);
    if (!answer || answer->type() != QEvent::Type(BvPersonnelManagementTable::kEventType) || answer->m_operation != DB_OP_LOAD)
        return;
    if (m_loads.isEmpty())
        return;
    // Taken off before the result is looked at: a failed answer uses up its entry too, otherwise
    // later answers would be matched to the wrong request.
    const Load load = m_loads.dequeue();
    if (load == AllLoad) {
        // The persons of every device, shown as they are: nothing is saved from them.
        if (answer->m_ok) {
            beginResetModel();
            clearPersons();
            for (BvPersonData *p : m_allLoaded) {
                // The model becomes the parent, and m_persons the list that deletes them. They are
                // not put into m_index, so getPersonInfo and getfillcheck do not find them.
                p->setParent(this);
                m_persons.append(p);
            }
            // Emptied before the qDeleteAll below, which would otherwise delete the persons now
            // shown; after a failed load that call frees whatever the list holds.
            m_allLoaded.clear();
            endResetModel();
            analyseDataChange();
        }
        qDeleteAll(m_allLoaded);
        m_allLoaded.clear();
        return;
    }
    // Device loads A then B leave two entries. The answer to A still finds B's entry and is
    // dropped; the answer to B finds none and is merged.
    if (m_loads.contains(DeviceLoad)) {
        // Overtaken by a newer load of persons: its rows are not the ones shown.
        clearStored();
        return;
    }
    // After a failed read m_stored lacks the saved persons, and merge would take every person for
    // a new one.
    if (answer->m_ok)
        merge();
}

void BvPersonManagementModel::merge()
{
    // Compares by face id: with faces 1, 2, 3 on the device and 2, 3, 4 stored, 4 is deleted, 2
    // and 3 are updated and 1 is inserted. An empty face list makes every row in m_stored a
    // delete.
    QList<BvPersonData *> deletes, updates, inserts;
    for (auto it = m_stored.cbegin(); it != m_stored.cend(); ++it)
        if (!m_index.contains(it.key()))
            deletes.append(it.value());
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it) {
        if (BvPersonData *stored = m_stored.value(it.key(), nullptr)) {
            // The update finds its row by ID, which the face record does not supply; without this
            // copy it would be 0.
            it.value()->ID = stored->ID;
            updates.append(it.value());
        } else {
            inserts.append(it.value());
        }
    }
    const bool ok = BvPersonnelManagementTable().updataPerSonnelInfo(inserts, updates, deletes);
    if (ok) {
        for (BvPersonData *p : inserts + updates)
            if (p->ID == 0)
                qDebug() << "person without a row" << p->FaceId;
    } else {
        // Persons that could not be saved are not shown: the table becomes empty, getfillcheck
        // returns at once, and SaveFaceInfoFinished is still emitted.
        clearPersons();
    }
    getfillcheck();
    beginResetModel();
    endResetModel();
    analyseDataChange();
    emit SaveFaceInfoFinished();
}

void BvPersonManagementModel::getfillcheck()
{
    if (m_index.isEmpty())
        return;
    // One read for every person instead of one blocking job per person.
    QMap<int, QList<FillCheckInfo>> byPerson;
    attendancedb::read([&](QSqlQuery &q) {
        if (!bvDbJobs::execPrepared(q,
                                    QStringLiteral("SELECT ID, personID, StartTime, EndTime, MainType, SubType, Remark FROM "
                                                   "TAttendanceFillCheck ORDER BY ID"),
                                    {}))
            return false;
        while (q.next()) {
            FillCheckInfo f;
            f.ID = q.value(0).toInt();
            f.personID = q.value(1).toInt();
            f.StartTime = q.value(2).toString();
            f.EndTime = q.value(3).toString();
            f.MainType = q.value(4).toString();
            f.SubType = q.value(5).toString();
            f.Remark = q.value(6).toString();
            byPerson[f.personID].append(f);
        }
        return true;
    });
    // Matching is by row ID, so merge calls this after the save has given new persons theirs.
    // Corrections are appended: a second call for the same persons would list them twice.
    for (BvPersonData *p : m_index) {
        if (p->ID == 0)
            continue;
        for (const FillCheckInfo &f : byPerson.value(p->ID)) {
            auto *copy = new FillCheckInfo(f);
            m_fillChecks.append(copy);
            p->FillChecks.append(copy);
        }
    }
}

QList<BvPersonData *> BvPersonManagementModel::getCheckPersonInfo() const
{
    QList<BvPersonData *> out;
    for (BvPersonData *p : m_persons)
        if (p->CheckState == 2)
            out.append(p);
    return out;
}

QMap<int, BvPersonData *> BvPersonManagementModel::getPersonMap(const QString &name) const
{
    // No name means no filter; otherwise the whole name must match, case included.
    if (name.isEmpty())
        return m_index;
    QMap<int, BvPersonData *> out;
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it)
        if (it.value()->Name == name)
            out.insert(it.key(), it.value());
    return out;
}

void BvPersonManagementModel::updateFaceInfo(int faceId, const QJsonObject &edited)
{
    auto it = m_faces.find(faceId);
    if (it == m_faces.end())
        return;
    // The record is filed under its Id, so an edited Id is ignored. Only the face record changes
    // here, not the BvPersonData built from it.
    for (auto e = edited.constBegin(); e != edited.constEnd(); ++e)
        if (e.key() != QLatin1String("Id"))
            it->insert(e.key(), e.value());
}

void BvPersonManagementModel::setCurRowChange(BvPersonData *)
{
    // The person passed in is not used: the reset makes views read every row again, including
    // edits made directly to a person.
    beginResetModel();
    endResetModel();
}

void BvPersonManagementModel::ClearAllFaceInfo()
{
    beginResetModel();
    clearPersons();
    endResetModel();
}

void BvPersonManagementModel::getAllPersonInfo()
{
    beginResetModel();
    clearPersons();
    endResetModel();
    qDeleteAll(m_allLoaded);
    m_allLoaded.clear();
    m_loads.enqueue(AllLoad);
    // Read into a list of its own: the answer shows them; the merge never sees them.
    BvPersonnelManagementTable().getAllPerSonnels(m_allLoaded, this);
}

void BvPersonManagementModel::analyseDataChange()
{
    int n = 0;
    for (const BvPersonData *p : m_persons)
        if (p->CheckState == 2)
            ++n;
    emit checkstatetoheadview(headState(n, m_persons.size()));
}

void BvPersonManagementModel::oncheckstatechange(int state)
{
    beginResetModel();
    for (BvPersonData *p : m_persons)
        p->CheckState = state;
    endResetModel();
}

BvPersonFillCheckModel::BvPersonFillCheckModel(QObject *parent) : QAbstractTableModel(parent)
{
    m_headers << tr(" ");
    for (int id : {157, 1010, 1789, 1790, 798, 799, 1044})
        m_headers << LoadStringFromID(id);
}

int BvPersonFillCheckModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int BvPersonFillCheckModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant BvPersonFillCheckModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return aligned(role);
    // Rows may hold null pointers; such a row shows nothing and cannot be checked.
    if (index.row() >= m_rows.size() || !m_rows.at(index.row()))
        return QVariant();
    const FillCheckInfo *f = m_rows.at(index.row());
    if (role == Qt::CheckStateRole)
        return index.column() == 0 ? QVariant(f->CheckState) : QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case 1: return index.row() + 1;
    case 3: return f->MainType;
    case 4: return f->SubType;
    case 5: return f->StartTime;
    case 6: return f->EndTime;
    case 7: return f->Remark;
    default: return QVariant();
    }
}

bool BvPersonFillCheckModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role == Qt::CheckStateRole && value.isValid() && index.isValid() && index.row() < m_rows.size() && m_rows.at(index.row())) {
        m_rows.at(index.row())->CheckState = value.toInt();
        emit dataChanged(index, index, {Qt::CheckStateRole});
        analyseDataChange();
    }
    return true;
}

QVariant BvPersonFillCheckModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return attendance::headerText(m_headers, section, orientation, role);
}

Qt::ItemFlags BvPersonFillCheckModel::flags(const QModelIndex &index) const
{
    return attendance::checkRowFlags(index);
}

void BvPersonFillCheckModel::getFillCheckInfo(const QList<FillCheckInfo *> &rows)
{
    beginResetModel();
    // The list is copied but the corrections are not: they have to live as long as they are listed
    // here, and the person model deletes its own in clearPersons.
    m_rows = rows;
    endResetModel();
}

QList<FillCheckInfo *> BvPersonFillCheckModel::getCheckPersonInfo() const
{
    QList<FillCheckInfo *> out;
    for (FillCheckInfo *f : m_rows)
        if (f && f->CheckState == 2)
            out.append(f);
    return out;
}

void BvPersonFillCheckModel::analyseDataChange()
{
    int n = 0;
    for (const FillCheckInfo *f : m_rows)
        if (f && f->CheckState == 2)
            ++n;
    emit checkstatetoheadview(headState(n, m_rows.size()));
}

void BvPersonFillCheckModel::oncheckstatechange(int state)
{
    beginResetModel();
    for (FillCheckInfo *f : m_rows)
        if (f)
            f->CheckState = state;
    endResetModel();
}

void BvPersonManagementModel::setGroupNames(const QMap<qint64, QString> &names)
{
    m_groupNames = names;
    // Only the group column depends on the names. An empty table is skipped because its last row
    // would be -1.
    if (!m_persons.isEmpty())
        emit dataChanged(index(0, 3), index(m_persons.size() - 1, 3), {Qt::DisplayRole});
}

QString BvPersonManagementModel::groupText(const BvPersonData *person) const
{
    const QString name = m_groupNames.value(person->GrpId);
    // Group 7 shows as its name when the map has one, and as "7" when the name is missing or
    // empty.
    return name.isEmpty() ? QString::number(person->GrpId) : name;
}
