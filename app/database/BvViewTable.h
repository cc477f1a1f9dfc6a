#pragma once
// Table classes of TView and TViewChannel ("base"): saved views and the steps of cruise plans.
#include "model/ViewChInfo.h"

#include <QList>
#include <QObject>

class BvView;

class BvViewTable : public QObject
{
    Q_OBJECT
public:
    explicit BvViewTable(QObject *parent = nullptr);

    bool addView(BvView &view);
    bool modView(BvView &view);
    bool delView(qint64 id);       // queued; its window rows go with it
    void delViewEx(qint64 planId);  // queued; the plan's views and their window rows
    QList<BvView *> getViews();
    void getViewsEx(QList<BvView *> &views, qint64 planId);
    bool addViewChs(BvView &view);
    void getViewChs(ViewChMap &windows, qint64 viewId);
    bool modViewChs(BvView &view);
};
