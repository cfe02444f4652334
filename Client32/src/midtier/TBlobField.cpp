/*
 * Keeps the binary value as stored but shows a fixed placeholder: "(GRAPHIC)" for graphic columns
 * and "(BLOB)" for every other type.
 */
#include "TBlobField.h"

TBlobField::TBlobField(QObject* parent, TFieldType type)
    : TField(type, parent)
{
}

QString TBlobField::DisplayTextOf(const QVariant& stored) const
{
    Q_UNUSED(stored);
    return DataType() == ftGraphic ? QStringLiteral("(GRAPHIC)") : QStringLiteral("(BLOB)");
}
