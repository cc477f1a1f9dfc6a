#pragma once
// One legend row beside a pie: a colour box, a name and, in the long form, the share and count.
#include <QColor>
#include <QWidget>

class QLabel;

class BvPieProportionItem : public QWidget
{
    Q_OBJECT
public:
    BvPieProportionItem(QColor color, const QString &name, double share, int count, QWidget *parent = nullptr);
    BvPieProportionItem(QColor color, const QString &name, QWidget *parent = nullptr);

    QLabel *colorLabel() const { return m_labColor; }
    QLabel *nameLabel() const { return m_labGroupName; }
    QLabel *percentageLabel() const { return m_labPercentage; }
    QLabel *countLabel() const { return m_labCount; }

private:
    void setupUi(QColor color, const QString &name);

    QLabel *m_labColor = nullptr;
    QLabel *m_labGroupName = nullptr;
    QLabel *m_labPercentage = nullptr;
    QLabel *m_labCount = nullptr;
};
