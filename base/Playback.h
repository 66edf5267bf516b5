#pragma once
// The steps of playback that both windows run, each on its own playback and
// file controls. Positions are samples of the file; the progress bar shows
// thousandths of the file's length.
class TAudioFile;
class TAudioPlayer;
class TsuiTrackBar;

// Starts the output of File; a start the control refuses closes the file.
// True when it runs.
bool StartOutput(TAudioPlayer& Player, TAudioFile& File);
// Seeks File to where the progress bar stands; returns the sample reached,
// from which the output counts.
int SeekToProgress(TAudioFile& File, const TsuiTrackBar& Progress);
// The output starts again where the progress bar was let go, from the new
// PlayedBase. The caller queues the first block.
void RestartAtProgress(TAudioPlayer& Player, TAudioFile& File, const TsuiTrackBar& Progress, int& PlayedBase);
// Shows Position of Length on the progress bar, at most at its end, unless
// the user is dragging the bar.
void ShowProgress(TsuiTrackBar& Progress, int Position, int Length);
// Pause: the output stops; the base moves on by what was heard. The file
// stays open.
void PauseOutput(TAudioPlayer& Player, int& PlayedBase);
// Resume: the output goes on one sample past the paused position, which stays
// the base (as StartOutput).
void ResumeOutput(TAudioPlayer& Player, TAudioFile& File, int PlayedBase);
