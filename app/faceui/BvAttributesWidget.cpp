#include "faceui/BvAttributesWidget.h"

#include "base/XmlLanguage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

namespace {
// Attribute name text, then its options' texts, in the order the device numbers them.
const QList<int> kRows[BvAttributesWidget::AttributeCount] = {
    {12200, 12201, 12202},
    {12203, 12204, 12205, 12206, 12207},
    {12208, 12209, 12210},
    {12211, 12212, 12213, 12214},
    {12215, 12216, 12217, 12218, 12219, 12220},
};
}  // namespace

BvAttributesWidget::BvAttributesWidget(QWidget *parent) : QWidget(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("BvAttributesWidget"));
    // A popup over the page: its own background and edge, or the page shows through it.
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QWidget#BvAttributesWidget{border:1px solid #4a5663;}"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    for (int a = 0; a < AttributeCount; ++a) {
        const QList<int> &row = kRows[a];
        grid->addWidget(new QLabel(LoadStringFromID(row.first()), this), a, 0);
        for (int i = 1; i < row.size(); ++i) {
            auto *box = new QCheckBox(LoadStringFromID(row.at(i)), this);
            grid->addWidget(box, a, i);
            m_options[a] << box;
        }
    }
}

QJsonArray BvAttributesWidget::checkedOf(Attribute a) const
{
    QJsonArray out;
    for (int i = 0; i < m_options[a].size(); ++i)
        if (m_options[a].at(i)->isChecked())
            out.append(i);
    return out;
}

void BvAttributesWidget::getBvAttributesValue(QJsonArray &gender, QJsonArray &age, QJsonArray &mouthMask,
                                              QJsonArray &glasses, QJsonArray &expression) const
{
    const auto append = [](QJsonArray &to, const QJsonArray &from) {
        for (const QJsonValue &v : from)
            to.append(v);
    };
    append(gender, checkedOf(Gender));
    append(age, checkedOf(Age));
    append(mouthMask, checkedOf(MouthMask));
    append(glasses, checkedOf(Glasses));
    append(expression, checkedOf(Expression));
}
