#pragma once
// The face-attribute filter of a face search: a popup with one row of option boxes per
// attribute (gender, age, mask, glasses, expression). The search sends, per attribute, the
// 0-based positions of the options checked; an attribute with none checked is not filtered.
#include <QJsonArray>
#include <QList>
#include <QWidget>

class QCheckBox;

class BvAttributesWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BvAttributesWidget(QWidget *parent = nullptr);
    enum Attribute { Gender, Age, MouthMask, Glasses, Expression, AttributeCount };
    void getBvAttributesValue(QJsonArray &gender, QJsonArray &age, QJsonArray &mouthMask, QJsonArray &glasses,
                              QJsonArray &expression) const;
    // The option boxes of one attribute, in their order (tests).
    QList<QCheckBox *> options(Attribute a) const { return m_options[a]; }

private:
    QJsonArray checkedOf(Attribute a) const;
    QList<QCheckBox *> m_options[AttributeCount];
};
