/*
 * Supplies the absence grid's cell editors: lookup combo boxes filled from the code and period
 * datasets, a spin box for minutes, a checked text field for hours and calendar date edits.
 * createEditor picks the widget by the TAbsenceGroupModel column. setEditorData and setModelData
 * then tell the widget by its type rather than its column, so combos and date edits get their own
 * loading and storing, while the spin box and line edit fall to the base class. The two lists are
 * held through QPointer, so a deleted list gives an empty editor instead of a dangling pointer.
 */
#include "TAbsenceGridDelegate.h"

#include "TAbsenceGroupModel.h"
#include "TClientDataSet.h"
#include "TField.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>

using namespace Qt::StringLiterals;

TAbsenceGridDelegate::TAbsenceGridDelegate(TClientDataSet* codes, TClientDataSet* periods, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_codes(codes)
    , m_periods(periods)
{
}

// Each item shows the text field and carries the key field's value as its data, which setModelData
// stores. With allowEmpty, a blank item holding an invalid QVariant comes first, so the cell can
// be cleared. A null or inactive list, or a missing key or text field, leaves only that optional
// blank item.
QWidget* TAbsenceGridDelegate::CreateLookup(QWidget* parent, TClientDataSet* list, const QString& key,
                                            const QString& text, bool allowEmpty) const
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(u"lookup"_s + key);
    if (allowEmpty)
        combo->addItem(QString(), QVariant());
    if (!list || !list->Active())
        return combo;
    const TField* keyField = list->FindField(key);
    const TField* textField = list->FindField(text);
    for (int row = 0; keyField && textField && row < list->RecordCount(); ++row)
        combo->addItem(list->ValueAt(row, textField).toString(), list->ValueAt(row, keyField));
    return combo;
}

QWidget* TAbsenceGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    switch (index.column()) {
    case TAbsenceGroupModel::colAbsence:
        // The absence code gets no blank item, so one must always be picked.
        return CreateLookup(parent, m_codes, u"TRANS_CODE"_s, u"DESCRIPT"_s, false);
    case TAbsenceGroupModel::colPeriod:
        // A period may be left empty through the leading blank item.
        return CreateLookup(parent, m_periods, u"PRD_CODE"_s, u"PRD_DESC"_s, true);
    case TAbsenceGroupModel::colMinutes: {
        auto* spin = new QSpinBox(parent);
        spin->setObjectName(u"spinMinutes"_s);
        // Zero minutes cannot be entered; the lower bound is 1.
        spin->setRange(1, 500000);
        return spin;
    }
    case TAbsenceGroupModel::colHours: {
        // The pattern takes one to four hour digits and an optional colon part. "8", "7:30" and
        // "12 : 05" pass; "1:75" fails because the first minute digit must be 0 to 5. The text is
        // stored as typed by the base class setModelData.
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(u"editHours"_s);
        // The mask's "HH : MM" as well as "H:MM" and whole hours ("8"), which the text check normalises.
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(u"\\d{1,4}( ?: ?[0-5]?\\d?)?"_s), edit));
        return edit;
    }
    case TAbsenceGroupModel::colStart:
    case TAbsenceGroupModel::colEnd: {
        auto* date = new QDateEdit(parent);
        date->setObjectName(u"editDate"_s);
        date->setCalendarPopup(true);
        return date;
    }
    default:
        // Other columns get Qt's default editor for their value type.
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
}

void TAbsenceGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // findData gives -1 for a value that is not in the list, and max turns that into the first
        // item. That is the blank item for a period, or the first code for an absence.
        combo->setCurrentIndex(std::max(0, combo->findData(value)));
    } else if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        // An empty date starts at the start date of the row or today.
        const QVariant start = index.siblingAtColumn(TAbsenceGroupModel::colStart).data(Qt::EditRole);
        // An empty end date opens at the row's start date. For the start column the sibling is the
        // cell itself, so an empty start opens at today.
        date->setDate(value.toDate().isValid() ? value.toDate()
                      : start.toDate().isValid() ? start.toDate()
                                                 : QDate::currentDate());
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void TAbsenceGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // A combo stores its item's key, or an invalid QVariant for the blank item; a date edit stores
    // a QDate.
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        model->setData(index, combo->currentData());
    else if (auto* date = qobject_cast<QDateEdit*>(editor))
        model->setData(index, date->date());
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}
