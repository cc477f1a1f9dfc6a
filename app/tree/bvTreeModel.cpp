#include "tree/bvTreeModel.h"

#include "database/DbAnswer.h"

void bvTreeModel::InitData(QObject *receiver)
{
    DbAnswer::post(receiver, 1031, DbAnswer::kOpFullLoad);
    DbAnswer::post(receiver, 1032, DbAnswer::kOpFullLoad);
}
