#pragma once
// Helpers shared by the local-record tables: statements on the "Local" thread, logged failures,
// and the measuring of a closed record file.
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QString>

#include <functional>

namespace localrec {

// Runs the job on the "Local" database thread and waits for it.
bool runBlocking(const std::function<void(bvDataBase *)> &job);
// Executes; a failure goes to the debug output as "sql errno:" and the error text.
bool execLogged(QSqlQuery &q);
// First and last frame time of a closed record file, measured by the play library; false when
// the file has none.
bool measureFile(int vendor, const QString &file, QDateTime &start, QDateTime &end);

}  // namespace localrec
