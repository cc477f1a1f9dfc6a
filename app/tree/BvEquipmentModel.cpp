#include "tree/BvEquipmentModel.h"

#include "database/DbAnswer.h"

void BvEquipmentModel::InitData(QObject *receiver) { DbAnswer::post(receiver, 1030, DbAnswer::kOpFullLoad); }
