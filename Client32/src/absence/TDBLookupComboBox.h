#pragma once

#include <QComboBox>
#include <QPointer>

class TClientDataSet;

// A combo box bound to one field of a dataset's current row and filled from a list dataset: it
// shows the list's text for the row's key and writes the key of the chosen item into the row,
// putting a browsing row into edit. With ClearOnDelete the Delete key empties the field.
class TDBLookupComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TDBLookupComboBox(QWidget* parent = nullptr);

    // Null list or data set unbinds that side.
    void SetListSource(TClientDataSet* list, const QString& keyField, const QString& listField);
    void SetDataField(TClientDataSet* dataSet, const QString& fieldName);
    void setClearOnDelete(bool clear) { m_clearOnDelete = clear; }
    // The key the bound field holds, invalid when empty or unbound.
    QVariant Key() const;

signals:
    // The bound field was written from this box (chosen or cleared).
    void KeyChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ReloadItems();
    void ShowFieldValue();
    void WriteKey(const QVariant& key);

    QPointer<TClientDataSet> m_list;
    QString m_keyField;
    QString m_listField;
    QPointer<TClientDataSet> m_dataSet;
    QString m_fieldName;
    QList<QMetaObject::Connection> m_listConnections;
    QList<QMetaObject::Connection> m_dataConnections;
    bool m_clearOnDelete = false;
    bool m_showing = false;
};
