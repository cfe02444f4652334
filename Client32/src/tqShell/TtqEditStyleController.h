#pragma once

#include "TEditStyle.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// One edit style shared by many editors: the editors attached to it take its style, and take
// it again whenever the style changes. An editor belongs to one controller at a time;
// attaching it to another takes it away from the first.
class TtqEditStyleController : public QObject
{
    Q_OBJECT

public:
    TtqEditStyleController(const QString& name, const TEditStyle& style, QObject* parent = nullptr);
    // The editors keep their look but are no longer attached.
    ~TtqEditStyleController() override;

    const TEditStyle& Style() const { return m_style; }
    void SetStyle(const TEditStyle& style);

    void Attach(QWidget* editor);
    void Detach(QWidget* editor);
    bool IsAttached(const QWidget* editor) const;
    // The controller an editor is attached to, or nullptr.
    static TtqEditStyleController* ControllerOf(const QWidget* editor);

private:
    TEditStyle m_style;
    QList<QPointer<QWidget>> m_editors;
};
