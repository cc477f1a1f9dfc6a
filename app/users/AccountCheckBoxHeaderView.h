#pragma once
// The account table's header: a select-all check box drawn in the check section.
#include <QHeaderView>

class QCheckBox;

class AccountCheckBoxHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    AccountCheckBoxHeaderView(int checkSection, Qt::Orientation orientation, QWidget *parent = nullptr);

    Qt::CheckState state() const { return m_state; }
    void setState(Qt::CheckState state);
    // The box in header coordinates.
    QRect checkBoxRect() const;

signals:
    void checkStateChange(Qt::CheckState state);
    void checkState(Qt::CheckState state);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    int m_checkSection = 4;
    Qt::CheckState m_state = Qt::Unchecked;
    QCheckBox *m_styleSource = nullptr;
};
