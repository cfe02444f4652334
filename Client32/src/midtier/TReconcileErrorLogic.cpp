/*
 * Turns one refused row into the update-error dialog's state. The constructor formats every field
 * value as text once, then picks the grid columns, the offered actions and the starting filters
 * from the update kind and from whether any field has a conflicting value. The setters for the
 * action and the two filters ignore values that are not offered or enabled; otherwise they reset
 * the owned table model and emit changed. The model asks shownRows and cellText what to display,
 * so a cell's text depends on the selected action. Typed corrections stay as text in the rows
 * until applyCorrections hands them to the refused row.
 */
#include "TReconcileErrorLogic.h"

#include "TClientDataSet.h"
#include "TField.h"
#include "TReconcileError.h"
#include "TReconcileFieldModel.h"

#include <QStringList>

namespace {
// Marks an absent value. Rows are filtered, and conflicts detected, by comparing their text
// against it.
const QString kUnchanged = QStringLiteral("<Unchanged>");

bool isBinary(TFieldType type)
{
    switch (type) {
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftFmtMemo: case ftParadoxOle:
    case ftDBaseOle: case ftTypedBinary: case ftCursor:
        return true;
    default:
        return false;
    }
}
}

TReconcileErrorLogic::TReconcileErrorLogic(TReconcileError& error, QObject* parent)
    : QObject(parent)
    , m_error(error)
{
    // Rows are built in the error's field order, so a row index is also the field index that
    // applyCorrections passes back.
    for (int i = 0; i < error.FieldCount(); ++i) {
        TField* field = error.Field(i);
        FieldRow row;
        row.field = field;
        row.fieldName = field->DisplayName();
        row.newValue = valueText(error.NewValue(i), field);
        row.oldValue = valueText(error.OldValue(i), field);
        row.conflictValue = valueText(error.CurValue(i), field);
        m_hasConflict = m_hasConflict || row.conflictValue != kUnchanged;
        m_rows.append(row);
    }
    // A delete has no new values: its original values take the second column.
    m_columns.append(FieldNameColumn);
    m_columns.append(hasNewValueColumn() ? NewValueColumn : OriginalColumn);
    // Examples: a modify with conflicts gets Field Name, Modified Value, Conflicting Value and
    // Original Value; an insert without conflicts gets Field Name and Inserted Value; a delete
    // without conflicts gets Field Name and Original Value.
    if (m_hasConflict)
        m_columns.append(ConflictColumn);
    if (error.UpdateKind() == ukModify)
        m_columns.append(OriginalColumn);
    // Refresh and Merge are offered only when some field has a conflicting value. Abort is never
    // in this list, so setSelectedAction refuses it.
    m_actions = {raSkip, raCancel, raCorrect};
    if (m_hasConflict)
        m_actions << raRefresh << raMerge;
    // With conflicts present, the grid starts filtered to the conflicting fields.
    m_conflictingOnly = m_hasConflict;
    // Created last because its constructor calls shownRows, which needs the rows and flags set
    // above. As a child of this object, it is deleted with it.
    m_model = new TReconcileFieldModel(this);
}

TReconcileErrorLogic::~TReconcileErrorLogic() = default;

QString TReconcileErrorLogic::valueText(const std::optional<QVariant>& value, const TField* field)
{
    if (!value.has_value())
        return kUnchanged;
    // A binary field with any value, including a null one, shows "(Binary)" instead of its text.
    if (isBinary(field->DataType()))
        return QStringLiteral("(Binary)");
    try {
        return field->ValueText(*value);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

QString TReconcileErrorLogic::caption() const
{
    // Without a dataset, the caption is just "Update Error - ".
    return QStringLiteral("Update Error - ") + (m_error.DataSet() ? m_error.DataSet()->Name() : QString());
}

QString TReconcileErrorLogic::updateKindText() const
{
    switch (m_error.UpdateKind()) {
    case ukModify: return QStringLiteral("Modified");
    case ukInsert: return QStringLiteral("Inserted");
    case ukDelete: return QStringLiteral("Deleted");
    }
    return {};
}

QString TReconcileErrorLogic::errorText() const
{
    // The context, when present, goes on its own line under the message.
    return m_error.Context().isEmpty() ? m_error.Message() : m_error.Message() + u'\n' + m_error.Context();
}

bool TReconcileErrorLogic::hasNewValueColumn() const
{
    return m_error.UpdateKind() != ukDelete;
}

QStringList TReconcileErrorLogic::columnTitles() const
{
    QStringList titles;
    for (Column column : m_columns) {
        switch (column) {
        case FieldNameColumn: titles << QStringLiteral("Field Name"); break;
        // For example "Modified Value" for a modify and "Inserted Value" for an insert.
        case NewValueColumn: titles << updateKindText() + QStringLiteral(" Value"); break;
        case ConflictColumn: titles << QStringLiteral("Conflicting Value"); break;
        case OriginalColumn: titles << QStringLiteral("Original Value"); break;
        }
    }
    return titles;
}

QString TReconcileErrorLogic::actionText(TReconcileAction action)
{
    switch (action) {
    case raSkip: return QStringLiteral("Skip");
    case raAbort: return QStringLiteral("Abort");
    case raMerge: return QStringLiteral("Merge");
    case raCorrect: return QStringLiteral("Correct");
    case raCancel: return QStringLiteral("Cancel");
    case raRefresh: return QStringLiteral("Refresh");
    }
    return {};
}

void TReconcileErrorLogic::setSelectedAction(TReconcileAction action)
{
    // Reselecting the current action, or choosing one not offered, does nothing: no reset and no
    // changed signal.
    if (action == m_action || !m_actions.contains(action))
        return;
    m_action = action;
    refill();
}

void TReconcileErrorLogic::setConflictingOnly(bool on)
{
    // Turning a filter on is refused while it is disabled; turning it off is always allowed.
    if (on == m_conflictingOnly || (on && !conflictingOnlyEnabled()))
        return;
    m_conflictingOnly = on;
    refill();
}

void TReconcileErrorLogic::setChangedOnly(bool on)
{
    if (on == m_changedOnly || (on && !changedOnlyEnabled()))
        return;
    m_changedOnly = on;
    refill();
}

void TReconcileErrorLogic::refill()
{
    // The model is reset before the signal, so listeners of changed read the refiltered grid.
    m_model->refill();
    emit changed();
}

QList<int> TReconcileErrorLogic::shownRows() const
{
    QList<int> shown;
    for (int i = 0; i < m_rows.size(); ++i) {
        // A row must pass both filters: with both on, only fields that have both a conflicting
        // value and a new value are shown.
        if (m_conflictingOnly && m_rows[i].conflictValue == kUnchanged)
            continue;
        if (m_changedOnly && m_rows[i].newValue == kUnchanged)
            continue;
        shown.append(i);
    }
    return shown;
}

QString TReconcileErrorLogic::cellText(int fieldRow, Column column) const
{
    const FieldRow& row = m_rows[fieldRow];
    switch (column) {
    case FieldNameColumn:
        return row.fieldName;
    case NewValueColumn:
        // Under Correct, typed text replaces the attempted value. Cancel and Refresh show
        // "<Unchanged>" because nothing of the attempt remains.
        if (m_action == raCorrect)
            return row.edited ? row.editedValue : row.newValue;
        if (m_action == raCancel || m_action == raRefresh)
            return kUnchanged;
        return row.newValue;
    case ConflictColumn:
        return row.conflictValue;
    case OriginalColumn:
        // Merge and Refresh show the server's current value as the base where there is one;
        // otherwise the cell shows the value before the change.
        if ((m_action == raMerge || m_action == raRefresh) && row.conflictValue != kUnchanged)
            return row.conflictValue;
        return row.oldValue;
    }
    return {};
}

void TReconcileErrorLogic::setEditedValue(int fieldRow, const QString& text)
{
    // fieldRow indexes the field rows, not the grid rows. Edits are taken only while Correct is
    // selected on a non-delete.
    if (!canEdit() || fieldRow < 0 || fieldRow >= m_rows.size())
        return;
    m_rows[fieldRow].editedValue = text;
    m_rows[fieldRow].edited = true;
}

void TReconcileErrorLogic::applyCorrections()
{
    for (int i = 0; i < m_rows.size(); ++i) {
        // The error converts each edited text. A throw stops the loop with the earlier rows
        // already set.
        if (m_rows[i].edited)
            m_error.setNewValue(i, m_rows[i].editedValue);
    }
}
