/*
 * Wraps every event delivery in a try block and passes any exception to HandleException, so none
 * leaves the event loop. The constructor installs its own Qt dialogs as the process-wide TDialogs.
 */
#include "TtqApplication.h"

#include "ELvxError.h"
#include "Logging.h"
#include "TQtDialogs.h"

using namespace Qt::StringLiterals;

TtqApplication::TtqApplication(int& argc, char** argv)
    : QApplication(argc, argv)
    , m_dialogs(std::make_unique<TQtDialogs>())
{
    TDialogs::Install(m_dialogs.get());
}

TtqApplication::~TtqApplication()
{
    // Uninstalls only while its dialogs are still the installed ones, so a later Install is left
    // in place.
    if (&TDialogs::Instance() == m_dialogs.get())
        TDialogs::Install(nullptr);
}

bool TtqApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        HandleException(this, error);
    } catch (...) {
        HandleException(this, ELvxError(u"Unknown error"_s));
    }
    // Reached only after an exception; false reports the event as unhandled.
    return false;
}
