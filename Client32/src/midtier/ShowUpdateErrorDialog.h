#pragma once

#include "TDataSetTypes.h"

class TReconcileError;

// The update-error dialog for one refused row: shows the form "TMyReconcileErrorForm" through the
// dialogs interface and returns the chosen action. Cancel or closing the window is Abort; OK with
// Correct first writes the values typed in into the row's new values.
TReconcileAction ShowUpdateErrorDialog(TReconcileError& error);
