#pragma once

#include "TField.h"

// A summary over the rows of the dataset's current view: Sum, Count, Min, Max or Avg of one
// field ("Sum(DURATION)", "Count(*)"). Recomputed lazily whenever the rows have changed; null while
// inactive, for an expression it cannot read, and for Sum/Min/Max/Avg over no values.
class TAggregateField : public TField
{
    Q_OBJECT
    friend class TClientDataSet;

public:
    enum Function { None, Sum, Count, Min, Max, Avg };

    explicit TAggregateField(QObject* parent = nullptr);

    const QString& Expression() const { return m_expression; }
    void setExpression(const QString& expression);
    bool Active() const { return m_active; }
    void setActive(bool active);
    Function AggregateFunction() const { return m_function; }
    const QString& SourceFieldName() const { return m_sourceName; }

    QVariant ConvertValue(const QVariant& value) const override;
    QString ValueText(const QVariant& stored) const override;
    QString DisplayTextOf(const QVariant& stored) const override;

private:
    QVariant aggregateValue() const;
    QVariant compute() const;
    TField* sourceField() const;

    QString m_expression;
    QString m_sourceName;
    Function m_function = None;
    bool m_active = false;
    mutable QVariant m_cached;
    mutable quint64 m_cachedGeneration = 0;
};
