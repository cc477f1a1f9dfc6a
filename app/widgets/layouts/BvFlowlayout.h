#pragma once
// A layout that places its items left to right in rows and starts a new row when the next
// item would pass the right edge; the height it needs follows from the width it gets.
#include <QLayout>
#include <QList>
#include <QStyle>

class BvFlowlayout : public QLayout
{
public:
    explicit BvFlowlayout(QWidget *parent, int margin = -1, int hSpacing = -1, int vSpacing = -1);
    ~BvFlowlayout() override;

    void addItem(QLayoutItem *item) override;
    int horizontalSpacing() const;
    int verticalSpacing() const;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;
    QLayoutItem *takeAt(int index) override;

private:
    int doLayout(const QRect &rect, bool testOnly) const;
    int smartSpacing(QStyle::PixelMetric pm) const;

    QList<QLayoutItem *> m_items;
    int m_hSpace;
    int m_vSpace;
};
