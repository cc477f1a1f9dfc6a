/*
 * Adds a trailing action that empties the field, and switches its visibility on text changes and
 * on the pointer entering or leaving. onTextChanged() records in m_bEmptied whether the last
 * change left the field empty, and enterEvent() relies on that.
 */
#include "widgets/inputs/bvClearLineEdit.h"

#include "base/ResFun.h"

#include <QAction>
#include <QIcon>

bvClearLineEdit::bvClearLineEdit(QWidget *parent) : QLineEdit(parent)
{
    m_pClearAction = new QAction(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("faceID/close"), true)),
                                 QString(), this);
    addAction(m_pClearAction, QLineEdit::TrailingPosition);
    m_pClearAction->setVisible(false);
    // Clearing emits textChanged with an empty text, so onTextChanged() then hides the button.
    connect(m_pClearAction, &QAction::triggered, this, &QLineEdit::clear);
    connect(this, &QLineEdit::textChanged, this, &bvClearLineEdit::onTextChanged);
}

void bvClearLineEdit::onTextChanged(const QString &text)
{
    if (!text.isEmpty()) {
        // The first non-empty text, such as a value filled in by code, only uses up this flag;
        // later ones show the button.
        if (m_bFirstChange)
            m_bFirstChange = false;
        else
            m_pClearAction->setVisible(true);
        m_bEmptied = false;
    } else {
        m_pClearAction->setVisible(false);
        m_bEmptied = true;
    }
}

void bvClearLineEdit::enterEvent(QEvent *event)
{
    if (!m_bEmptied)
        m_pClearAction->setVisible(true);
    QLineEdit::enterEvent(event);
}

void bvClearLineEdit::leaveEvent(QEvent *event)
{
    m_pClearAction->setVisible(false);
    QLineEdit::leaveEvent(event);
}
