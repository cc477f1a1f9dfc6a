#pragma once
// The modal frame of the AI alarm tab's popups and choosers. The caller keeps the content: it is
// taken out of the frame before the frame goes, so the caller reads its choices afterwards.
#include <QString>

class QWidget;

namespace aialarm {

// Runs `content` in a counted Dialog_Base titled `title`; the frame's result (0 for OK or Save,
// -1 for Cancel, the close button or Escape).
int runFramed(QWidget *content, const QString &title, QWidget *parent);

}  // namespace aialarm
