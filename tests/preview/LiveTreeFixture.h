#pragma once
// The live page's tree over a real "base": two stored devices with their groups and channels,
// custom groups holding channel copies or subgroups, the tree behind a page-kind-12 proxy with
// its delegate, and helpers that click, drag and open menus on rows by node.
#include "TreeFixture.h"

#include "NumberedTexts.h"

#include "preview/PreviewTree.h"
#include "tree/bvTreeModelProxy.h"

#include <QMimeData>

#include <memory>

class BvDevParamWrap;
class QDrag;

// A tree whose drags end at once and whose drops come from the widget the test names.
class LiveTreeView : public PreviewTree
{
public:
    QObject *source = nullptr;
    int drags = 0;
    int dragKind = -1;
    quint64 dragId = 0;
    bool dragOurs = false;  // the payload is one this process made
    using PreviewTree::dragMoveEvent;
    using PreviewTree::dropEvent;

protected:
    QObject *dragSourceOf(const QDropEvent *) const override { return source; }
    void runDrag(QDrag *drag) override;
};

class LiveTreeTest : public TreeDbTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the tree and a fresh view (after the edition and login mode a test wants).
    void makeTree();
    // A capability record of the device's own (non-HTTP) kind with n channel records.
    BvDevParamWrap *caps(DeviceIteminfo *d, int channels);
    QModelIndex viewIndex(bvItemData *node) const;
    QPoint rowCentre(bvItemData *node) const;
    // A right click on the node's row; whether a menu opened (and which).
    bool rightClick(bvItemData *node);
    // Press on `dragged`, move over `target` and drop there; whether the tree asked for the move.
    bool dragInside(bvItemData *dragged, bvItemData *target, QObject *source, const QMimeData *data = nullptr);

    NumberedTexts texts;
    std::unique_ptr<bvTreeModelProxy> proxy;
    std::unique_ptr<LiveTreeView> tree;
    bool garrow = false;
    // Stored rows.
    quint64 ga = 0, gb = 0, gc = 0, mine = 0, outer = 0, inner = 0, twin = 0, innerMine = 0;
    quint64 a[4] = {0, 0, 0, 0}, b0 = 0, a0copy = 0, b0copy = 0;
    DeviceIteminfo *devA = nullptr, *devB = nullptr, *devC = nullptr;
};
