#pragma once
// The face-attribute filter of a face search: a popup with one row per attribute (gender, age
// range, mask, glasses, expression), each with a select-all box and one box per value. The
// owner reads, per attribute, the value codes of the checked boxes (a box's position in its
// row is its code); an attribute with none checked is not filtered.
#include <QJsonArray>
#include <QList>
#include <QWidget>

class QCheckBox;
class QCloseEvent;

class BvAttributesWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BvAttributesWidget(QWidget *parent = nullptr);
    enum Attribute { Gender, Age, MouthMask, Glasses, Expression, AttributeCount };
    void getBvAttributesValue(QJsonArray &gender, QJsonArray &age, QJsonArray &mask, QJsonArray &glasses,
                              QJsonArray &express) const;
    void GenderCheckAll(bool on) { setRow(m_genderList, on); }
    void AgeCheckAll(bool on) { setRow(m_ageList, on); }
    void MaskCheckAll(bool on) { setRow(m_maskList, on); }
    void GlassesCheckAll(bool on) { setRow(m_glassesList, on); }
    void ExpressCheckAll(bool on) { setRow(m_expressList, on); }
    // The value boxes of one attribute in code order, and its select-all box (tests).
    QList<QCheckBox *> options(Attribute a) const { return *rowList(a); }
    QCheckBox *selectAll(Attribute a) const { return m_all[a]; }

public slots:
    void SelectGenderAll() { selectAllClicked(Gender); }
    void SelectAgeAll() { selectAllClicked(Age); }
    void SelectMaskAll() { selectAllClicked(MouthMask); }
    void SelectGlassesAll() { selectAllClicked(Glasses); }
    void SelectExpressAll() { selectAllClicked(Expression); }
    void checkedGenderSingle() { singleClicked(Gender); }
    void checkedAgeSingle() { singleClicked(Age); }
    void checkedMaskSingle() { singleClicked(MouthMask); }
    void checkedGlassesSingle() { singleClicked(Glasses); }
    void checkedExpressSingle() { singleClicked(Expression); }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void init();
    const QList<QCheckBox *> *rowList(Attribute a) const;
    static void setRow(const QList<QCheckBox *> &row, bool on);
    void selectAllClicked(Attribute a);
    void singleClicked(Attribute a);

    QList<QCheckBox *> m_genderList, m_ageList, m_maskList, m_glassesList, m_expressList;
    QCheckBox *m_all[AttributeCount] = {};
};
