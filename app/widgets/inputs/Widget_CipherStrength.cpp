/*
 * Rates a text by its length and its mix of character classes and shows the result on three
 * coloured bars. A text change runs through rate(), and show() stores the level and hands each bar
 * one of four style sheets that were built once at construction.
 */
#include "widgets/inputs/Widget_CipherStrength.h"

#include <QHBoxLayout>
#include <QRegularExpression>

Widget_CipherStrength::Widget_CipherStrength(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            layout->addSpacing(4);
        m_bars[i] = new QWidget(this);
        m_bars[i]->setObjectName(QStringLiteral("Widget_Password_Level"));
        m_bars[i]->setMinimumWidth(40);
        m_bars[i]->setFixedHeight(10);
        m_bars[i]->setAttribute(Qt::WA_StyledBackground, true);
        layout->addWidget(m_bars[i]);
    }
    // Has to follow the loop, because it ends in show(), which uses all three bars.
    InitPasswordStrength();
}

void Widget_CipherStrength::InitPasswordStrength()
{
    const QString tpl =
        QStringLiteral("QWidget#Widget_Password_Level{ background-color:rgb(%1);  border-radius: 10px;}");
    m_green = tpl.arg(QStringLiteral("80,198,100"));
    m_yellow = tpl.arg(QStringLiteral("255,210,55"));
    m_red = tpl.arg(QStringLiteral("228,51,51"));
    m_grey = tpl.arg(QStringLiteral("231,233,234"));
    show(None);
}

Widget_CipherStrength::Level Widget_CipherStrength::rate(const QString &text)
{
    if (text.isEmpty())
        return None;
    // Length comes before variety: "Ab1!" has all four classes and is still Weak.
    if (text.size() < 8)
        return Weak;
    static const QRegularExpression upper(QStringLiteral("[A-Z]+"));
    static const QRegularExpression lower(QStringLiteral("([a-z]+)"));
    static const QRegularExpression digit(QStringLiteral("((\\d+))"));
    // Anything but an ASCII letter or digit counts here, so a space or an accented letter adds a
    // class.
    static const QRegularExpression other(QStringLiteral("([^A-Za-z0-9]+)"));
    int classes = 0;
    for (const QRegularExpression *re : {&upper, &lower, &digit, &other}) {
        if (re->match(text).hasMatch())
            ++classes;
    }
    // With eight characters each, "abcdefgh" has one class and is Weak, "abcdefg1" has two and is
    // Medium, "Abcdefg1" has three and is Strong.
    if (classes >= 3)
        return Strong;
    return classes == 2 ? Medium : Weak;
}

void Widget_CipherStrength::onPasswordEditTextChange(const QString &text)
{
    show(rate(text));
}

// This name hides QWidget::show() for calls through this class; use setVisible(true) to make the
// widget itself visible.
void Widget_CipherStrength::show(Level level)
{
    m_level = level;
    // All bars start grey and a level overrides them from the left, so a drop from Strong to Weak
    // also resets the other two.
    const QString *styles[3] = {&m_grey, &m_grey, &m_grey};
    switch (level) {
    case None: break;
    case Weak: styles[0] = &m_red; break;
    case Medium: styles[0] = styles[1] = &m_yellow; break;
    case Strong: styles[0] = styles[1] = styles[2] = &m_green; break;
    }
    for (int i = 0; i < 3; ++i)
        m_bars[i]->setStyleSheet(*styles[i]);
}

QString Widget_CipherStrength::barStyle(int bar) const
{
    return bar >= 0 && bar < 3 ? m_bars[bar]->styleSheet() : QString();
}
