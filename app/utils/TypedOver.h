#pragma once
// A remembered password is replaced, never edited in place: the first edit of a field that holds
// one keeps only what that edit typed.
#include <QString>

// What one edit of a line edit put into a field that held `stored`: the edited text without what
// it still shares with `stored` at its start and its end. Empty when the edit only deleted. The
// cursor and the selection do not matter, so a character typed in the middle of the hidden
// password, or over all of it selected, is the one kept.
QString bvTypedOver(const QString &stored, const QString &edited);
