/*
 * Keeps a process-wide count of living mapping entries in an atomic counter: the constructor
 * raises it, the destructor lowers it, and copying is deleted, so no copy escapes it.
 */
#include "traceability/UDeDadosParaJSON.h"

#include <atomic>

namespace karvo::traceability {

namespace {
std::atomic<int> live{0};
}

TDeDadosParaJSON::TDeDadosParaJSON(const QString &ANomeColunaDataSet, const QString &ANomeColunaAPI,
                                   TJSONTipoCampo ATipoDoCampoJSon)
    : FNomeColunaDataSet(ANomeColunaDataSet), FNomeColunaAPI(ANomeColunaAPI), FTipoDoCampoJSON(ATipoDoCampoJSon)
{
    ++live;
}

TDeDadosParaJSON::~TDeDadosParaJSON() { --live; }

int TDeDadosParaJSON::liveCount() { return live.load(); }

} // namespace karvo::traceability
