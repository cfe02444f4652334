#pragma once

#include "TDataSetTypes.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

class TField;
class TReconcileError;
class TReconcileFieldModel;

// What the update-error dialog shows and decides, without widgets: the field rows of one refused
// row, the grid's columns and rows under the chosen action and filters, the actions offered,
// the state of the two filter check boxes and the corrections typed in. The Qt form only mirrors it.
class TReconcileErrorLogic : public QObject
{
    Q_OBJECT

public:
    enum Column { FieldNameColumn, NewValueColumn, ConflictColumn, OriginalColumn };

    struct FieldRow {
        TField* field = nullptr;
        QString fieldName;
        QString newValue;
        QString oldValue;
        QString conflictValue;
        QString editedValue;
        bool edited = false;
    };

    explicit TReconcileErrorLogic(TReconcileError& error, QObject* parent = nullptr);
    ~TReconcileErrorLogic() override;

    TReconcileError& error() const { return m_error; }
    QString caption() const;
    QString updateKindText() const;
    QString errorText() const;

    const QList<FieldRow>& fieldRows() const { return m_rows; }
    bool hasConflictColumn() const { return m_hasConflict; }
    bool hasNewValueColumn() const;
    const QList<Column>& columns() const { return m_columns; }
    QStringList columnTitles() const;
    int columnIndex(Column column) const { return int(m_columns.indexOf(column)); }

    const QList<TReconcileAction>& actions() const { return m_actions; }
    static QString actionText(TReconcileAction action);
    TReconcileAction selectedAction() const { return m_action; }
    void setSelectedAction(TReconcileAction action);

    bool conflictingOnly() const { return m_conflictingOnly; }
    void setConflictingOnly(bool on);
    bool conflictingOnlyEnabled() const { return m_hasConflict; }
    bool changedOnly() const { return m_changedOnly; }
    void setChangedOnly(bool on);
    bool changedOnlyEnabled() const { return hasNewValueColumn(); }

    // The grid: the field rows that pass the filters, or the single row "<No Records>".
    TReconcileFieldModel* model() const { return m_model; }
    QList<int> shownRows() const;
    QString cellText(int fieldRow, Column column) const;
    bool canEdit() const { return m_action == raCorrect && hasNewValueColumn(); }
    void setEditedValue(int fieldRow, const QString& text);

    // Writes every edited value into the refused row's new values (Correct). Throws
    // EDatabaseError when a typed value does not fit its field.
    void applyCorrections();

    // "<Unchanged>" for a value that is not there, "(Binary)" for binary field types, else its text.
    static QString valueText(const std::optional<QVariant>& value, const TField* field);

signals:
    void changed();

private:
    void refill();

    TReconcileError& m_error;
    QList<FieldRow> m_rows;
    QList<Column> m_columns;
    QList<TReconcileAction> m_actions;
    TReconcileAction m_action = raSkip;
    bool m_hasConflict = false;
    bool m_conflictingOnly = false;
    bool m_changedOnly = false;
    TReconcileFieldModel* m_model = nullptr;
};
