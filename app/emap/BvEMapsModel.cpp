#include "emap/BvEMapsModel.h"

#include "database/DbAnswer.h"

void BvEMapsModel::init(QObject *receiver)
{
    DbAnswer::post(receiver, 1049, DbAnswer::kOpFullLoad);
    DbAnswer::post(receiver, 1050, DbAnswer::kOpFullLoad);
}
