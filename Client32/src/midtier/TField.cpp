/*
 * Implements a dataset column: its name, kind and display settings, its attachment to a dataset,
 * and typed access to the current record's value. Every value read and write goes through the
 * owning dataset's fieldValue, setFieldValue and oldFieldValue calls, and without a dataset those
 * calls throw EDatabaseError. Incoming values reach the stored form through ConvertValue: strings
 * for non-text types are parsed by textToStored, and anything else is normalized by TFieldValue.
 * The As* getters read the stored value by the type's value kind and treat null as zero, false or
 * empty. Text that cannot be read throws through invalidValue.
 */
#include "TField.h"

#include "EDatabaseError.h"
#include "TClientDataSet.h"
#include "TDateText.h"
#include "TDaySerial.h"
#include "TFieldValue.h"

#include <QLocale>

#include <cmath>

namespace {
bool parseDouble(const QString& text, double* value)
{
    // The C locale is tried first so "1.5" always parses, then the user's locale for forms such as
    // "1,5"; infinities and NaN are refused.
    bool ok = false;
    *value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        *value = QLocale().toDouble(text, &ok);
    return ok && std::isfinite(*value);
}

bool parseBoolean(const QString& text, bool* value)
{
    // Case is ignored: T, TRUE, Y, YES and 1 mean true; F, FALSE, N, NO and 0 mean false; anything
    // else fails.
    const QString s = text.toUpper();
    if (s == u"T" || s == u"TRUE" || s == u"Y" || s == u"YES" || s == u"1") {
        *value = true;
        return true;
    }
    if (s == u"F" || s == u"FALSE" || s == u"N" || s == u"NO" || s == u"0") {
        *value = false;
        return true;
    }
    return false;
}
}

TField::TField(TFieldType type, QObject* parent)
    : QObject(parent)
    , m_type(type)
{
}

TField::~TField()
{
    if (m_dataSet)
        m_dataSet->detachField(this);
}

void TField::setFieldName(const QString& name)
{
    if (name == m_fieldName)
        return;
    // Name and kind changes call checkInactive before the new value is stored; a rename then tells
    // the dataset through fieldsRenamed.
    if (m_dataSet)
        m_dataSet->checkInactive();
    m_fieldName = name;
    if (m_dataSet)
        m_dataSet->fieldsRenamed();
}

void TField::setFieldKind(TFieldKind kind)
{
    if (m_dataSet)
        m_dataSet->checkInactive();
    m_kind = kind;
}

QString TField::DisplayLabel() const
{
    return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel;
}

void TField::setDisplayLabel(const QString& label)
{
    m_displayLabel = label;
    if (m_dataSet)
        m_dataSet->fieldDisplayChanged();
}

void TField::setVisible(bool visible)
{
    // Only visibility skips the notice when unchanged; label and format changes always notify the
    // dataset.
    if (visible == m_visible)
        return;
    m_visible = visible;
    if (m_dataSet)
        m_dataSet->fieldDisplayChanged();
}

void TField::setDisplayFormat(const QString& format)
{
    m_displayFormat = format;
    if (m_dataSet)
        m_dataSet->fieldDisplayChanged();
}

int TField::DisplayWidth() const
{
    if (m_displayWidth > 0)
        return m_displayWidth;
    // An explicit width wins; text fields with a size use the size, and every other field defaults
    // to 10.
    return valueKindOf(m_type) == TValueKind::Text && m_size > 0 ? m_size : 10;
}

bool TField::IsBlob() const
{
    switch (m_type) {
    case ftBytes: case ftVarBytes: case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo:
    case ftParadoxOle: case ftDBaseOle: case ftTypedBinary:
        return true;
    default:
        return false;
    }
}

int TField::Index() const
{
    // This is the position in the dataset's Fields list, not the model column, which skips hidden
    // fields; it is -1 when unattached.
    return m_dataSet ? m_dataSet->Fields().indexOf(const_cast<TField*>(this)) : -1;
}

TClientDataSet* TField::LookupDataSet() const
{
    return m_lookupDataSet.data();
}

void TField::setLookupDataSet(TClientDataSet* dataSet)
{
    m_lookupDataSet = dataSet;
}

void TField::setDataSet(TClientDataSet* dataSet)
{
    if (dataSet == m_dataSet)
        return;
    // The new dataset is checked before the field leaves its old one; passing nullptr only
    // detaches and leaves the QObject parent as it was.
    if (dataSet)
        dataSet->checkInactive();
    if (m_dataSet)
        m_dataSet->detachField(this);
    if (dataSet) {
        setParent(dataSet);
        dataSet->attachField(this);
    }
}

QVariant TField::Value() const
{
    if (!m_dataSet)
        throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(m_fieldName));
    return m_dataSet->fieldValue(this);
}

void TField::setValue(const QVariant& value)
{
    if (!m_dataSet)
        throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(m_fieldName));
    m_dataSet->setFieldValue(this, ConvertValue(value));
}

bool TField::IsNull() const
{
    return !Value().isValid();
}

QVariant TField::OldValue() const
{
    if (!m_dataSet)
        throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(m_fieldName));
    return m_dataSet->oldFieldValue(this);
}

QString TField::AsString() const
{
    return ValueText(Value());
}

void TField::setAsString(const QString& text)
{
    setValue(text);
}

qint64 TField::AsLargeInt() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return 0;
    switch (valueKindOf(m_type)) {
    case TValueKind::Float:
    case TValueKind::DaySerial:
        // Float and day-serial values round to the nearest integer with halves away from zero, so
        // 2.5 gives 3.
        return qint64(std::llround(v.toDouble()));
    case TValueKind::Text: {
        bool ok = false;
        // Text values are trimmed and must be a whole integer; "12a" throws.
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            invalidValue(v.toString(), QStringLiteral("integer"));
        return n;
    }
    default:
        return v.toLongLong();
    }
}

int TField::AsInteger() const
{
    // The 64-bit result is narrowed to int with a plain cast.
    return int(AsLargeInt());
}

double TField::AsFloat() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return 0;
    if (valueKindOf(m_type) == TValueKind::Text) {
        double d = 0;
        if (!parseDouble(v.toString().trimmed(), &d))
            invalidValue(v.toString(), QStringLiteral("floating point"));
        return d;
    }
    return v.toDouble();
}

QDateTime TField::AsDateTime() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return {};
    if (valueKindOf(m_type) == TValueKind::Text) {
        double serial = 0;
        if (!TDateText::parse(v.toString(), ftDateTime, &serial))
            invalidValue(v.toString(), QStringLiteral("date and time"));
        return TDaySerial::toDateTime(serial);
    }
    return TDaySerial::toDateTime(v.toDouble());
}

void TField::setAsDateTime(const QDateTime& value)
{
    if (!value.isValid())
        setValue(QVariant());
    else if (valueKindOf(m_type) == TValueKind::Text)
        setValue(TDateText::format(TDaySerial::fromDateTime(value), ftDateTime));
    else
        setValue(TDaySerial::fromDateTime(value));
}

bool TField::AsBoolean() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return false;
    if (valueKindOf(m_type) == TValueKind::Text) {
        bool b = false;
        if (!parseBoolean(v.toString().trimmed(), &b))
            invalidValue(v.toString(), QStringLiteral("boolean"));
        return b;
    }
    // Float values count as true when nonzero.
    if (valueKindOf(m_type) == TValueKind::Float)
        return v.toDouble() != 0;
    return v.toBool();
}

QByteArray TField::AsBytes() const
{
    const QVariant v = Value();
    // String values are returned UTF-8 encoded.
    return v.typeId() == QMetaType::QString ? v.toString().toUtf8() : v.toByteArray();
}

QVariant TField::ConvertValue(const QVariant& value) const
{
    // Strings for text types, and all non-string values, go to TFieldValue::normalize, which
    // reports failure through ok.
    if (value.typeId() == QMetaType::QString && valueKindOf(m_type) != TValueKind::Text)
        return textToStored(value.toString());
    bool ok = false;
    const QVariant stored = TFieldValue::normalize(value, m_type, &ok);
    if (!ok)
        throw EDatabaseError(QStringLiteral("Invalid value for field '%1'").arg(m_fieldName));
    return stored;
}

QVariant TField::textToStored(const QString& text) const
{
    const QString trimmed = text.trimmed();
    // Blank text becomes null, except for byte types. There only an empty string is null, and text
    // made of blanks is kept, since the untrimmed text is encoded.
    if (trimmed.isEmpty() && valueKindOf(m_type) != TValueKind::Bytes)
        return {};
    switch (valueKindOf(m_type)) {
    case TValueKind::Integer: {
        bool ok = false;
        // Unlike floats, integers are read in the C locale only.
        const qlonglong n = QLocale::c().toLongLong(trimmed, &ok);
        if (!ok)
            invalidValue(text, QStringLiteral("integer"));
        return n;
    }
    case TValueKind::Float: {
        double d = 0;
        if (!parseDouble(trimmed, &d))
            invalidValue(text, QStringLiteral("floating point"));
        return d;
    }
    case TValueKind::Boolean: {
        bool b = false;
        if (!parseBoolean(trimmed, &b))
            invalidValue(text, QStringLiteral("boolean"));
        return b;
    }
    case TValueKind::DaySerial: {
        double serial = 0;
        if (!TDateText::parse(trimmed, m_type, &serial))
            invalidValue(text, m_type == ftTime ? QStringLiteral("time") : QStringLiteral("date"));
        return serial;
    }
    case TValueKind::Bytes:
        return text.isEmpty() ? QVariant() : QVariant(text.toUtf8());
    default:
        return text;
    }
}

QString TField::ValueText(const QVariant& stored) const
{
    if (!stored.isValid())
        return {};
    // The text ignores DisplayFormat: floats use 15 significant digits in the C locale, and day
    // serials use the default masks.
    switch (valueKindOf(m_type)) {
    case TValueKind::Boolean:
        return stored.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TValueKind::Float:
        return QLocale::c().toString(stored.toDouble(), 'g', 15);
    case TValueKind::DaySerial:
        return TDateText::format(stored.toDouble(), m_type);
    case TValueKind::Bytes:
        return QString::fromUtf8(stored.toByteArray());
    default:
        return stored.toString();
    }
}

QString TField::DisplayTextOf(const QVariant& stored) const
{
    // Subclasses override this to apply their display format; the base shows the same text as
    // AsString.
    return ValueText(stored);
}

void TField::invalidValue(const QString& text, const QString& typeName) const
{
    // The message quotes the text as it was given, before trimming.
    throw EDatabaseError(QStringLiteral("'%1' is not a valid %2 value for field '%3'").arg(text, typeName, m_fieldName));
}
