#pragma once
// Modal runs of the users' dialogs go through one place, so that tests (and a later
// automation) can answer them without a person: a hook, when installed, runs instead of exec().
#include <QString>

#include <functional>

class Dialog_Base;
class QWidget;

namespace BvUserDialogs {

using RunHook = std::function<int(Dialog_Base *frame)>;
void setRunHook(RunHook hook);

// Runs the frame modally (or through the hook) and returns its result.
int run(Dialog_Base *frame);
// A yes/cancel question: true for yes.
bool confirm(const QString &text, const QString &title, QWidget *parent = nullptr);

}  // namespace BvUserDialogs
