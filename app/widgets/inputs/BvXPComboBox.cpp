/*
 * Adjusts the palette and the drop-down view once, in the constructor; all other behaviour is
 * inherited.
 */
#include "widgets/inputs/BvXPComboBox.h"

#include <QListView>
#include <QPalette>

BvXPComboBox::BvXPComboBox(QWidget *parent) : bvBaseComboBox(parent)
{
    QPalette pal = palette();
    // A palette holds a colour for each group, so setting one alone would let the text change
    // colour with focus or disabling.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(g, QPalette::HighlightedText, Qt::black);
    setPalette(pal);
    setView(new QListView());  // the combo takes ownership
}
