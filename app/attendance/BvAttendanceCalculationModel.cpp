/*
 * Calculates attendance rows and shows them as a checkable table. Input comes in two steps:
 * SetFaceRecord drops the old rows and prepares m_days, then SetCalculatData adds the face matches
 * to those days and has GetCalculatResult turn them into row objects. The order matters, since
 * matches go into whatever days are already prepared. The model owns the objects in m_results;
 * m_checked and m_persons hold pointers it does not delete.
 */
#include "attendance/BvAttendanceCalculationModel.h"

#include "attendance/CheckRows.h"
#include "attendance/AttendanceServices.h"
#include "attendance/BvPersonData.h"
#include "attendance/bvAttendanceConfigTable.h"
#include "base/XmlLanguage.h"

#include <QDebug>

BvAttendanceCalculationModel::BvAttendanceCalculationModel(QObject *parent, bvAttendanceConfigTable *rules)
    : QAbstractTableModel(parent), m_rules(rules)
{
    m_headers << tr(" ");
    for (int id : {157, 761, 1345, 1787, 1758, 1759, 1760, 1762, 1763, 1764, 494})
        m_headers << LoadStringFromID(id);
}

BvAttendanceCalculationModel::~BvAttendanceCalculationModel()
{
    ClearAllRecord();
}

const bvAttendanceConfigTable *BvAttendanceCalculationModel::rules() const
{
    // A null m_rules is looked up anew on each call, so the table shared at that moment applies.
    // It can still be null, so callers test the result.
    return m_rules ? m_rules : AttendanceServices::configTable();
}

int BvAttendanceCalculationModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_results.size();
}

int BvAttendanceCalculationModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant BvAttendanceCalculationModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return attendance::headerText(m_headers, section, orientation, role);
}

QVariant BvAttendanceCalculationModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (index.row() >= m_results.size())
        return QVariant();
    const BvAttendanceCalculationObj *r = m_results.at(index.row());
    // Other columns return an invalid QVariant, for which a Qt view draws no check box; a 0 would
    // draw an empty one in each cell.
    if (role == Qt::CheckStateRole)
        return index.column() == 0 ? QVariant(r->checkState) : QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case 1: return index.row() + 1;
    case 2: return r->name;
    case 3: return r->day.toString(QStringLiteral("yyyy-MM-dd"));
    case 4: return r->arrangeWork ? QStringLiteral("Arrange work") : QStringLiteral("Not Arrange work");
    case 5: return attendance::statusText(r->status);
    case 6: return r->signIn.isNull() ? QString() : r->signIn.toString(QStringLiteral("hh:mm:ss"));
    case 7: return r->signOut.isNull() ? QString() : r->signOut.toString(QStringLiteral("hh:mm:ss"));
    case 8: return r->leaveText;
    case 9: return r->leave ? QStringLiteral("leave") : QStringLiteral("no leave");
    case 10:
        if (r->overtimeLevel >= 1 && r->overtimeLevel <= 3)
            return QStringLiteral("Overtime level %1").arg(r->overtimeLevel);
        // Work on a rest day is overtime even where no level pays for it; "No overtime" beside an
        // "Overtime" status would contradict it.
        return r->status == attendance::Overtime ? QStringLiteral("Overtime without a level") : QStringLiteral("No overtime");
    default: return QVariant();
    }
}

Qt::ItemFlags BvAttendanceCalculationModel::flags(const QModelIndex &index) const
{
    return attendance::checkRowFlags(index);
}

// Stores the state without notifying views, so that setData can announce one cell and
// oncheckstatechange a whole reset. The row must be in range; both callers see to that.
void BvAttendanceCalculationModel::setRowCheck(int row, int state)
{
    attendance::storeRowCheck(m_results.at(row), m_checked, state);
}

bool BvAttendanceCalculationModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role == Qt::CheckStateRole && value.isValid() && index.isValid() && index.row() < m_results.size()) {
        setRowCheck(index.row(), value.toInt());
        emit dataChanged(index, index, {Qt::CheckStateRole});
        analyseDataChange();
    }
    return true;
}

// Signals the state worked out over all rows. setData calls it once the new state is stored;
// oncheckstatechange does not, so a change made for all rows is not reported back to the header.
void BvAttendanceCalculationModel::analyseDataChange()
{
    emit checkstatetoheadview(attendance::headerCheckState(m_results));
}

void BvAttendanceCalculationModel::oncheckstatechange(int state)
{
    beginResetModel();
    for (int i = 0; i < m_results.size(); ++i)
        setRowCheck(i, state);
    endResetModel();
}

// Frees the rows and empties both lists inside one reset, so that no view reads a deleted row.
// m_checked is just cleared, because its objects were freed through m_results. The prepared days
// and the persons stay.
void BvAttendanceCalculationModel::ClearAllRecord()
{
    beginResetModel();
    qDeleteAll(m_results);
    m_results.clear();
    m_checked.clear();
    endResetModel();
}

void BvAttendanceCalculationModel::SetFaceRecord(const QList<int> &faceIds, const QDate &first, const QDate &last)
{
    ClearAllRecord();
    m_days = attendance::prepareDays(faceIds, first, last);
}

void BvAttendanceCalculationModel::SetCalculatData(const QList<QJsonObject> &matches, const QMap<int, QString> &names,
                                                   const QMap<int, BvPersonData *> &persons)
{
    beginResetModel();
    m_names = names;
    m_persons = persons;
    if (const bvAttendanceConfigTable *r = rules())
        attendance::addMatches(m_days, matches, r->getbasic());
    GetCalculatResult();
    qDebug() << "SetCalculatData" << m_results.size();
    endResetModel();
}

// Appends one object per calculated day and leaves existing rows alone, so a fresh result needs
// ClearAllRecord first, which SetFaceRecord calls. It announces nothing to views itself;
// SetCalculatData puts the reset around it.
void BvAttendanceCalculationModel::GetCalculatResult()
{
    const bvAttendanceConfigTable *r = rules();
    if (!r)
        return;
    QMap<int, attendance::PersonInfo> infos;
    for (auto it = m_persons.cbegin(); it != m_persons.cend(); ++it) {
        if (!it.value())
            continue;
        // The calculation gets copies of the name and the fill checks, with null entries left out,
        // so it needs no access to BvPersonData.
        attendance::PersonInfo info;
        info.name = it.value()->Name;
        for (const FillCheckInfo *f : it.value()->FillChecks)
            if (f)
                info.fillChecks.append(*f);
        infos.insert(it.key(), info);
    }
    const QVector<attendance::DayResult> rows = attendance::calculate(m_days, infos, r->getbasic(), r->dayKinds());
    for (const attendance::DayResult &d : rows) {
        // The row has no QObject parent; ClearAllRecord is what frees it. checkState keeps its
        // default 0, so new rows start unticked.
        auto *o = new BvAttendanceCalculationObj;
        o->arrangeWork = d.arrangeWork;
        o->status = d.status;
        o->signIn = d.signIn;
        o->signOut = d.signOut;
        o->leaveText = d.leaveText;
        o->leave = d.leave;
        o->overtimeLevel = d.overtimeLevel;
        o->name = d.name;
        o->day = d.day;
        o->faceId = d.faceId;
        m_results.append(o);
    }
}

// Finds the person through the row's faceId, so the pointers in m_persons must still be alive when
// this slot runs. A row out of range, a face without a person or an absent hook ends the call
// quietly.
void BvAttendanceCalculationModel::ShowDetailinfo(int row)
{
    if (row < 0 || row >= m_results.size())
        return;
    BvPersonData *person = m_persons.value(m_results.at(row)->faceId, nullptr);
    if (!person)
        return;
    // The person details dialog lives with the face widgets; it installs itself as the hook.
    if (AttendanceServices::DetailsHook show = AttendanceServices::detailsHook())
        show(person);
}
