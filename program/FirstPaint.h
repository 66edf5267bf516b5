#pragma once
// Benchmark hook for timing start-up (bench/startup): with
// CANTORA_EXIT_AT_FIRST_PAINT=1 in the environment, the window's first paint
// writes "first-paint <CLOCK_MONOTONIC nanoseconds>" to standard error and
// ends the event loop. Without the variable it does nothing.
class QWidget;

void ExitAtFirstPaintWhenAsked(QWidget* window);
