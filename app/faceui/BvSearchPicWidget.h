#pragma once
// The result grid of a face page: the tiles of the page shown (at most one page of records is
// ever made into tiles), six to a row.
#include <QJsonObject>
#include <QList>
#include <QWidget>

class QGridLayout;
class BvFacePicItem;

class BvSearchPicWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BvSearchPicWidget(QWidget *parent = nullptr);

    static constexpr int kColumns = 6;

    // Replaces the grid with the records' tiles (face results), then addPicFinish.
    void AddPicWidget(const QList<QJsonObject> &pics);
    // The same for human and vehicle objects.
    void AddHVPicWidget(const QList<QJsonObject> &pics);
    QList<BvFacePicItem *> items() const { return m_items; }
    QList<QJsonObject> checkedRecords() const;
    void setAllChecked(bool on);

signals:
    void addPicFinish();
    void picClickReq(QVariant id);
    void quickCompareReq(QVariant id);
    void picSelReq(int state);  // 0 none, 1 some, 2 all checked

private:
    void fill(const QList<QJsonObject> &pics, int kind);
    void reportChecks();

    QGridLayout *m_grid = nullptr;
    QList<BvFacePicItem *> m_items;
};
