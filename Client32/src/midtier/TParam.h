#pragma once

#include "TFieldType.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// One parameter of a provider's statement: name, type and a value in the representation of
// the type (day serials for dates). Assigning through the typed setters also sets the type
// when the parameter has none yet.
class TParam
{
public:
    TParam() = default;
    TParam(const QString& name, TFieldType type, const QVariant& value = QVariant());

    const QString& Name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    TFieldType DataType() const { return m_type; }
    void setDataType(TFieldType type);
    QVariant Value() const { return m_value; }
    void setValue(const QVariant& value);
    bool IsNull() const { return !m_value.isValid(); }
    void Clear() { m_value = QVariant(); }

    QString AsString() const;
    void setAsString(const QString& value);
    int AsInteger() const { return int(m_value.toLongLong()); }
    void setAsInteger(int value);
    qint64 AsLargeInt() const { return m_value.toLongLong(); }
    void setAsLargeInt(qint64 value);
    double AsFloat() const { return m_value.toDouble(); }
    void setAsFloat(double value);
    bool AsBoolean() const { return m_value.toBool(); }
    void setAsBoolean(bool value);
    QDateTime AsDateTime() const;
    void setAsDateTime(const QDateTime& value);
    void setAsDate(QDate value);

private:
    void assign(TFieldType typeIfUnknown, const QVariant& value);

    QString m_name;
    TFieldType m_type = ftUnknown;
    QVariant m_value;
};
