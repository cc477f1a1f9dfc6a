/*
 * Sends each modal run through a replaceable hook and falls back to exec(), confirm included.
 */
#include "users/BvUserDialogs.h"

#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"

namespace BvUserDialogs {
namespace {

RunHook &hookSlot()
{
    // Built on first use, so a hook can be set at any time during start-up.
    static RunHook h;
    return h;
}

}  // namespace

void setRunHook(RunHook hook) { hookSlot() = std::move(hook); }

int run(Dialog_Base *frame)
{
    if (!frame)
        return Dialog_Base::ClosedResult;
    if (hookSlot())
        return hookSlot()(frame);
    return frame->exec();
}

bool confirm(const QString &text, const QString &title, QWidget *parent)
{
    auto *box = new Widget_ConfirmBox(text, nullptr);
    Dialog_Base frame(box, title, parent);
    frame.setModal(true);
    frame.activateWindow();
    // Any result other than Yes, such as closing the frame, counts as no.
    return run(&frame) == Widget_ConfirmBox::Yes;
}

}  // namespace BvUserDialogs
