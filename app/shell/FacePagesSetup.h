#pragma once
// What the face pages embed of one another across page modules: the AI search window's third tab
// is the repeat visitors page.
namespace FacePagesSetup {
void install();
}
