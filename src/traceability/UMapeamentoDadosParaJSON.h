#pragma once
// The eight tables that translate the column names of database results
// into the field names and value kinds of the traceability service's JSON
// interface. Built when the module is loaded, freed when it is unloaded;
// plain lists in insertion order (duplicate keys kept) that do not own
// their entries: LiberaMapeamentos frees each entry, then the list.
//
//   Mapeamento1  slaughter lot: production order, farm and producer
//   Mapeamento2  producer's invoice
//   Mapeamento3  per-carcass slaughter record (lower-case columns)
//   Mapeamento4  carcass by date, sequence and side, with weight and lot
//   Mapeamento5  carcass by date, sequence and side, with weight
//   Mapeamento6  carcass by date, sequence and side, with lot
//   Mapeamento7  supplier's slaughter lot with its invoices (lower case)
//   Mapeamento8  carcass by date, sequence, lot and side (lower case)

#include "traceability/UDeDadosParaJSON.h"

#include <QList>
#include <QString>

namespace karvo::traceability {

struct TMapeamentoEntry {
    QString key;              // the dataset column name
    TDeDadosParaJSON *object; // not owned by the list
};
using TMapeamento = QList<TMapeamentoEntry>;

extern TMapeamento *Mapeamento1;
extern TMapeamento *Mapeamento2;
extern TMapeamento *Mapeamento3;
extern TMapeamento *Mapeamento4;
extern TMapeamento *Mapeamento5;
extern TMapeamento *Mapeamento6;
extern TMapeamento *Mapeamento7;
extern TMapeamento *Mapeamento8;

// Builds the eight tables, Mapeamento1 first (tables built before are freed).
void CriaMapeamentos();
// Frees every entry and every list and clears the references; tables never
// built are skipped.
void LiberaMapeamentos();

} // namespace karvo::traceability
