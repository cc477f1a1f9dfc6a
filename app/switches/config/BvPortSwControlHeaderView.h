#pragma once
// The header of the switch's port tables: its own titles, a down arrow beside every title but
// the port name, and a menu of the column's values behind the arrow. A choice is emitted with
// its column; the table's model applies it to every row that accepts it.
#include <QHeaderView>
#include <QMap>
#include <QRect>
#include <QStringList>

class QMenu;

class BvPortSwControlHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    // kind 0 port properties, 1 long distance, 2 PoE ports.
    BvPortSwControlHeaderView(int kind, Qt::Orientation orientation, QWidget *parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role) const;
    void SelAction(int menuNumber, QAction *action);

    int menuCount() const { return m_menus.size(); }
    QMenu *menu(int number) const { return m_menus.value(number); }
    // Where the arrow of a painted section sits (empty before its first paint).
    QRect arrowRect(int section) const { return m_arrows.value(section); }
    // Shows the menu (tests replace it: QMenu::exec runs a loop of its own).
    static void (*s_showMenu)(QMenu *menu, const QPoint &globalPos);

signals:
    void ChangeSwStateSig(int column, QString text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    int m_kind;
    QStringList m_titles;
    QList<QMenu *> m_menus;
    QList<QMap<QAction *, QString>> m_actionTexts;
    mutable QMap<int, QRect> m_arrows;
};
