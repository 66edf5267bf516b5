#pragma once
// The start routine: the six windows created in order, the loop, the windows
// destroyed in reverse order, then the end step.

// Creates frmMain, frmOptions, frmPathSelect, frmPlayer, frmConfirm and
// frmSchedule, each completely before the next.
void CreateForms();
// Destroys the windows that exist, in the reverse order of their creation.
void DestroyForms();
// The whole program: defaults, application object, windows, title, loop, end.
int CantorecMain(int argc, char** argv);
