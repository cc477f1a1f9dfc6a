/*
 * Limits the text length and, unless freeEditing() allows more, reduces keyboard and mouse input
 * to typing and moving the cursor. Text changes pass through onTextChanged(), which trims an
 * overlong text before it emits pwdChanged. The event handlers block an action by returning
 * without calling the base class.
 */
#include "widgets/inputs/bvLineEdit.h"

#include "widgets/KitEnvironment.h"

#include <QKeyEvent>
#include <QMouseEvent>

bvLineEdit::bvLineEdit(QWidget *parent) : bvBaseLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &bvLineEdit::onTextChanged);
}

bool bvLineEdit::freeEditing()
{
    return KitEnvironment::isEdition(79);
}

void bvLineEdit::onTextChanged(const QString &text)
{
    QString now = text;
    // With the limit at 32, a 33rd character makes setText() run this handler again, so pwdChanged
    // is emitted twice with the same 32 characters. The last character is dropped, wherever the
    // new one was typed.
    if (now.size() > m_nMaxLength) {
        now.chop(1);
        setText(now);  // itself a change, handled the same way before we go on
    }
    emit pwdChanged(now);
}

void bvLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (freeEditing()) {
        bvBaseLineEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy)
        || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) {
        return;
    }
    // Modifiers are not looked at, so Shift+Left moves the cursor instead of extending a
    // selection.
    switch (event->key()) {
    case Qt::Key_Home:
        setCursorPosition(0);
        return;
    case Qt::Key_End:
        setCursorPosition(text().size());
        return;
    case Qt::Key_Left:
        cursorBackward(false);
        return;
    case Qt::Key_Right:
        cursorForward(false);
        return;
    default:
        bvBaseLineEdit::keyPressEvent(event);
    }
}

void bvLineEdit::mousePressEvent(QMouseEvent *event)
{
    if (freeEditing()) {
        bvBaseLineEdit::mousePressEvent(event);
        return;
    }
    // The base handler would also begin a selection, so only the cursor is placed here.
    setCursorPosition(cursorPositionAt(event->localPos().toPoint()));
}

// The base class would select the word under the pointer.
void bvLineEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (freeEditing())
        bvBaseLineEdit::mouseDoubleClickEvent(event);
}

// The base class would extend a selection while dragging.
void bvLineEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (freeEditing())
        bvBaseLineEdit::mouseMoveEvent(event);
}
