#pragma once
// Where the tree's shared objects are found: the locator registers the one tree model at
// start-up (pages and proxies read it here rather than from the shell).
class bvTreeModel;

namespace bvTreeServices {
bvTreeModel *treeModel();
void setTreeModel(bvTreeModel *model);
}  // namespace bvTreeServices
