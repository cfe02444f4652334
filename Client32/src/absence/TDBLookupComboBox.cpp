/*
 * Keeps a combo box in step with two datasets: a list dataset supplies the items (display text,
 * with the key as item data), and one field of a data dataset's current row supplies the
 * selection. SetListSource and SetDataField each drop their old connections and connect to the new
 * dataset's change signals. List changes rerun ReloadItems, and row changes rerun ShowFieldValue,
 * which selects the item whose key equals the field. A user's choice goes through WriteKey into
 * the field. m_showing is set while the box moves its own index, so WriteKey ignores those moves.
 */
#include "TDBLookupComboBox.h"

#include "Logging.h"
#include "TClientDataSet.h"
#include "TField.h"

#include <QKeyEvent>
#include <QScopedValueRollback>

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so refills and
    // reselections reach WriteKey only through this lambda's path when m_showing is set.
    connect(this, &QComboBox::activated, this, [this](int index) { WriteKey(itemData(index)); });
}

void TDBLookupComboBox::SetListSource(TClientDataSet* list, const QString& keyField, const QString& listField)
{
    // Old connections are dropped first so a previous list can no longer reload this box; with a
    // null list, ReloadItems simply empties it.
    for (const QMetaObject::Connection& connection : std::as_const(m_listConnections))
        disconnect(connection);
    m_listConnections.clear();
    m_list = list;
    m_keyField = keyField;
    m_listField = listField;
    if (list) {
        for (auto signal : {&TClientDataSet::viewReset, &TClientDataSet::fieldLayoutChanged})
            m_listConnections.append(connect(list, signal, this, &TDBLookupComboBox::ReloadItems));
        for (auto signal : {&TClientDataSet::rowsInserted, &TClientDataSet::rowsRemoved})
            m_listConnections.append(connect(list, signal, this, &TDBLookupComboBox::ReloadItems));
        m_listConnections.append(connect(list, &TClientDataSet::rowChanged, this, &TDBLookupComboBox::ReloadItems));
    }
    // Reloading at once makes the items match the new list even if the list emits nothing
    // afterwards.
    ReloadItems();
}

void TDBLookupComboBox::SetDataField(TClientDataSet* dataSet, const QString& fieldName)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_dataConnections))
        disconnect(connection);
    m_dataConnections.clear();
    m_dataSet = dataSet;
    m_fieldName = fieldName;
    if (dataSet) {
        for (auto signal : {&TClientDataSet::viewReset, &TClientDataSet::fieldLayoutChanged})
            m_dataConnections.append(connect(dataSet, signal, this, &TDBLookupComboBox::ShowFieldValue));
        m_dataConnections.append(connect(dataSet, &TClientDataSet::currentRowChanged, this,
                                         &TDBLookupComboBox::ShowFieldValue));
        m_dataConnections.append(connect(dataSet, &TClientDataSet::rowChanged, this,
                                         &TDBLookupComboBox::ShowFieldValue));
        m_dataConnections.append(connect(dataSet, &TClientDataSet::stateChanged, this,
                                         &TDBLookupComboBox::ShowFieldValue));
    }
    ShowFieldValue();
}

QVariant TDBLookupComboBox::Key() const
{
    // An invalid result (unbound, inactive, empty, missing or null field) makes ShowFieldValue
    // select no item.
    if (!m_dataSet || !m_dataSet->Active() || m_dataSet->IsEmpty())
        return {};
    const TField* field = m_dataSet->FindField(m_fieldName);
    return field && !field->IsNull() ? field->Value() : QVariant();
}

void TDBLookupComboBox::ReloadItems()
{
    {
        // Refilling moves the current index; that is no choice of the user.
        QScopedValueRollback guard(m_showing, true);
        clear();
        if (m_list && m_list->Active()) {
            const TField* key = m_list->FindField(m_keyField);
            const TField* text = m_list->FindField(m_listField);
            // A missing key or text field leaves the box empty rather than failing; items keep the
            // list's row order.
            for (int row = 0; key && text && row < m_list->RecordCount(); ++row)
                addItem(m_list->DisplayTextAt(row, text), m_list->ValueAt(row, key));
        }
    }
    // The refill cleared the selection, so the row's key is looked up again among the new items.
    ShowFieldValue();
}

void TDBLookupComboBox::ShowFieldValue()
{
    QScopedValueRollback guard(m_showing, true);
    const QVariant key = Key();
    int index = -1;
    // The first equal key wins, so duplicate keys in the list always select the earliest item.
    for (int i = 0; key.isValid() && i < count() && index < 0; ++i) {
        if (TClientDataSet::compareValues(itemData(i), key, true) == 0)
            index = i;
    }
    // With no match the index is -1 and the box shows nothing.
    setCurrentIndex(index);
}

void TDBLookupComboBox::WriteKey(const QVariant& key)
{
    // Moves made by ShowFieldValue or ReloadItems, and writes to an unbound, inactive or empty
    // dataset, are dropped here.
    if (m_showing || !m_dataSet || !m_dataSet->Active() || m_dataSet->IsEmpty())
        return;
    TField* field = m_dataSet->FindField(m_fieldName);
    if (!field)
        return;
    try {
        // A browsing row is put into edit before the write; a row already in insert or edit is
        // written as it is.
        if (m_dataSet->State() == dsBrowse)
            m_dataSet->Edit();
        field->setValue(key);
    } catch (const std::exception& error) {
        // A refused value (read-only row, failed edit) leaves the field as it was.
        HandleException(this, error);
    }
    // The box is reselected from the field, so it shows what the field really holds even after a
    // refused write; KeyChanged is still emitted then.
    ShowFieldValue();
    emit KeyChanged();
}

void TDBLookupComboBox::keyPressEvent(QKeyEvent* event)
{
    // Only a plain Delete clears, and only with ClearOnDelete; it writes an invalid QVariant into
    // the field. Every other key goes to QComboBox.
    if (m_clearOnDelete && event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        WriteKey(QVariant());
        return;
    }
    QComboBox::keyPressEvent(event);
}
