#include "widgets/filters/Widget_Playback_CheckBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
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
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

}  // namespace

Widget_Playback_CheckBox::Widget_Playback_CheckBox(QWidget *parent) : QWidget(parent)
{
    m_box = new PlaybackFilterIndicator(this);
    m_swatch = new QLabel(this);
    m_swatch->setFixedSize(12, 12);
    m_label = new QLabel(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    row->addWidget(m_box);
    row->addWidget(m_swatch);
    row->addWidget(m_label, 1);
    connect(m_box, &QCheckBox::clicked, this, &Widget_Playback_CheckBox::onUserClick);
}

void Widget_Playback_CheckBox::OnInitDlg(const QString &text, const QColor &colour, bool isAll)
{
    m_label->setText(text);
    m_colour = colour;
    m_swatch->setStyleSheet(QStringLiteral("background:%1;").arg(colour.name()));
    m_isAll = isAll;
    m_box->setTristate(isAll);
}

void Widget_Playback_CheckBox::setCheckedStatus(Qt::CheckState state)
{
    const QSignalBlocker quiet(m_box);
    m_box->setCheckState(state);
}

void Widget_Playback_CheckBox::setChecked(bool checked)
{
    setCheckedStatus(checked ? Qt::Checked : Qt::Unchecked);
}

bool Widget_Playback_CheckBox::isChecked() const
{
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
    if (event->button() == Qt::LeftButton)
        m_box->click();
}

void Widget_Playback_CheckBox::onUserClick()
{
    const bool on = m_box->checkState() == Qt::Checked;
    if (m_isAll)
        emit checkAll(on);
    else
        emit checked(on);
}
