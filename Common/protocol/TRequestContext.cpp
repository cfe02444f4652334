/*
 * Builds, reshapes and reads the fixed-size request context, padding with nulls so every Index is
 * in range.
 */
#include "TRequestContext.h"

QCborArray TRequestContext::create()
{
    QCborArray context;
    for (int i = 0; i < Size; ++i)
        context.append(QCborValue(QCborValue::Null));
    return context;
}

QCborArray TRequestContext::normalized(const QCborValue& value)
{
    // A value that is not an array becomes Size nulls.
    QCborArray context = value.toArray();
    while (context.size() > Size)
        context.removeLast();
    while (context.size() < Size)
        context.append(QCborValue(QCborValue::Null));
    return context;
}

QString TRequestContext::text(const QCborArray& context, Index index)
{
    const QCborValue v = context.at(index);
    if (v.isString())
        return v.toString();
    // Integers come back as decimal text; anything else gives an empty string.
    if (v.isInteger())
        return QString::number(v.toInteger());
    return {};
}
