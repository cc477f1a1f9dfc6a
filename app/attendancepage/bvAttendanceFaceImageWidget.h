#pragma once
// The picture tile lives with the other face picture widgets, which the compare strip of the
// face search shares with this page.
#include "faceui/bvAttendanceFaceImageWidget.h"
