#pragma once

#include "TDataSetTypes.h"
#include "TFieldType.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

class TClientDataSet;

// One column of a dataset. The value functions read and write the dataset's active record;
// the definition (name, kind, type, size, labels, flags) belongs to the field itself.
// Values are kept in the representation of the field type: QString, qlonglong, bool, double
// (also day serials for dates and times) or QByteArray; null is an invalid QVariant.
class TField : public QObject
{
    Q_OBJECT
    friend class TClientDataSet;

public:
    using TFieldNotifyEvent = std::function<void(TField*)>;

    explicit TField(TFieldType type, QObject* parent = nullptr);
    ~TField() override;

    // Definition.
    const QString& FieldName() const { return m_fieldName; }
    void setFieldName(const QString& name);
    TFieldKind FieldKind() const { return m_kind; }
    void setFieldKind(TFieldKind kind);
    TFieldType DataType() const { return m_type; }
    int Size() const { return m_size; }
    void setSize(int size) { m_size = size; }
    QString DisplayLabel() const;
    void setDisplayLabel(const QString& label);
    QString DisplayName() const { return DisplayLabel(); }
    bool Required() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool Visible() const { return m_visible; }
    void setVisible(bool visible);
    const QString& DisplayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& format);
    int DisplayWidth() const;
    void setDisplayWidth(int width) { m_displayWidth = width; }
    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool IsBlob() const;
    // Calculated, internal-calculated and lookup fields: computed, not read from the provider.
    bool Calculated() const { return m_kind == fkCalculated || m_kind == fkInternalCalc || m_kind == fkLookup; }
    bool Lookup() const { return m_kind == fkLookup; }
    // Position among the dataset's fields (-1 when detached).
    int Index() const;
    // 1-based position among the stored columns; 0 for fields that are not stored.
    int FieldNo() const { return m_slot >= 0 && m_kind == fkData ? m_slot + 1 : 0; }

    // Lookup definition: KeyFields of this dataset matched against LookupKeyFields of
    // LookupDataSet; the value is LookupResultField of the matching row.
    const QString& KeyFields() const { return m_keyFields; }
    void setKeyFields(const QString& names) { m_keyFields = names; }
    TClientDataSet* LookupDataSet() const;
    void setLookupDataSet(TClientDataSet* dataSet);
    const QString& LookupKeyFields() const { return m_lookupKeyFields; }
    void setLookupKeyFields(const QString& names) { m_lookupKeyFields = names; }
    const QString& LookupResultField() const { return m_lookupResultField; }
    void setLookupResultField(const QString& name) { m_lookupResultField = name; }

    TClientDataSet* DataSet() const { return m_dataSet; }
    // Attaches the field to a closed dataset (and makes the dataset its parent); nullptr detaches.
    void setDataSet(TClientDataSet* dataSet);

    // The value in the dataset's active record.
    QVariant Value() const;
    void setValue(const QVariant& value);
    QVariant AsVariant() const { return Value(); }
    void setAsVariant(const QVariant& value) { setValue(value); }
    bool IsNull() const;
    void Clear() { setValue(QVariant()); }
    QString AsString() const;
    void setAsString(const QString& text);
    int AsInteger() const;
    void setAsInteger(int value) { setValue(qlonglong(value)); }
    qint64 AsLargeInt() const;
    void setAsLargeInt(qint64 value) { setValue(qlonglong(value)); }
    double AsFloat() const;
    void setAsFloat(double value) { setValue(value); }
    double AsCurrency() const { return AsFloat(); }
    void setAsCurrency(double value) { setValue(value); }
    QDateTime AsDateTime() const;
    void setAsDateTime(const QDateTime& value);
    bool AsBoolean() const;
    void setAsBoolean(bool value) { setValue(value); }
    QByteArray AsBytes() const;
    void setAsBytes(const QByteArray& value) { setValue(value); }
    // Text for display (with DisplayFormat) and for editing.
    QString DisplayText() const { return DisplayTextOf(Value()); }
    QString Text() const { return AsString(); }
    void setText(const QString& text) { setAsString(text); }
    // The value of the current record before its pending change (the value itself when unchanged).
    QVariant OldValue() const;

    // Conversions of single values of this field's type, also used for rows other than the
    // active one (grids) and for values outside the dataset (reconcile, parameters).
    // ConvertValue brings any input into the stored representation or throws EDatabaseError.
    virtual QVariant ConvertValue(const QVariant& value) const;
    virtual QString ValueText(const QVariant& stored) const;
    virtual QString DisplayTextOf(const QVariant& stored) const;

    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;

protected:
    [[noreturn]] void invalidValue(const QString& text, const QString& typeName) const;

private:
    QVariant textToStored(const QString& text) const;

    TClientDataSet* m_dataSet = nullptr;
    QString m_fieldName;
    TFieldKind m_kind = fkData;
    TFieldType m_type;
    int m_size = 0;
    QString m_displayLabel;
    QString m_displayFormat;
    int m_displayWidth = 0;
    int m_tag = 0;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_visible = true;
    QString m_keyFields;
    QPointer<TClientDataSet> m_lookupDataSet;
    QString m_lookupKeyFields;
    QString m_lookupResultField;
    // Maintained by the dataset: where the value lives, and whether the dataset created the field.
    int m_slot = -1;
    bool m_default = false;
};
