#pragma once
// The compare strip of a face page: the pictures the operator chose to compare captures with,
// each a tile with a check box; the checked ones go into a comparison.
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QMenu;
class BvFacePicItem;

class BvComparePicWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BvComparePicWidget(QWidget *parent = nullptr);
    static constexpr int kMaxPictures = 200;

    // The strip's pictures; with clear the strip is emptied first. A picture comes checked when
    // its record says "bSelOnUi" true.
    void AddPicWidget(const QList<QJsonObject> &records, bool clear);
    // The checked pictures (all of them with checkedOnly false).
    QList<QJsonObject> getSelPic(bool checkedOnly) const;
    // Takes the checked pictures out and returns them.
    QList<QJsonObject> removeChecked();
    // Takes out the pictures of the same face as record: by "Id", else "SnapId", else "UUId".
    void delPicById(const QJsonObject &record);
    void setAllChecked(bool on);
    // Gives each tile its place in the strip, counted from 1.
    void SortPic();
    // Outlines the clicked tile alone.
    void SetSelPicEffect(BvFacePicItem *tile);
    // Mode 5 (a person's pictures shown for reading) gives later tiles no check box.
    void setType(int mode) { m_mode = mode; }
    int type() const { return m_mode; }
    int count() const { return m_items.size(); }
    QList<BvFacePicItem *> items() const { return m_items; }
    QMenu *uploadMenu() const { return m_menu; }

signals:
    void addPicFinish();
    void picSelReq(int state);  // 0 none, 1 some, 2 all checked
    void uploadPicReq(QJsonObject record);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reportChecks();

    QHBoxLayout *m_row = nullptr;
    QList<BvFacePicItem *> m_items;
    QMenu *m_menu = nullptr;
    int m_mode = 0;
    QPointer<BvFacePicItem> m_menuItem;  // the tile the menu was opened on
};
