/*
 * Fills a two-column table, a check box beside each name, and turns the ticked rows back into
 * BvUser pointers. The source user has to be set before getUserlist, because its row is left out
 * only while the table is being filled. The chosen pointers are the ones the caller passed in, so
 * those users must stay alive while the dialog and its result are in use. Both buttons end the
 * dialog through doneRequest.
 */
#include "userpages/Widget_Account_Copy.h"

#include "base/XmlLanguage.h"
#include "database/BvUser.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Widget_Account_Copy::Widget_Account_Copy(QWidget *parent) : Widget_DialogBase(parent)
{
    resize(241, 352);
    auto *v = new QVBoxLayout(this);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    v->addWidget(m_table);
    auto *row = new QHBoxLayout;
    row->addStretch();
    m_pBtnCancel = new QPushButton(this);
    m_pBtnSave = new QPushButton(this);
    m_pBtnCancel->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnSave->setObjectName(QStringLiteral("tablebtn"));
    row->addWidget(m_pBtnCancel);
    row->addWidget(m_pBtnSave);
    v->addLayout(row);
    init();
}

void Widget_Account_Copy::init()
{
    m_pBtnCancel->setText(LoadStringFromID(755));
    m_pBtnSave->setText(LoadStringFromID(757));
    connect(m_pBtnSave, &QPushButton::clicked, this, &Widget_Account_Copy::OnBtnSave);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &Widget_Account_Copy::OnBtnCancel);
}

void Widget_Account_Copy::getUserlist(const QList<BvUser *> &users)
{
    m_candidates = users;
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->setColumnCount(2);
    m_table->setColumnWidth(0, 20);
    m_table->setColumnWidth(1, qMax(0, m_table->width() - 20));
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Emptying the table first lets a second call replace the rows instead of adding to them.
    m_table->setRowCount(0);
    for (const BvUser *u : users) {
        if (!u || (m_source && u->Name == m_source->Name))
            continue;
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        auto *check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        check->setCheckState(Qt::Unchecked);
        m_table->setItem(row, 0, check);
        auto *name = new QTableWidgetItem(u->Name);
        name->setFlags(Qt::ItemIsEnabled);
        m_table->setItem(row, 1, name);
    }
}

void Widget_Account_Copy::OnBtnSave()
{
    m_chosen.clear();
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (m_table->item(row, 0)->checkState() != Qt::Checked)
            continue;
        const QString name = m_table->item(row, 1)->text();
        // Rows are matched by name because a skipped entry shifts them against m_candidates: with
        // candidates A, B, C and source A, row 0 is B while m_candidates[0] is A.
        for (BvUser *u : m_candidates) {
            if (u->Name == name)
                m_chosen.append(u);
        }
    }
    emit doneRequest(0, nullptr);
}

void Widget_Account_Copy::OnBtnCancel()
{
    emit doneRequest(-1, nullptr);
}
