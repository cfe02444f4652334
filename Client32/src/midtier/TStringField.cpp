/*
 * Creates a text field whose default size is 20.
 */
#include "TStringField.h"

TStringField::TStringField(QObject* parent, TFieldType type)
    : TField(type, parent)
{
    setSize(20);
}
