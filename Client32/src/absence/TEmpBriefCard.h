#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>

class QLineEdit;
class TDataSource;

// The read-only card with an employee's main data under the "Details" band. It follows the
// current row of the data source it is bound to (one of the data module's brief-details sets),
// so it shows whatever the last brief-details operation fetched.
class TEmpBriefCard : public QFrame
{
    Q_OBJECT

public:
    // The columns shown, in order, with their captions.
    struct TCardField
    {
        const char* column;
        const char* caption;
    };
    static const QList<TCardField>& CardFields();

    explicit TEmpBriefCard(TDataSource* source, QWidget* parent = nullptr);

    // The text box of a column ("edSURNAME" for SURNAME).
    QLineEdit* FieldEdit(const QString& column) const;
    static QString EditName(const QString& column);

private:
    void BuildFields();
    void Refresh();

    QPointer<TDataSource> m_source;
    QList<QLineEdit*> m_edits;
};
