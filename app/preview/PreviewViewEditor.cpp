#include "preview/PreviewViewEditor.h"

#include "model/BvView.h"
#include "preview/AddCruiseTaskDialog.h"
#include "preview/CruiseSetting.h"
#include "tree/previewtreelist.h"
#include "widgets/dialogs/Dialog_Base.h"

void PreviewViewEditor::install()
{
    previewtreelist::setViewEditor([](BvView &record, const QString &title, previewtreelist *panel) {
        auto *editor = new AddCruiseTaskDialog(&record, nullptr);
        editor->setisCruiset();
        // The editor's save hands the view to the panel, which stores it; the dialog's own
        // result says nothing more.
        QObject::connect(editor, &AddCruiseTaskDialog::sigInform, panel, &previewtreelist::addoralter);
        Dialog_Base dlg(editor, title, nullptr, true, 0);
        CruiseSetting::runModal(dlg);
    });
}
