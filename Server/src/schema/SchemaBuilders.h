#pragma once

#include "TTableDef.h"

// Short helpers that keep the table descriptions readable. Internal to the schema library.
namespace lvx::schema_detail {

inline TColumnDef column(const char* name, TFieldType type, int size = 0)
{
    return TColumnDef{QString::fromLatin1(name), type, size, true};
}

inline TColumnDef integer(const char* name) { return column(name, ftInteger); }
inline TColumnDef real(const char* name) { return column(name, ftFloat); }
inline TColumnDef money(const char* name) { return column(name, ftCurrency); }
inline TColumnDef text(const char* name, int size) { return column(name, ftString, size); }
inline TColumnDef flag(const char* name) { return column(name, ftString, 1); } // 'T' / 'F'
inline TColumnDef memo(const char* name) { return column(name, ftMemo); }
inline TColumnDef date(const char* name) { return column(name, ftDate); }
inline TColumnDef time(const char* name) { return column(name, ftTime); }
inline TColumnDef dateTime(const char* name) { return column(name, ftDateTime); }
inline TColumnDef boolean(const char* name) { return column(name, ftBoolean); }
inline TColumnDef blob(const char* name) { return column(name, ftBlob); }

// key: the primary-key columns separated by ";"; indexes: each a ";"-separated column list.
TTableDef table(const char* name, const char* key, const char* generator,
                const QList<TColumnDef>& columns, const QList<const char*>& indexes = {});

QList<TTableDef> domainTables();
QList<TTableDef> systemTables();
QList<TTableDef> schedulingTables();

} // namespace lvx::schema_detail
