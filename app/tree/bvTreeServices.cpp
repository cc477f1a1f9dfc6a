#include "tree/bvTreeServices.h"

#include "tree/bvTreeModel.h"

#include <QPointer>

namespace {
QPointer<bvTreeModel> &slot()
{
    static QPointer<bvTreeModel> model;
    return model;
}
}  // namespace

bvTreeModel *bvTreeServices::treeModel() { return slot().data(); }
void bvTreeServices::setTreeModel(bvTreeModel *model) { slot() = model; }
