/*
 * Converts a TDataPacket query result into TSysNodeList rows by looking up each field by name in
 * every row. ValueOf gives a null QVariant for a missing column or a short row, so toInt yields 0
 * and toString yields an empty text.
 */
#include "TSysNodeList.h"

#include "TPacket.h"

using namespace Qt::StringLiterals;

namespace {

QVariant ValueOf(const TDataPacket& packet, const QVariantList& row, const QString& field)
{
    const int index = packet.indexOf(field);
    return index < 0 || index >= row.size() ? QVariant() : row.at(index);
}

} // namespace

TSysNodeList TSysNodeList::FromPacket(const TDataPacket& packet)
{
    TSysNodeList list;
    // Records whether the column exists at all, which null values in the column cannot tell.
    list.HasPermissionCode = packet.indexOf(u"PermissionCode"_s) >= 0;
    for (const QVariantList& values : packet.rows) {
        const auto value = [&](const QString& field) { return ValueOf(packet, values, field); };
        TSysNodeRow row;
        row.SystemGroup = value(u"SystemGroup"_s).toString();
        row.NodeID = value(u"NodeID"_s).toInt();
        row.UniqueID = value(u"UniqueID"_s).toInt();
        row.ParentNode = value(u"ParentNode"_s).toInt();
        row.NodeName = value(u"NodeName"_s).toString();
        row.FormClass = value(u"FormClass"_s).toString();
        row.NodeImageIndex = value(u"NodeImageIndex"_s).toInt();
        row.FormArguments = value(u"FormArguments"_s).toString();
        // Kept as a QVariant so a null value stays distinguishable from an empty code.
        row.PermissionCode = value(u"PermissionCode"_s);
        list.Rows << row;
    }
    return list;
}
