#pragma once
// The configuration window's services: settings, choosers, the default browser and toasts.
namespace WebPageSetup {
void install();
}
