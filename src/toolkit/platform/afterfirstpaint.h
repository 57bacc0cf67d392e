#pragma once

#include <functional>

class QObject;

// Runs `call` once, after the program's first window has painted and what came with the
// painting is done: when the program would otherwise wait for the next event. Start-up work
// that the first picture does not need waits there, so that the window shows sooner. The call
// is dropped if `context` goes first.
void runAfterFirstPaint(QObject *context, std::function<void()> call);
