#pragma once
// The tree of deleted devices' channels that the log page (type 1) and the local playback page
// (type 2) embed. Every view forwards the month-search requests of both page models.
#include <QList>
#include <QTreeView>

class bvChannelData;

class BvDelTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit BvDelTreeView(QWidget *parent = nullptr);

    void settreetype(int type);
    int treeType() const { return m_treeType; }
    void clearChk();
    QList<bvChannelData *> getmodelList() const;

signals:
    void localPbMonthSearchReqsig(bvChannelData *ch, bool update);

public slots:
    void localPbMonthSearch(bvChannelData *ch, bool up);

private:
    int m_treeType = 0;
};
