#include "model/BvCruisePlan.h"

#include "model/BvView.h"

BvCruisePlan::~BvCruisePlan()
{
    qDeleteAll(m_views);
}
