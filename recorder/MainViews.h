#pragma once
// How the main window dresses its views, for the window and for the tests that
// draw them as it shows them.
#include "controls/AudioVisualization.h"
#include "controls/SonelAmpBar.h"

// The visualization view: both channels as an oscilloscope on the dark panel.
void SetUpVisualization(TAudioVisualization& view);
// Each of the two level bars beside it: vertical, 0 to 100 percent.
void SetUpLevelBar(TSonelAmpBar& bar);
