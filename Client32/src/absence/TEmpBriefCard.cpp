/*
 * Shows an employee's brief details as read-only line edits under a "Details" gradient band, one
 * edit per CardFields entry. Each edit is named from its column so FieldEdit can find it. Refresh
 * fills every edit from the data source's current row. It reruns on each model change signal and
 * on currentRowChanged. m_edits shares its index with CardFields, and Refresh relies on that.
 */
#include "TEmpBriefCard.h"

#include "TClientDataSet.h"
#include "TDataSource.h"
#include "TGradientBand.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const QList<TEmpBriefCard::TCardField>& TEmpBriefCard::CardFields()
{
    // Built once. The order sets both the form's row order and the index of each edit in m_edits.
    static const QList<TCardField> fields{
        {"EMP_NUM", "Employee Number :"}, {"SURNAME", "Surname :"},  {"FIRSTNAME", "First Name :"},
        {"START_DATE", "Start Date :"},   {"DESCRIPT", "Grade :"},   {"DEPT_DESC", "Department :"},
    };
    return fields;
}

TEmpBriefCard::TEmpBriefCard(TDataSource* source, QWidget* parent)
    : QFrame(parent)
    , m_source(source)
{
    setFrameShape(QFrame::StyledPanel);
    BuildFields();
    if (source) {
        connect(source, &QAbstractItemModel::modelReset, this, &TEmpBriefCard::Refresh);
        connect(source, &QAbstractItemModel::layoutChanged, this, &TEmpBriefCard::Refresh);
        connect(source, &QAbstractItemModel::rowsInserted, this, &TEmpBriefCard::Refresh);
        connect(source, &QAbstractItemModel::rowsRemoved, this, &TEmpBriefCard::Refresh);
        connect(source, &QAbstractItemModel::dataChanged, this, &TEmpBriefCard::Refresh);
        // currentRowChanged covers a move to another row when no data changed.
        connect(source, &TDataSource::currentRowChanged, this, &TEmpBriefCard::Refresh);
    }
    Refresh();
}

QString TEmpBriefCard::EditName(const QString& column)
{
    // "SURNAME" gives "edSURNAME".
    return u"ed"_s + column;
}

QLineEdit* TEmpBriefCard::FieldEdit(const QString& column) const
{
    // Returns null for a column that is not in CardFields, since no edit carries that name.
    return findChild<QLineEdit*>(EditName(column));
}

void TEmpBriefCard::BuildFields()
{
    auto* band = new TGradientBand(u"Details"_s, this);
    band->setObjectName(u"grdDetails"_s);
    auto* form = new QFormLayout;
    form->setContentsMargins(6, 4, 6, 0);
    for (const TCardField& field : CardFields()) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(EditName(QLatin1StringView(field.column)));
        edit->setReadOnly(true);
        // Appended in CardFields order, so m_edits[i] belongs to CardFields()[i].
        m_edits.append(edit);
        form->addRow(new QLabel(QLatin1StringView(field.caption), this), edit);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(band);
    layout->addLayout(form);
    adjustSize();
}

void TEmpBriefCard::Refresh()
{
    // Without a source or a current row, row is -1 and every edit is cleared.
    const int row = m_source ? m_source->currentRow() : -1;
    for (qsizetype i = 0; i < m_edits.size(); ++i) {
        // The column is looked up by name on each refresh, so a column absent from the source's
        // layout leaves its edit empty rather than showing another column.
        const int column = m_source ? m_source->columnOf(QLatin1StringView(CardFields()[i].column)) : -1;
        const bool shown = row >= 0 && column >= 0;
        m_edits[i]->setText(shown ? m_source->data(m_source->index(row, column)).toString() : QString());
    }
}
