#pragma once
// The group name dialog of the device tree's group actions: the tree's own dialog, under the
// name the device management pages use.
#include "tree/bvGroupNameDialog.h"

using Widget_Group_Add = bvGroupNameDialog;
