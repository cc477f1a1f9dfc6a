/*
 * Builds a table of hot keys from a model and a delegate: a key change reported by the delegate
 * goes by signal to the model, and the model's save() decides whether the set is stored. The view
 * must exist before init() attaches the other two, and both must exist before they are connected.
 */
#include "settingspages/widget_config_hotkey.h"

#include "base/XmlLanguage.h"
#include "widgets/delegates/HotkeyItemDelegate.h"
#include "settingspages/HotkeyItemModel.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QTableView>

widget_config_hotkey::widget_config_hotkey(QWidget *parent) : QWidget(parent)
{
    setupUi();
    init();
    connect(m_delegate, &HotkeyItemDelegate::ModifyHotReq, m_model, &HotkeyItemModel::ModifyHotRes);
}

void widget_config_hotkey::setupUi()
{
    setObjectName(QStringLiteral("widget_config_hotkey"));
    resize(400, 300);
    auto *grid = new QGridLayout(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("tableView"));
    grid->addWidget(m_view, 0, 0);
}

void widget_config_hotkey::init()
{
    m_model = new HotkeyItemModel(this);
    m_view->setModel(m_model);
    m_delegate = new HotkeyItemDelegate(this);
    m_view->setItemDelegate(m_delegate);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->horizontalHeader()->setFixedHeight(30);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->verticalHeader()->setVisible(false);
    m_view->setMouseTracking(true);
    m_view->horizontalHeader()->setMouseTracking(true);
    // Runs before the two explicit widths, which override it for columns 0 and 1; in the other
    // order they would be lost.
    m_view->resizeColumnsToContents();
    m_view->setColumnWidth(0, 400);
    m_view->setColumnWidth(1, 100);
    m_view->setAlternatingRowColors(true);
    m_view->setShowGrid(false);
}

void widget_config_hotkey::setDefault()
{
    m_model->initModel(true);
}

bool widget_config_hotkey::SaveCurHotConfig()
{
    QString conflict;
    if (m_model->save(&conflict))
        return true;
    // Both texts go into one arg() call, so a "%2" inside the conflict text is not taken for a
    // placeholder.
    Msg() << QStringLiteral("%1%2").arg(conflict, LoadStringFromID(1533));
    return false;
}
