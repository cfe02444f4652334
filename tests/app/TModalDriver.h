#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <QTimer>

#include <functional>

// Plays the user at modal dialogs for tests that run code which calls exec(). Each step waits
// for a modal dialog of its class to be on the screen (and for its condition, if any), then acts
// on it: fills fields, presses a button. A modal dialog nobody expected is recorded as
// "!<class>" and rejected, so a test never hangs on it.
//
//   TModalDriver driver;
//   driver.Expect<TfrmTQShell_Splash>([](TfrmTQShell_Splash* d) { d->btnCancel()->click(); });
//   startup.Start();
//   QCOMPARE(driver.Seen(), QStringList{"TfrmTQShell_Splash"});
class TModalDriver : public QObject
{
    Q_OBJECT

public:
    using TAction = std::function<void(QDialog*)>;
    using TCondition = std::function<bool()>;

    explicit TModalDriver(QObject* parent = nullptr);

    void Expect(const QString& className, TAction action, TCondition ready = {});
    template <typename T>
    void Expect(std::function<void(T*)> action, TCondition ready = {})
    {
        Expect(QString::fromLatin1(T::staticMetaObject.className()),
               [action](QDialog* dialog) { action(static_cast<T*>(dialog)); }, std::move(ready));
    }

    qsizetype Pending() const { return m_steps.size(); }
    // The class names of the dialogs acted on, in order ("!<class>" for unexpected ones).
    const QStringList& Seen() const { return m_seen; }

private:
    struct TStep
    {
        QString className;
        TAction action;
        TCondition ready;
    };

    void Poll();

    QQueue<TStep> m_steps;
    QStringList m_seen;
    QTimer m_timer;
    QPointer<QDialog> m_sighted;  // seen on the previous poll: acted on at the next one
};
