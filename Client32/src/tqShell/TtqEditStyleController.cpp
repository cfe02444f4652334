/*
 * Keeps guarded pointers to the editors that share one TEditStyle and applies the style on Attach
 * and on every SetStyle. Each editor records its controller in a dynamic property. Attach reads
 * that property through ControllerOf and detaches the editor from its previous controller first.
 * Detach and the destructor clear the property only while it still names this controller.
 */
#include "TtqEditStyleController.h"

#include <QWidget>

#include <algorithm>

namespace {
// The editor's own note of its controller, so that a second controller can take it over.
constexpr const char* kControllerProperty = "lvxEditStyleController";
}

TtqEditStyleController::TtqEditStyleController(const QString& name, const TEditStyle& style, QObject* parent)
    : QObject(parent)
    , m_style(style)
{
    setObjectName(name);
}

TtqEditStyleController::~TtqEditStyleController()
{
    // Editors that were already destroyed read as null through QPointer and are skipped.
    for (const QPointer<QWidget>& editor : std::as_const(m_editors)) {
        if (editor)
            editor->setProperty(kControllerProperty, QVariant());
    }
}

void TtqEditStyleController::SetStyle(const TEditStyle& style)
{
    m_style = style;
    // Drops the entries of destroyed editors, so ApplyTo sees only live widgets.
    m_editors.removeAll(nullptr);
    for (const QPointer<QWidget>& editor : std::as_const(m_editors))
        m_style.ApplyTo(editor);
}

void TtqEditStyleController::Attach(QWidget* editor)
{
    if (!editor)
        return;
    TtqEditStyleController* previous = ControllerOf(editor);
    if (previous && previous != this)
        previous->Detach(editor);
    // Attaching an editor that is already attached re-applies the style without adding a second
    // entry.
    if (!IsAttached(editor))
        m_editors << editor;
    editor->setProperty(kControllerProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    m_style.ApplyTo(editor);
}

void TtqEditStyleController::Detach(QWidget* editor)
{
    m_editors.removeAll(editor);
    // An editor that has since been attached elsewhere keeps its property.
    if (editor && ControllerOf(editor) == this)
        editor->setProperty(kControllerProperty, QVariant());
}

bool TtqEditStyleController::IsAttached(const QWidget* editor) const
{
    return std::any_of(m_editors.cbegin(), m_editors.cend(),
                       [editor](const QPointer<QWidget>& own) { return own == editor; });
}

TtqEditStyleController* TtqEditStyleController::ControllerOf(const QWidget* editor)
{
    return editor ? qobject_cast<TtqEditStyleController*>(editor->property(kControllerProperty).value<QObject*>())
                  : nullptr;
}
