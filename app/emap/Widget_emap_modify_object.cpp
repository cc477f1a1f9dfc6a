/*
 * Builds the form for one map object, fills it from the object and reports each later change as a
 * signal. The object is only read, in the constructor, and no pointer to it is kept. The order
 * there matters: the choosers get their entries, then the object's values, and only then are the
 * signals connected. Afterwards the getters give the current input, and yes() and cancel() emit
 * just a result code.
 */
#include "emap/Widget_emap_modify_object.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "emap/BvEmap.h"
#include "emap/EmapColors.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Entry order of the colour choosers: entry i is colour index i.
const int kEntryText[EmapColors::kCount] = {1208, 1206, 1210, 1212, 1209, 1211, 1207};

// Stores the colour index as the entry's data as well, so here position and data are equal: entry
// 4 shows text 1209 and holds 4. The constructor needs this, since it passes a colour index
// straight to setCurrentIndex(). Text and colour are paired as in the hot region dialog, so a
// change to one table must be made in the other too.
void fillColours(BvXPComboBox *box)
{
    for (int i = 0; i < EmapColors::kCount; ++i)
        box->addItem(EmapColors::icon(i), LoadStringFromID(kEntryText[i]), i);
}
}  // namespace

// The object may be null: the labels and the name then stay empty, the list has no item, and both
// colour choosers stand at entry 0.
Widget_emap_modify_object::Widget_emap_modify_object(BvEmapObject *o, QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Widget_emap_modify_object"));
    setFixedSize(400, 300);
    auto *column = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setVerticalSpacing(20);
    auto *nameLabel = new QLabel(this);
    m_name = new bvBaseLineEdit(this);
    m_name->setObjectName(QStringLiteral("m_objectname_edit"));
    m_name->setMinimumHeight(36);
    form->addRow(nameLabel, m_name);
    auto *linkLabel = new QLabel(this);
    form->addRow(linkLabel);
    column->addLayout(form);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    column->addWidget(m_list);
    auto *row = new QHBoxLayout;
    auto *colorLabel = new QLabel(this);
    m_color = new BvXPComboBox(this);
    m_color->setObjectName(QStringLiteral("m_comboBox"));
    m_color->setFixedWidth(120);
    m_color->setMinimumHeight(35);
    m_picLabel = new QLabel(this);
    m_picture = new BvXPComboBox(this);
    m_picture->setObjectName(QStringLiteral("m_picComBox"));
    m_picture->setMinimumHeight(35);
    row->addWidget(colorLabel);
    row->addWidget(m_color);
    row->addWidget(m_picLabel);
    row->addWidget(m_picture);
    column->addLayout(row);
    auto *backRow = new QHBoxLayout;
    auto *backLabel = new QLabel(this);
    backLabel->setMinimumWidth(90);
    m_background = new BvXPComboBox(this);
    m_background->setObjectName(QStringLiteral("m_comboBoxBackGround"));
    m_background->setFixedWidth(120);
    m_background->setMinimumHeight(35);
    backRow->addWidget(backLabel);
    backRow->addStretch();
    backRow->addWidget(m_background);
    column->addLayout(backRow);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_yes = new QPushButton(LoadStringFromID(315), this);
    m_cancel = new QPushButton(LoadStringFromID(151), this);
    for (QPushButton *b : {m_yes, m_cancel}) {
        b->setObjectName(QStringLiteral("tablebtn"));
        b->setFixedSize(75, 35);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);

    fillColours(m_color);
    fillColours(m_background);
    // The position of an entry is the picture type that picTypeChange reports: 0 for the first
    // icon, 1 for the second. Reordering them would swap the pictures of existing objects.
    m_picture->addItem(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("emap/emap-hotspot"), true)), QString());
    m_picture->addItem(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("emap/emap-hotspot_ball"), true)), QString());
    // Hidden by default and shown again only for a hot spot; other kinds of object have no picture
    // to choose.
    m_picLabel->hide();
    m_picture->hide();
    if (o) {
        // A hot region gets its own wording for the name, the list and the text colour; every
        // other type shares the second set of texts.
        const bool region = o->Type == BvEmapObject::HotRegion;
        nameLabel->setText(LoadStringFromID(region ? 1214 : 1216));
        linkLabel->setText(LoadStringFromID(region ? 1221 : 1217));
        colorLabel->setText(LoadStringFromID(region ? 1222 : 1218));
        backLabel->setText(LoadStringFromID(1244));
        m_name->setText(o->Name);
        if (o->Type == BvEmapObject::HotSpot) {
            m_picLabel->setText(LoadStringFromID(1219));
            m_picLabel->show();
            m_picture->show();
        }
        // A negative index, for a colour name that is not found, is raised to 0. The chooser then
        // shows colour 0, and getColorName() returns that colour's name even if the user changes
        // nothing.
        m_color->setCurrentIndex(qMax(0, EmapColors::indexOf(o->ColorName)));
        m_background->setCurrentIndex(qMax(0, EmapColors::indexOf(o->Reserve4)));
        // Any picture type other than 0 selects the second icon.
        m_picture->setCurrentIndex(o->picType ? 1 : 0);
        // Passing the list as parent both inserts the item and hands over its ownership.
        auto *item = new QListWidgetItem(o->Name, m_list);
        // Without Qt::ItemIsEnabled the user cannot change the tick; the row only displays the
        // object's name as checked.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setSizeHint(QSize(item->sizeHint().width(), 20));
    }
    // After the values: filling emits nothing. The colour signals carry the colour's own name,
    // which the preview reads as a colour in every language.
    connect(m_color, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { emit textColorChange(EmapColors::name(m_color->itemData(i).toInt())); });
    connect(m_background, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { emit backGroundColorChange(EmapColors::name(m_background->itemData(i).toInt())); });
    // textEdited is not emitted by setText(), so the preview follows the user's typing and not a
    // name set by code.
    connect(m_name, &QLineEdit::textEdited, this, &Widget_emap_modify_object::objectNameChange);
    connect(m_yes, &QPushButton::clicked, this, &Widget_emap_modify_object::yes);
    connect(m_cancel, &QPushButton::clicked, this, &Widget_emap_modify_object::cancel);
    connect(m_picture, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Widget_emap_modify_object::picTypeChange);
}

// Returns the text as typed, neither trimmed nor checked, so it can be empty.
QString Widget_emap_modify_object::getObjectName() const
{
    return m_name->text();
}

QString Widget_emap_modify_object::getColorName() const
{
    // With nothing selected currentData() is invalid and toInt() would turn it into 0, which is a
    // real colour. Passing -1 keeps "no selection" apart from colour 0. getBackGroundName() does
    // the same.
    return EmapColors::name(m_color->currentIndex() >= 0 ? m_color->currentData().toInt() : -1);
}

QString Widget_emap_modify_object::getBackGroundName() const
{
    return EmapColors::name(m_background->currentIndex() >= 0 ? m_background->currentData().toInt() : -1);
}

// Confirms with 0, not with a positive code; the new values are fetched through the getters.
void Widget_emap_modify_object::yes()
{
    emit doneRequest(0, nullptr);
}

void Widget_emap_modify_object::cancel()
{
    emit doneRequest(-1, nullptr);
}
