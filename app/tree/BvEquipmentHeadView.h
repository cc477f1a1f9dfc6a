#pragma once
// A horizontal header with a check-all box over one column: a click in the box toggles it
// (partly checked becomes checked), and every press on that column reports the state.
#include <QHeaderView>

class QCheckBox;

class BvEquipmentHeadView : public QHeaderView
{
    Q_OBJECT
public:
    BvEquipmentHeadView(int column, Qt::Orientation orientation, QWidget *parent = nullptr);
    ~BvEquipmentHeadView() override;

    QRect checkBoxRect(int column) const;
    int state() const { return m_state; }

signals:
    void checkStateChange(int state);

public slots:
    void onCheckStateChangeToTable(int state);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_column = 0;
    QCheckBox *m_template = nullptr;
    int m_state = 0;
};
