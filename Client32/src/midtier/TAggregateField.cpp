/*
 * Parses an aggregate expression into a function and a source field name, and computes it over the
 * dataset's current view on demand. The result is cached against the dataset's change generation,
 * so repeated reads cost nothing until the rows change. Setting the expression or the active flag
 * clears the cached generation. For Min and Max, text and display go through the source field, so
 * the results look like the source values; other results are formatted as numbers.
 */
#include "TAggregateField.h"

#include "EDatabaseError.h"
#include "TClientDataSet.h"
#include "TDisplayFormat.h"

#include <QRegularExpression>

TAggregateField::TAggregateField(QObject* parent)
    : TField(ftUnknown, parent)
{
    setFieldKind(fkAggregate);
}

void TAggregateField::setExpression(const QString& expression)
{
    // Accepts one word followed by one pair of parentheses with nothing nested. " Sum( DURATION )
    // " gives SUM and DURATION. "Sum(a(b))" and "x + Sum(a)" do not match, which leaves the
    // function None and the value null.
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*(\w+)\s*\(\s*([^()]*?)\s*\)\s*$)"));
    m_expression = expression;
    m_function = None;
    m_sourceName.clear();
    const QRegularExpressionMatch match = pattern.match(expression);
    if (match.hasMatch()) {
        const QString name = match.captured(1).toUpper();
        const QList<std::pair<const char16_t*, Function>> functions = {
            {u"SUM", Sum}, {u"COUNT", Count}, {u"MIN", Min}, {u"MAX", Max}, {u"AVG", Avg}};
        // An unknown name such as "MEDIAN(x)" keeps None but still records the source name.
        for (const auto& [text, function] : functions) {
            if (name == QStringView(text))
                m_function = function;
        }
        m_sourceName = match.captured(2);
    }
    m_cachedGeneration = 0;
}

void TAggregateField::setActive(bool active)
{
    m_active = active;
    m_cachedGeneration = 0;
}

TField* TAggregateField::sourceField() const
{
    // An empty name or "*" means every row for Count and has no source field. Another aggregate is
    // refused as a source, so aggregates never read each other.
    if (!DataSet() || m_sourceName.isEmpty() || m_sourceName == u"*")
        return nullptr;
    TField* field = DataSet()->FindField(m_sourceName);
    return field && field->FieldKind() != fkAggregate ? field : nullptr;
}

QVariant TAggregateField::aggregateValue() const
{
    if (!m_active || m_function == None || !DataSet() || !DataSet()->Active())
        return {};
    const quint64 generation = DataSet()->changeGeneration();
    // The first read after any change to the rows recomputes; later reads with an unchanged
    // generation return the same QVariant.
    if (m_cachedGeneration != generation) {
        m_cached = compute();
        m_cachedGeneration = generation;
    }
    return m_cached;
}

QVariant TAggregateField::compute() const
{
    TClientDataSet* ds = DataSet();
    TField* source = sourceField();
    // Without a source field only Count(*) or Count() has a result: the number of rows in the
    // view. Sum(*) or a name the dataset does not know gives null.
    if (!source && !(m_function == Count && (m_sourceName == u"*" || m_sourceName.isEmpty())))
        return {};
    const int rows = ds->RecordCount();
    if (!source)
        return qlonglong(rows);
    const TValueKind kind = valueKindOf(source->DataType());
    // Day serials count as numbers, so Sum and Avg also work on date fields. For text fields the
    // sum stays unused, and Sum and Avg return null.
    const bool numeric = kind == TValueKind::Integer || kind == TValueKind::Float || kind == TValueKind::DaySerial;
    qlonglong count = 0;
    double sum = 0;
    QVariant best;
    for (int row = 0; row < rows; ++row) {
        const QVariant v = ds->ValueAt(row, source);
        // Every function skips nulls, so Count(FIELD) counts non-null values while Count(*) counts
        // rows.
        if (!v.isValid())
            continue;
        ++count;
        if (numeric)
            sum += v.toDouble();
        // The first non-null value seeds best for every function. Only Min and Max replace it
        // afterwards, using the dataset's own value ordering.
        if ((m_function == Min || m_function == Max) && best.isValid()) {
            const int order = TClientDataSet::compareValues(v, best, false);
            if ((m_function == Min && order < 0) || (m_function == Max && order > 0))
                best = v;
        } else if (!best.isValid()) {
            best = v;
        }
    }
    switch (m_function) {
    case Count:
        return count;
    case Sum:
        if (!numeric || count == 0)
            return {};
        // Integer sources sum to a qlonglong, so Sum over 2, 3 and null gives 5 and Avg over the
        // same gives 2.5.
        return kind == TValueKind::Integer ? QVariant(qlonglong(sum)) : QVariant(sum);
    case Avg:
        return numeric && count > 0 ? QVariant(sum / double(count)) : QVariant();
    default:
        return best;
    }
}

QVariant TAggregateField::ConvertValue(const QVariant& value) const
{
    Q_UNUSED(value);
    // Aggregates cannot be assigned; any conversion for writing throws.
    throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(FieldName()));
}

QString TAggregateField::ValueText(const QVariant& stored) const
{
    if (!stored.isValid())
        return {};
    TField* source = sourceField();
    if (source && (m_function == Min || m_function == Max))
        return source->ValueText(stored);
    return stored.toString();
}

QString TAggregateField::DisplayTextOf(const QVariant& stored) const
{
    if (!stored.isValid())
        return {};
    TField* source = sourceField();
    if (source && (m_function == Min || m_function == Max))
        return source->DisplayTextOf(stored);
    // Sum, Count and Avg use the aggregate's own display format as a number; without one they show
    // plain text.
    if (!DisplayFormat().isEmpty())
        return TDisplayFormat::formatNumber(stored.toDouble(), DisplayFormat());
    return ValueText(stored);
}
