/*
 * Builds a table of persons by dates. The dates, duty times and person details have to be set
 * first, because setInfo and setFailInfo read them while making a record per person, the former
 * from real captures, the latter from placeholders. A row is resolved in two steps: rowOrder gives
 * the id, and records gives the object, which the model owns.
 */
#include "attendance/BvAttendanceTableModel.h"

#include "base/XmlLanguage.h"

#include <QDebug>

namespace {

long long jsonId(const QJsonObject &o, const char *key) { return o.value(QLatin1String(key)).toVariant().toLongLong(); }

// Device seconds are unsigned 32-bit; anything else reads as 0.
quint32 seconds(const QJsonValue &v)
{
    // The range is tested before the cast, since converting a double outside quint32's range is
    // undefined in C++.
    const double d = v.toDouble(0);
    return d >= 0 && d <= 4294967295.0 ? quint32(d) : 0;
}

}  // namespace

BvAttendanceTableModel::BvAttendanceTableModel(QObject *parent) : QAbstractTableModel(parent)
{
    setHorizontalHeaderList();
}

BvAttendanceTableModel::~BvAttendanceTableModel()
{
    qDeleteAll(records);
}

void BvAttendanceTableModel::setHorizontalHeaderList()
{
    headerTexts.clear();
    for (int id : {157, 761, 1034, 494, 1337, 1338, 1339})
        headerTexts << LoadStringFromID(id);
    for (int i = 0; i < kMaxDates; ++i)
        headerTexts << QString();
    maxColumnCount = 38;
}

// Sets the layout data() relies on: four fixed columns, the dates, three totals. Dates beyond
// kMaxDates are cut off here, so setInfo does not have them analysed either.
void BvAttendanceTableModel::updateHeaderData(QList<QDate> list)
{
    dates = list.mid(0, kMaxDates);
    headerTexts.clear();
    for (int id : {157, 761, 1034, 494})
        headerTexts << LoadStringFromID(id);
    for (const QDate &d : dates)
        headerTexts << QStringLiteral("%1.%2").arg(d.month()).arg(d.day());
    for (int id : {1337, 1338, 1339})
        headerTexts << LoadStringFromID(id);
}

void BvAttendanceTableModel::setInitTime(QTime onDuty, QTime offDuty, QList<int> restDays)
{
    onDutyTime = onDuty;
    offDutyTime = offDuty;
    restWeekdays = restDays;
}

void BvAttendanceTableModel::setPersonInfo(const QList<QJsonObject> &persons, const QMap<long long, QJsonObject> &groups)
{
    // Cleared before the test, so empty input leaves no row that resolves to a person.
    rowOrder.clear();
    if (persons.isEmpty() || groups.isEmpty()) {
        qDebug() << "List is Empty";
        return;
    }
    for (const QJsonObject &p : persons) {
        const long long id = jsonId(p, "Id");
        const long long group = jsonId(p, "GrpId");
        if (isHave(id))
            continue;
        rowOrder.append(id);
        personInfos.insert(id, PersonInfos{p.value("Name").toString(), groups.value(group).value("Name").toString(), group});
    }
}

void BvAttendanceTableModel::setInfo(const QJsonArray &faces)
{
    beginResetModel();
    for (const QJsonValue &v : faces) {
        const QJsonObject f = v.toObject();
        const long long id = jsonId(f, "MatchedFaceId");
        if (id == 0)
            continue;
        // operator[] inserts a null pointer for a new id, and the reference lets the new object be
        // stored in place. A known id keeps its captures and gains more.
        BvAttendanceObj *&r = records[id];
        if (!r) {
            r = new BvAttendanceObj;
            r->personId = id;
            r->name = personInfos.value(id).name;
            r->groupName = personInfos.value(id).groupName;
        }
        r->addCapture(BvAttendanceObj::capture(seconds(f.value("StartTime")), seconds(f.value("EndTime")),
                                               f.value("UUId").toVariant(), f.value("Chn").toInt()));
    }
    endResetModel();
    // Goes over all records, including those not touched above; Analysis_data restarts the
    // counters, so nothing is counted twice. A record holding just placeholders comes out Absent
    // again on each date that is not a rest day.
    for (BvAttendanceObj *r : records) {
        r->Analysis_data(onDutyTime, offDutyTime, dates, restWeekdays);
        r->marks();  // laid out here, where the captures came, not when the person is chosen
    }
}

void BvAttendanceTableModel::setFailInfo(const QList<long long> &ids)
{
    beginResetModel();
    for (long long id : ids) {
        // take() gives null for an unknown id, which delete accepts. Starting from a new object
        // keeps a repeated call from adding a second set of placeholders.
        delete records.take(id);
        auto *r = new BvAttendanceObj;
        r->personId = id;
        r->name = personInfos.value(id).name;
        r->groupName = personInfos.value(id).groupName;
        for (const QDate &d : dates) {
            const int status = isWorkDay(d) ? BvAttendanceObj::Absent : BvAttendanceObj::Normal;
            if (status == BvAttendanceObj::Absent)
                ++r->absentCount;
            // Its times stay null, which is how layOutMarks and Analysis_data tell it from a real
            // capture.
            BvAttendanceObj::HumanType placeholder;
            placeholder.status = status;
            r->captures.insert(d, placeholder);
            r->dayStatus.insert(d, status);
        }
        records.insert(id, r);
    }
    endResetModel();
}

BvAttendanceObj *BvAttendanceTableModel::getAttendanceForIndex(int row) const
{
    return row >= 0 && row < rowOrder.size() ? records.value(rowOrder.at(row), nullptr) : nullptr;
}

// Pointers from getAttendanceForIndex must not be used after this. The row order, person details
// and dates stay.
void BvAttendanceTableModel::clearAttendance()
{
    qDeleteAll(records);
    records.clear();
}

void BvAttendanceTableModel::getPersonInfo(QMap<long long, PersonInfos> &out) const
{
    for (auto it = personInfos.cbegin(); it != personInfos.cend(); ++it)
        out.insert(it.key(), it.value());
}

// Upper bounds are not tested here, so an index past the end can reach data(), where
// getAttendanceForIndex answers null.
QModelIndex BvAttendanceTableModel::index(int row, int column, const QModelIndex &parent) const
{
    return parent.isValid() || row < 0 || column < 0 ? QModelIndex() : createIndex(row, column);
}

// Counts records, while rows resolve through rowOrder, so the two agree once each listed person
// has a record.
int BvAttendanceTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : records.size(); }

int BvAttendanceTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : headerTexts.size();
}

QVariant BvAttendanceTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    const BvAttendanceObj *r = getAttendanceForIndex(index.row());
    if (!r)
        return QVariant();
    const int c = index.column();
    // The number of judged dates fixes where the totals start: with 5 dates, columns 4 to 8 hold
    // the days and 9, 10 and 11 the late, leave-early and absent counts. dayStatus therefore needs
    // one entry per date in the header.
    const int k = r->dayStatus.size();
    if (role == Qt::DisplayRole) {
        switch (c) {
        case 0: return index.row() + 1;
        case 1: return r->name;
        case 2: return r->groupName;
        default: break;
        }
        if (c == k + 4)
            return r->lateCount;
        if (c == k + 5)
            return r->leaveEarlyCount;
        if (c == k + 6)
            return r->absentCount;
        return QVariant();
    }
    if (role == kStatusRole && c >= 4 && c < 4 + k) {
        const int i = c - 4;
        return i < dates.size() ? r->dayStatus.value(dates.at(i), 0) : 0;
    }
    return QVariant();
}

QVariant BvAttendanceTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headerTexts.size())
        return headerTexts.at(section);
    return QVariant();
}
