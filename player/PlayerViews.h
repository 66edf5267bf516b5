#pragma once
// How the player window dresses its views, for the window and for the tests
// that draw them as it shows them.
#include "controls/RAVUzuveDiduvud.h"
#include "controls/SonelEqualizer.h"

// The level display: the fire look up to 6 kHz on the dark panel, -11 dB marked.
void SetUpLevelDisplay(TRAVUzuveDiduvud& display);
// The equalizer panel: twelve sliders with ticks and their inscriptions.
void SetUpEqualizer(TSonelEqualizer& equalizer);
