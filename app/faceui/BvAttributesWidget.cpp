#include "faceui/BvAttributesWidget.h"

#include "base/XmlLanguage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QJsonValue>
#include <QLabel>

namespace {
struct Box {
    const char *name;
    int text;
    int row, column;
};
struct Row {
    int label;
    const char *allName;
    int gridRow;
    QList<Box> boxes;  // in code order
};
// The devices number the values in this order: ages run in ranges from under 18 to over 50,
// mask and glasses are 0 without and 1 with.
const Row kRows[BvAttributesWidget::AttributeCount] = {
    {1463, "m_CheGenderAll", 0, {{"m_CheMale", 1469, 0, 2}, {"m_CheFemale", 1470, 0, 3}}},
    {1464,
     "m_CheAgeAll",
     1,
     {{"m_CheUnder18", 1471, 1, 2},
      {"m_Che1825", 1472, 1, 3},
      {"m_Che2630", 1473, 1, 4},
      {"m_Che3135", 1474, 2, 2},
      {"m_Che3640", 1475, 2, 3},
      {"m_Che4150", 1476, 2, 4},
      {"m_CheOn51", 1477, 3, 2}}},
    {1465, "m_CheMaskAll", 4, {{"m_CheNoMask", 158, 4, 2}, {"m_CheExistMask", 1478, 4, 3}}},
    {1466, "m_CheGlassesAll", 5, {{"m_CheNoGlasses", 158, 5, 2}, {"m_CheExistGlasses", 1478, 5, 3}}},
    {1467,
     "m_CheExpressAll",
     6,
     {{"m_CheExpress", 1479, 6, 2}, {"m_CheSmile", 1480, 6, 3}, {"m_CheLaugh", 1481, 6, 4}}},
};

QJsonArray checkedCodes(const QList<QCheckBox *> &row)
{
    QJsonArray out;
    for (int i = 0; i < row.size(); ++i)
        if (row.at(i)->isChecked())
            out.append(i);
    return out;
}

void appendAll(QJsonArray &to, const QJsonArray &from)
{
    for (const QJsonValue &v : from)
        to.append(v);
}
}  // namespace

BvAttributesWidget::BvAttributesWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BvAttributesWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 293);
    setWindowFlags(Qt::Popup);
    // A popup over the page: its own background and edge, or the page shows through it.
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QWidget#BvAttributesWidget{border:1px solid #4a5663;}"));
    init();
}

const QList<QCheckBox *> *BvAttributesWidget::rowList(Attribute a) const
{
    const QList<QCheckBox *> *rows[AttributeCount] = {&m_genderList, &m_ageList, &m_maskList, &m_glassesList,
                                                      &m_expressList};
    return rows[a];
}

void BvAttributesWidget::init()
{
    using Slot = void (BvAttributesWidget::*)();
    const Slot allSlots[AttributeCount] = {&BvAttributesWidget::SelectGenderAll, &BvAttributesWidget::SelectAgeAll,
                                           &BvAttributesWidget::SelectMaskAll, &BvAttributesWidget::SelectGlassesAll,
                                           &BvAttributesWidget::SelectExpressAll};
    const Slot singleSlots[AttributeCount] = {
        &BvAttributesWidget::checkedGenderSingle, &BvAttributesWidget::checkedAgeSingle,
        &BvAttributesWidget::checkedMaskSingle, &BvAttributesWidget::checkedGlassesSingle,
        &BvAttributesWidget::checkedExpressSingle};
    auto *grid = new QGridLayout(this);
    for (int a = 0; a < AttributeCount; ++a) {
        const Row &row = kRows[a];
        grid->addWidget(new QLabel(LoadStringFromID(row.label), this), row.gridRow, 0);
        auto *all = new QCheckBox(LoadStringFromID(1468), this);
        all->setObjectName(QLatin1String(row.allName));
        all->setTristate(true);
        grid->addWidget(all, row.gridRow, 1);
        m_all[a] = all;
        connect(all, &QCheckBox::clicked, this, allSlots[a]);
        auto *list = const_cast<QList<QCheckBox *> *>(rowList(Attribute(a)));
        for (const Box &b : row.boxes) {
            auto *box = new QCheckBox(LoadStringFromID(b.text), this);
            box->setObjectName(QLatin1String(b.name));
            grid->addWidget(box, b.row, b.column);
            list->append(box);
            connect(box, &QCheckBox::clicked, this, singleSlots[a]);
        }
    }
}

void BvAttributesWidget::setRow(const QList<QCheckBox *> &row, bool on)
{
    for (QCheckBox *box : row)
        box->setChecked(on);
}

void BvAttributesWidget::singleClicked(Attribute a)
{
    const QList<QCheckBox *> &row = *rowList(a);
    int checked = 0;
    for (QCheckBox *box : row)
        checked += box->isChecked() ? 1 : 0;
    QCheckBox *all = m_all[a];
    const bool was = all->blockSignals(true);
    all->setCheckState(checked == 0 ? Qt::Unchecked : checked == row.size() ? Qt::Checked : Qt::PartiallyChecked);
    all->blockSignals(was);
}

void BvAttributesWidget::selectAllClicked(Attribute a)
{
    QCheckBox *all = m_all[a];
    // The tristate box has already moved on: partially checked (from unchecked) means "all".
    bool on = all->checkState() != Qt::Unchecked;
    if (all->checkState() == Qt::PartiallyChecked) {
        const bool was = all->blockSignals(true);
        all->setCheckState(Qt::Checked);
        all->blockSignals(was);
    }
    setRow(*rowList(a), on);
}

void BvAttributesWidget::getBvAttributesValue(QJsonArray &gender, QJsonArray &age, QJsonArray &mask,
                                              QJsonArray &glasses, QJsonArray &express) const
{
    appendAll(gender, checkedCodes(m_genderList));
    appendAll(age, checkedCodes(m_ageList));
    appendAll(mask, checkedCodes(m_maskList));
    appendAll(glasses, checkedCodes(m_glassesList));
    appendAll(express, checkedCodes(m_expressList));
}

void BvAttributesWidget::closeEvent(QCloseEvent *e)
{
    // A close keeps the object and every check mark: the popup only hides.
    e->ignore();
    hide();
}
