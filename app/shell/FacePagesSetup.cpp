#include "shell/FacePagesSetup.h"

#include "aisearch/bvFaceSearch.h"
#include "repeatvisitors/BvRepeatVisitors.h"

namespace FacePagesSetup {

void install()
{
    bvFaceSearch::repeatVisitorsFactory() = [](QWidget *parent) -> QWidget * { return new BvRepeatVisitors(parent); };
}

}  // namespace FacePagesSetup
