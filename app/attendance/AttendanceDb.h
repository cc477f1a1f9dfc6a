#pragma once
// The jobs of the attendance tables on the "base" connection: reads and writes with bound
// values, every write in one transaction that is rolled back when any statement fails.
#include <QSqlQuery>

#include <functional>

class DataBaseWrap;

namespace attendancedb {

DataBaseWrap *base();
// Runs fn on a query of the open base and waits for it; false when the base is not open, its
// thread does not run or fn failed.
bool read(const std::function<bool(QSqlQuery &)> &fn);
// fn inside one transaction, waited for: committed when fn returns true, else rolled back.
bool writeNow(const std::function<bool(QSqlQuery &)> &fn);
// The same, queued: the call returns at once; fn must carry its own values.
void writeLater(std::function<bool(QSqlQuery &)> fn);

}  // namespace attendancedb
