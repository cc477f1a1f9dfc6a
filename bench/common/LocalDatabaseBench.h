#pragma once
// The local database of a benchmark round: its data and database folders under the round's
// temporary folder, its templates from the run folder.
#include "BuildPaths.h"

#include "database/bvDatabaseSetup.h"

#include <QString>

namespace bvbench {

inline bool openLocalDatabase(const QString &root, QString *error)
{
    bvDatabasePaths paths;
    paths.dataFolder = root + "/data";
    paths.runFolder = QStringLiteral(BV_RUN_DIR);
    paths.dbFolder = root + "/db";
    return bvDatabaseSetup::openLocal(paths, error);
}

}  // namespace bvbench
