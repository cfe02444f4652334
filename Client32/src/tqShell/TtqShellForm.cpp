/*
 * Base for module forms. Construct stores the argument lines both as a list and as INI strings,
 * then calls the FormCreate hook. ShowModule embeds the form into the shell panel. The other
 * virtuals supply defaults: no key handling, leaving always allowed, and release clearing the
 * arguments. The bar manager and popup menu are found among the form's children.
 */
#include "TtqShellForm.h"

#include "TtqBarManager.h"
#include "TtqPopupMenu.h"
#include "TtqShellAdvanced.h"

#include <QLayout>
#include <QRegularExpression>

TtqShellForm::TtqShellForm(QWidget* parent)
    : QWidget(parent)
{
}

TtqShellForm::~TtqShellForm() = default;

void TtqShellForm::Construct(const QString& argumentsText)
{
    SetArguments(SplitLines(argumentsText));
    FormCreate();
}

QStringList TtqShellForm::SplitLines(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    // CRLF, LF or CR each end a line. A single trailing break adds no empty line, so "a\r\nb\n"
    // gives [a, b], and an empty text gives an empty list.
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TtqShellForm::ShowModule(QWidget* panel, const QString& keyfield)
{
    // Reparenting happens only on the first call. Later calls just show the form again and keep
    // the first keyfield and services pointer.
    if (!m_embedded) {
        setParent(panel);
        setWindowFlags(Qt::Widget);
        if (panel && panel->layout())
            panel->layout()->addWidget(this);
        else if (panel)
            setGeometry(panel->rect());
        m_keyfield = keyfield;
        m_embedded = true;
        m_shellServices = TtqShellAdvanced::Instance();
    }
    show();
}

TtqBarManager* TtqShellForm::GetBarManager()
{
    return findChild<TtqBarManager*>();
}

void TtqShellForm::SetNodeID(int id)
{
    m_nodeId = id;
}

int TtqShellForm::GetNodeID() const
{
    return m_nodeId;
}

TtqPopupMenu* TtqShellForm::GetPopupMenu()
{
    return findChild<TtqPopupMenu*>();
}

void TtqShellForm::SetModuleVisible(bool visible)
{
    setVisible(visible);
}

void TtqShellForm::RefreshModule()
{
}

QStringList& TtqShellForm::GetArguments()
{
    return m_arguments;
}

void TtqShellForm::SetArguments(const QStringList& lines)
{
    m_arguments = lines;
    m_argumentsIni.SetStrings(lines);
}

bool TtqShellForm::ReleaseModule()
{
    m_arguments.clear();
    m_argumentsIni.Clear();
    return true;
}

bool TtqShellForm::CanLeave()
{
    return true;
}

TKeyHandler TtqShellForm::GetKeyHandler()
{
    return [this](QKeyEvent* event) { return FormKeyDown(event); };
}

void TtqShellForm::FormCreate()
{
}

bool TtqShellForm::FormKeyDown(QKeyEvent*)
{
    return false;
}
