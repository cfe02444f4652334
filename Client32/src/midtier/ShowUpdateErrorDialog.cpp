/*
 * Runs the reconcile form for one refused row around a logic object. Any outcome but an accepted
 * form aborts, and Correct copies the typed values into the error before returning.
 */
#include "ShowUpdateErrorDialog.h"

#include "TDialogs.h"
#include "TReconcileErrorLogic.h"

namespace {
constexpr int kAccepted = 1; // QDialog::Accepted, without depending on the widgets library
}

TReconcileAction ShowUpdateErrorDialog(TReconcileError& error)
{
    TReconcileErrorLogic logic(error);
    if (TDialogs::Instance().ExecForm(QStringLiteral("TMyReconcileErrorForm"), &logic) != kAccepted)
        return raAbort;
    if (logic.selectedAction() == raCorrect)
        logic.applyCorrections();
    return logic.selectedAction();
}
