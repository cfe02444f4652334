/*
 * Chains itself into a dataset's calculation hook when built, and puts the saved hook back when
 * destroyed. When the dataset computes its calculated fields, the earlier hook runs first. Then
 * each calculated or internal-calc field that is still null gets the text built from its mask for
 * the current record.
 */
#include "TCalcEventHandler.h"

#include "TField.h"

using namespace Qt::StringLiterals;

TCalcEventHandler::TCalcEventHandler(TClientDataSet* dataSet, const QVariant& relationId)
    : m_dataSet(dataSet)
    , m_previous(dataSet->OnCalcFields)
    , m_relationId(relationId)
{
    // The hook captures this, which is why the destructor must restore the previous hook before
    // the handler is gone.
    dataSet->OnCalcFields = [this](TClientDataSet* target) { CalcFields(target); };
}

TCalcEventHandler::~TCalcEventHandler()
{
    Restore();
}

void TCalcEventHandler::Restore()
{
    // The QPointer turns null once the dataset is destroyed, so a handler that outlives its
    // dataset touches nothing.
    if (m_dataSet)
        m_dataSet->OnCalcFields = m_previous;
}

void TCalcEventHandler::SetMask(const QString& fieldName, const QString& mask)
{
    m_masks.insert(fieldName.toUpper(), mask);
}

QString TCalcEventHandler::Mask(const QString& fieldName) const
{
    return m_masks.value(fieldName.toUpper());
}

void TCalcEventHandler::CalcFields(TClientDataSet* dataSet)
{
    if (m_previous)
        m_previous(dataSet);
    for (TField* field : dataSet->Fields()) {
        const TFieldKind kind = field->FieldKind();
        // Fields that the earlier hook already filled keep their values. A field without a mask
        // gets an empty string, because an empty mask yields no text.
        if ((kind == fkCalculated || kind == fkInternalCalc) && field->IsNull())
            field->setAsString(MaskValue(dataSet, Mask(field->FieldName())));
    }
}

QString TCalcEventHandler::MaskValue(const TClientDataSet* dataSet, const QString& mask)
{
    QString result;
    const QStringList items = mask.trimmed().split(u'|');
    for (const QString& item : items) {
        if (item.size() >= 2 && item.startsWith(u'\'') && item.endsWith(u'\''))
            result += item.mid(1, item.size() - 2);
        else if (!item.trimmed().isEmpty())
            result += dataSet->FieldByName(item.trimmed())->AsString();
    }
    return result;
}
