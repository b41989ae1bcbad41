#pragma once

// What the splash screen waits for before the home page takes its place: the update flag and the
// update offer, a two-second pause (none with motion off), and the app lock's unlock when a lock
// is set. Ends silently when the splash is gone before a step.

#include "async/task.h"
#include "ui/shell/shell_context.h"

class SplashScreen;

// Replaces `splash` on the navigator with the home page once the steps are done.
Task<> runSplashSequence(ShellContext* context, SplashScreen* splash);
