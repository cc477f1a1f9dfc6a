#include "attendancerules/AttendanceExport.h"

#include "attendance/AttendanceCalculation.h"
#include "attendance/BvAttendanceCalculationModel.h"
#include "attendance/BvAttendanceDataModel.h"
#include "base/XmlLanguage.h"
#include "widgets/delegates/BvItemDelegate.h"

#include "widgets/messages/Model_MsgHelper.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace attendanceexport {

namespace {

void text(BvSpreadsheet &book, int row, int column, const QString &value) { book.write(row, column, value); }

void headers(BvSpreadsheet &book, int row, std::initializer_list<int> ids)
{
    int column = 1;
    for (int id : ids)
        text(book, row, column++, LoadStringFromID(id));
}

void begin(BvSpreadsheet &book)
{
    if (!book.selectSheet(sheetName()))
        book.addSheet(sheetName());
}

// The texts of the table's statuses; a rest day reads as the table shows it.
QString statusCell(int status)
{
    switch (status) {
    case attendance::Absent: return LoadStringFromID(1883);
    case attendance::Normal: return LoadStringFromID(159);
    case attendance::Late: return LoadStringFromID(1337);
    case attendance::LeaveEarly: return LoadStringFromID(1338);
    case attendance::LateAndLeaveEarly: return LoadStringFromID(1350);
    case attendance::Overtime: return LoadStringFromID(1764);
    case attendance::Rest: return attendance::statusText(attendance::Rest);
    default: return LoadStringFromID(1883);
    }
}

QString levelCell(int level)
{
    switch (level) {
    case 1: return LoadStringFromID(1724);
    case 2: return LoadStringFromID(1725);
    case 3: return LoadStringFromID(1726);
    default: return LoadStringFromID(1887);
    }
}

QString time(const QTime &t) { return t.isNull() ? QString() : t.toString(QStringLiteral("hh:mm:ss")); }

}  // namespace

std::function<QString()> &saveFileSeam()
{
    static std::function<QString()> seam;
    return seam;
}

bool saveWithDialog(const BvSpreadsheet &book)
{
    QString chosen;
    if (saveFileSeam()) {
        chosen = saveFileSeam()();
    } else {
        BvItemDelegate rows;  // the common row look in the dialog's lists; outlives the dialog
        QFileDialog dialog;
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral(".xlsx"));
        dialog.setItemDelegate(&rows);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    }
    const QString path = xlsxPath(chosen);
    if (path.isEmpty())
        return false;
    if (book.saveAs(path))
        Msg().Popup(path, 3, true, false, 3000, true);
    else
        Msg() << LoadStringFromID(481);
    return true;
}

QString sheetName() { return QStringLiteral("Sheet1"); }

QString xlsxPath(const QString &chosen)
{
    if (chosen.isEmpty())
        return QString();
    const int slash = chosen.lastIndexOf(QLatin1Char('/'));
    const int dot = chosen.indexOf(QLatin1Char('.'), slash + 1);
    return (dot < 0 ? chosen : chosen.left(dot)) + QStringLiteral(".xlsx");
}

void writeRecords(BvSpreadsheet &book, const QList<BvAttendanceRecordObj *> &records)
{
    begin(book);
    headers(book, 1, {157, 761, 1833, 1834});
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    for (int i = 0; i < records.size(); ++i) {
        const BvAttendanceRecordObj *r = records.at(i);
        text(book, i + 2, 1, QString::number(i + 1));
        text(book, i + 2, 2, r->name);
        text(book, i + 2, 3, r->startTime.toString(format));
        text(book, i + 2, 4, r->endTime.toString(format));
    }
}

void writeResults(BvSpreadsheet &book, const QList<BvAttendanceCalculationObj *> &rows)
{
    begin(book);
    headers(book, 1, {157, 761, 1345, 1787, 1758, 1759, 1760, 1762, 1763, 1764});
    for (int i = 0; i < rows.size(); ++i) {
        const BvAttendanceCalculationObj *r = rows.at(i);
        const int row = i + 2;
        text(book, row, 1, QString::number(i + 1));
        text(book, row, 2, r->name);
        text(book, row, 3, r->day.toString(QStringLiteral("yyyy-MM-dd")));
        text(book, row, 4, r->arrangeWork ? QStringLiteral("Arrange work") : QStringLiteral("Not Arrange work"));
        text(book, row, 5, statusCell(r->status));
        text(book, row, 6, time(r->signIn));
        text(book, row, 7, time(r->signOut));
        text(book, row, 8, r->leaveText);
        text(book, row, 9, LoadStringFromID(r->leave ? 1884 : 1886));
        text(book, row, 10, levelCell(r->overtimeLevel));
    }
}

QMap<QDate, DayFigures> reportFigures(const QList<BvAttendanceCalculationObj *> &rows, int persons)
{
    QMap<QDate, DayFigures> out;
    for (const BvAttendanceCalculationObj *r : rows) {
        DayFigures f = out.value(r->day);
        f.persons = persons;
        if (r->arrangeWork)
            f.planned = persons;
        if (r->status != attendance::Absent && r->status != attendance::Rest)
            ++f.attended;
        if (r->status == attendance::Late || r->status == attendance::LateAndLeaveEarly)
            ++f.late;
        if (r->status == attendance::LeaveEarly || r->status == attendance::LateAndLeaveEarly)
            ++f.leftEarly;
        if (r->status == attendance::Absent)
            ++f.absent;
        if (r->overtimeLevel != 0)
            ++f.overtime;
        if (r->leave)
            ++f.leave;
        out.insert(r->day, f);
    }
    return out;
}

void writeReport(BvSpreadsheet &book, const QList<BvAttendanceCalculationObj *> &rows, int persons,
                 const QString &deviceName)
{
    begin(book);
    const QMap<QDate, DayFigures> figures = reportFigures(rows, persons);
    const QString title = QCoreApplication::translate("BvAttendanceRecordOrCalculation", "Attendance statistics report");
    text(book, 1, 5, deviceName.isEmpty() ? title : deviceName + QLatin1Char(' ') + title);
    const QString dateFormat = QStringLiteral("yyyy-MM-dd");
    const QString first = figures.isEmpty() ? QString() : figures.firstKey().toString(dateFormat);
    const QString last = figures.isEmpty() ? QString() : figures.lastKey().toString(dateFormat);
    text(book, 2, 5, QStringLiteral("%1 - %2").arg(first, last));
    headers(book, 3, {1345, 1683, 1881, 1882, 1337, 1338, 1883, 1764, 1884});
    int row = 4;
    for (auto it = figures.cbegin(); it != figures.cend(); ++it, ++row) {
        const DayFigures &f = it.value();
        text(book, row, 1, it.key().toString(dateFormat));
        int column = 2;
        for (int v : {f.persons, f.planned, f.attended, f.late, f.leftEarly, f.absent, f.overtime, f.leave})
            text(book, row, column++, QString::number(v));
    }
}

}  // namespace attendanceexport
