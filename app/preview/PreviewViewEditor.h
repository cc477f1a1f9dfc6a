#pragma once

// The saved-view panel of the live page edits its views with the tour-view editor in plain
// mode; the panel's module lies below this one, so the editor is handed to it here.
namespace PreviewViewEditor {
void install();
}
