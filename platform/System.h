#pragma once
// Clock, arithmetic and folder helpers in the shape the windows use them.
#include <QString>
#include <cstdint>
#include <functional>

class QObject;

// Milliseconds since an arbitrary start, monotonic, never wraps.
std::int64_t GetTickCount();
// a * b / c with a 64-bit intermediate, rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);
void Sleep(unsigned ms);

// Folder of the running executable, without a trailing "/": where the build
// puts the control modules.
QString ExecutableFolder();
// The program folder, without a trailing "/": the executable's folder, or the
// folder named by CANTORA_PROGRAM_FOLDER (settings kept apart, as the tests do).
QString ProgramFileFolder();
// The folder with a "/" appended unless it has one or is blank.
QString WithSlash(const QString& Folder);

// Runs fn on the thread of context (the GUI thread for a window or control),
// through its event loop; dropped when context is gone by then.
void RunOnThreadOf(QObject* context, std::function<void()> fn);
