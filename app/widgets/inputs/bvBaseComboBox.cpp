#include "widgets/inputs/bvBaseComboBox.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

bvBaseComboBox::bvBaseComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    if (QLineEdit *edit = lineEdit()) {
        edit->setReadOnly(true);
        edit->setTextMargins(10, 10, 10, 5);
        // A chosen text longer than the box showed its end ("ce Heat Map"): the start is what
        // reads. Only while the field is read-only: typed text keeps its cursor.
        connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), edit, [edit] {
            if (edit->isReadOnly())
                edit->setCursorPosition(0);
        });
        // The field covers the box but for its arrow and takes the presses there.
        edit->installEventFilter(this);
    }
    // Below the form height of 35 those margins leave the text a sliver of a few pixels.
    setMinimumHeight(35);
}

QSize bvBaseComboBox::sizeHint() const
{
    QSize hint = QComboBox::sizeHint();
    const QLineEdit *edit = lineEdit();
    if (!edit || count() == 0
        || (sizeAdjustPolicy() != AdjustToContents && sizeAdjustPolicy() != AdjustToContentsOnFirstShow))
        return hint;
    int text = 0;
    const QFontMetrics fm = edit->fontMetrics();
    for (int i = 0; i < count(); ++i)
        text = qMax(text, fm.horizontalAdvance(itemText(i)));
    // What the field takes around its text at any width: its frame and padding, its text margins
    // and the two pixels a line edit keeps on each side.
    QStyleOptionFrame panel;
    panel.initFrom(edit);
    panel.rect = QRect(0, 0, 1000, edit->height());
    panel.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, edit) : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    const QMargins margins = edit->textMargins();
    const int inner = edit->style()->subElementRect(QStyle::SE_LineEditContents, &panel, edit).width()
        - margins.left() - margins.right() - 4;
    const int around = panel.rect.width() - inner;
    // The field the box gives its line edit at the hinted size.
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.rect = QRect(QPoint(0, 0), hint);
    const int field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this).width();
    const int missing = text + around - field;
    if (missing > 0)
        hint.rwidth() += missing;
    return hint;
}

void bvBaseComboBox::setReadAndWrite()
{
    if (QLineEdit *edit = lineEdit())
        edit->setReadOnly(false);
}

bool bvBaseComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // A press on the shown text opens the list, as a press on the arrow does, while the user
    // only picks from it. It goes to the box as a press on its arrow: the box's own handling
    // keeps the release that follows from closing the list again.
    QLineEdit *edit = lineEdit();
    if (watched == edit && edit->isReadOnly() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        const QPoint arrow =
            style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, this).center();
        const auto *press = static_cast<QMouseEvent *>(event);
        QMouseEvent onArrow(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), press->button(), press->buttons(),
                            press->modifiers());
        mousePressEvent(&onArrow);
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}
