#pragma once
// The header of the channel table with a check box in one section: a click in its hot zone
// checks or unchecks every row; the model's check summary sets it without a click.
#include <QHeaderView>

#include <memory>

class QCheckBox;

class CheckBoxHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    CheckBoxHeaderView(int checkColumn, Qt::Orientation orientation, QWidget *parent = nullptr);
    ~CheckBoxHeaderView() override;

    void setCheckState(Qt::CheckState state);
    Qt::CheckState checkState() const { return Qt::CheckState(m_checkState); }
    int checkColumn() const { return m_checkColumn; }
    // The 13 x 13 square of the check box in the check column's section.
    QRect hotZone() const;

signals:
    void checkStateChange(Qt::CheckState state);
    void checkState(Qt::CheckState state);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    int m_checkColumn;
    std::unique_ptr<QCheckBox> m_checkBox;
    int m_checkState = Qt::Unchecked;
};
