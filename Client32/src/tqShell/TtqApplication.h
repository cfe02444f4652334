#pragma once

#include <QApplication>

#include <memory>

class TQtDialogs;

// The application object: its notify is the application-wide error handler, so no exception
// crosses the event loop. It installs the Qt dialogs for everything below the GUI.
class TtqApplication : public QApplication
{
    Q_OBJECT

public:
    TtqApplication(int& argc, char** argv);
    ~TtqApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    TQtDialogs& Dialogs() { return *m_dialogs; }

private:
    std::unique_ptr<TQtDialogs> m_dialogs;
};
