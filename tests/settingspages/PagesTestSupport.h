#pragma once
// One temporary HOME, configuration folder and settings file for the whole test process: the
// settings object lays out its data folder once, at its first use.
#include <QString>

namespace pagestest {

// Sets the paths up on the first call; returns the temporary root.
QString root();
// Empties the settings file and resets the login mode and edition flags.
void freshSettings();

}  // namespace pagestest
