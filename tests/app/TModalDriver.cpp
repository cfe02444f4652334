#include "TModalDriver.h"

#include <QApplication>

namespace {
constexpr int kPollIntervalMs = 20;
}

TModalDriver::TModalDriver(QObject* parent)
    : QObject(parent)
{
    m_timer.setInterval(kPollIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TModalDriver::Poll);
    m_timer.start();
}

void TModalDriver::Expect(const QString& className, TAction action, TCondition ready)
{
    m_steps.enqueue({className, std::move(action), std::move(ready)});
}

void TModalDriver::Poll()
{
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) {
        m_sighted = nullptr;
        return;
    }
    // Acting one poll after the dialog appeared lets what it posts on showing happen first.
    if (m_sighted != dialog) {
        m_sighted = dialog;
        return;
    }
    const QString className = QString::fromLatin1(dialog->metaObject()->className());
    if (m_steps.isEmpty() || m_steps.head().className != className) {
        m_seen << QLatin1Char('!') + className;
        m_sighted = nullptr;
        dialog->reject();
        return;
    }
    if (m_steps.head().ready && !m_steps.head().ready())
        return;
    const TStep step = m_steps.dequeue();
    m_seen << className;
    m_sighted = nullptr;  // shown again later, it is again given a poll to settle
    step.action(dialog);
}
