#pragma once
// The maps a new hot region may open: one row per candidate map with a tick, the region's name
// and the colour of its name, each edited in an editor that a click places in the cell and that
// leaving the cell commits. The map editor reads the ticked rows after the dialog ended with 1;
// the dialog writes nothing.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QList>

class BvEmap;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

class Widget_emap_addHotRegion : public Widget_DialogBase
{
    Q_OBJECT
public:
    Widget_emap_addHotRegion(BvEmap *map, const QList<BvEmap *> &maps, QWidget *parent = nullptr);
    explicit Widget_emap_addHotRegion(QWidget *parent = nullptr);

    struct Choice
    {
        BvEmap *map;
        QString name;
        QString colour;  // a colour name of EmapColors
    };
    // The ticked rows, in the order of the candidates.
    QList<Choice> choices() const;
    QList<BvEmap *> getEmapList() const { return m_maps; }
    void setEmapList(const QList<BvEmap *> &maps) { m_maps = maps; }
    QTableWidget *getTableWidget() const { return m_table; }
    QPushButton *yesButton() const { return m_yes; }

public slots:
    void yes();
    void cancel();
    void clickItemResponse(QTableWidgetItem *item);
    void currentItemChangedResponse(QTableWidgetItem *current, QTableWidgetItem *previous);
    void getHotRegionColor(const QString &colorName);
    void getHotRegionName(const QString &hotRegionName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();

    BvEmap *m_map = nullptr;
    QList<BvEmap *> m_maps;
    QTableWidget *m_table = nullptr;
    QPushButton *m_yes = nullptr;
    QPushButton *m_cancel = nullptr;
};
