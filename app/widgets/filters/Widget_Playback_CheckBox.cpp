/*
 * Builds one filter row and turns user clicks into signals. A click on the box, or a left click
 * elsewhere on the row, ends in QCheckBox::clicked and so in onUserClick, which picks the signal
 * by m_isAll. OnInitDlg sets that role, the label and the colour; until it runs the row is an
 * ordinary one.
 */
#include "widgets/filters/Widget_Playback_CheckBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QLabel>
#include <QMouseEvent>

namespace {

// A user click turns an unchecked or partial box checked and a checked box unchecked; the
// partial state is only ever set by the program.
class PlaybackFilterIndicator : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override
    {
        // The stock tri-state cycle would stop at partial between unchecked and checked, so the
        // next state is chosen here.
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

}  // namespace

Widget_Record_color::Widget_Record_color(QWidget *parent) : QFrame(parent)
{
    // Narrowed by the row to 30 x 16.
    setFixedSize(400, 250);
}

void Widget_Record_color::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setBrush(QBrush(m_colour));
    p.drawRect(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)));
}

// The row's form: the box and the swatch in a 40 x 18 cell, then the wrapped label.
Widget_Playback_CheckBox::Widget_Playback_CheckBox(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Widget_Playback_CheckBox"));
    resize(180, 35);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumSize(180, 25);
    setMaximumSize(16777215, 35);
    setWindowTitle(QStringLiteral("Form"));
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_3"));
    outer->setSpacing(6);
    outer->setContentsMargins(1, 1, 1, 1);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto *cell = new QWidget(this);
    cell->setObjectName(QStringLiteral("widget_2"));
    cell->setFixedSize(40, 18);
    auto *grid = new QGridLayout(cell);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    auto *pair = new QHBoxLayout;
    pair->setObjectName(QStringLiteral("horizontalLayout"));
    m_box = new PlaybackFilterIndicator(cell);
    m_box->setFixedSize(16, 16);
    m_box->setObjectName(QStringLiteral("HeadercheckBox"));
    m_swatch = new Widget_Record_color(cell);
    m_swatch->setObjectName(QStringLiteral("m_pColorWidget"));
    // The swatch fixes itself at 400 x 250. Its minimum must drop to 0 for the 30 x 16 maximum
    // below to take hold.
    m_swatch->setMinimumSize(0, 0);
    m_swatch->setMaximumSize(30, 16);
    m_swatch->setFrameShape(QFrame::StyledPanel);
    m_swatch->setFrameShadow(QFrame::Raised);
    pair->addWidget(m_box);
    pair->addWidget(m_swatch);
    grid->addLayout(pair, 0, 0);
    m_label = new QLabel(QStringLiteral("TextLabel"), this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setMinimumSize(125, 23);
    m_label->setWordWrap(true);
    row->addWidget(cell);
    row->addWidget(m_label);
    outer->addLayout(row);
    connect(m_box, &QCheckBox::clicked, this, &Widget_Playback_CheckBox::onUserClick);
}

void Widget_Playback_CheckBox::OnInitDlg(const QString &text, const QColor &colour, bool isAll)
{
    m_label->setText(text);
    m_colour = colour;
    m_swatch->setBackground(colour);
    // setBackground only stores the colour, so a repaint has to be asked for.
    m_swatch->update();
    m_isAll = isAll;
    m_box->setTristate(isAll);
}

void Widget_Playback_CheckBox::setCheckedStatus(Qt::CheckState state)
{
    // Holds back the box's own signals too, for code that listens through box(). The blocker
    // restores the earlier blocking when it leaves scope.
    const QSignalBlocker quiet(m_box);
    m_box->setCheckState(state);
}

void Widget_Playback_CheckBox::setChecked(bool checked)
{
    setCheckedStatus(checked ? Qt::Checked : Qt::Unchecked);
}

bool Widget_Playback_CheckBox::isChecked() const
{
    // A partial all-box does not count as checked, because some of its members are off. In an
    // ordinary row, any state but unchecked counts.
    if (m_isAll)
        return m_box->checkState() == Qt::Checked;
    return m_box->checkState() != Qt::Unchecked;
}

Qt::CheckState Widget_Playback_CheckBox::checkState() const
{
    return m_box->checkState();
}

QString Widget_Playback_CheckBox::text() const
{
    return m_label->text();
}

void Widget_Playback_CheckBox::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // The inner box handles clicks on itself; this serves the label, the swatch and the gaps.
    // click() takes the same path as a direct click, so onUserClick runs, and it does nothing
    // while the box is disabled.
    if (event->button() == Qt::LeftButton)
        m_box->click();
}

void Widget_Playback_CheckBox::onUserClick()
{
    // clicked arrives after nextCheckState, so this reads the new state: a click on a partial box
    // reports true.
    const bool on = m_box->checkState() == Qt::Checked;
    if (m_isAll)
        emit checkAll(on);
    else
        emit checked(on);
}
