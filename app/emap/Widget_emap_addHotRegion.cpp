#include "emap/Widget_emap_addHotRegion.h"

#include "base/XmlLanguage.h"
#include "emap/BvEmap.h"
#include "emap/EmapColors.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemDelegate>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Chooser entries: text id and colour index, green first.
const int kEntries[EmapColors::kCount][2] = {{1206, 1}, {1207, 6}, {1208, 0}, {1209, 4},
                                             {1210, 2}, {1211, 5}, {1212, 3}};
}

Widget_emap_addHotRegion::Widget_emap_addHotRegion(BvEmap *map, const QList<BvEmap *> &maps, QWidget *parent)
    : Widget_DialogBase(parent), m_map(map), m_maps(maps)
{
    setObjectName(QStringLiteral("Widget_emap_addHotRegion"));
    resize(480, 300);
    setFixedWidth(480);
    auto *column = new QVBoxLayout(this);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("m_pMapsList"));
    m_table->setItemDelegate(new QItemDelegate(m_table));
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked);
    m_table->setColumnCount(3);
    const int widths[3] = {150, 150, 159};
    const int heads[3] = {1213, 1214, 1215};
    for (int c = 0; c < 3; ++c) {
        auto *h = new QTableWidgetItem(LoadStringFromID(heads[c]));
        h->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        h->setBackground(QColor(QStringLiteral("#DEDEDE")));
        m_table->setHorizontalHeaderItem(c, h);
        m_table->setColumnWidth(c, widths[c]);
    }
    m_table->setRowCount(m_maps.size());
    for (int r = 0; r < m_maps.size(); ++r) {
        auto *tick = new QTableWidgetItem(m_maps[r]->Name);
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(Qt::Unchecked);
        m_table->setItem(r, 0, tick);
        auto *name = new QTableWidgetItem(m_maps[r]->Name);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        m_table->setItem(r, 1, name);
        auto *box = new BvXPComboBox;
        for (const auto &e : kEntries)
            box->addItem(EmapColors::icon(e[1]), LoadStringFromID(e[0]), e[1]);
        m_table->setCellWidget(r, 2, box);
    }
    auto *row = new QHBoxLayout;
    row->addStretch();
    m_yes = new QPushButton(LoadStringFromID(315), this);
    m_yes->setObjectName(QStringLiteral("m_pYes"));
    m_cancel = new QPushButton(LoadStringFromID(28), this);
    m_cancel->setObjectName(QStringLiteral("m_pCancel"));
    row->addWidget(m_yes);
    row->addWidget(m_cancel);
    row->addStretch();
    column->addWidget(m_table);
    column->addLayout(row);
    connect(m_yes, &QPushButton::clicked, this, &Widget_emap_addHotRegion::yes);
    connect(m_cancel, &QPushButton::clicked, this, &Widget_emap_addHotRegion::cancel);
}

QList<Widget_emap_addHotRegion::Choice> Widget_emap_addHotRegion::choices() const
{
    QList<Choice> out;
    for (int r = 0; r < m_maps.size(); ++r) {
        if (m_table->item(r, 0)->checkState() != Qt::Checked)
            continue;
        auto *box = qobject_cast<BvXPComboBox *>(m_table->cellWidget(r, 2));
        out.append({m_maps[r], m_table->item(r, 1)->text(), EmapColors::name(box ? box->currentData().toInt() : 1)});
    }
    return out;
}

void Widget_emap_addHotRegion::yes()
{
    // A name still being typed is taken as it stands.
    if (QWidget *editor = m_table->focusWidget())
        QMetaObject::invokeMethod(m_table, "commitData", Q_ARG(QWidget *, editor));
    emit doneRequest(1, nullptr);
}

void Widget_emap_addHotRegion::cancel()
{
    emit doneRequest(-1, nullptr);
}
