#pragma once
// What the engine keeps for a document between its computations: the staleness of the figures,
// the command writing them now, the fee-rate cache, the formula evaluator and the sums and rows of
// the unit it computed last. The document holds it without knowing it; only the engine reads it.

#if !defined(OSTREL_LAYER_CALC)
#error "the engine's state is calc's own"
#endif

#include "calc/staleness.h"
#include "document/docslot.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ostrel::calc {

class clsExpressionParser;
class KeptUnit;
class Operation;
class UnitSums;

struct EngineState {
  std::map<int, unsigned> stale;   // stale derived figures by unit (calc/staleness.h)
  std::vector<StaleRow> staleRows;  // rows to compute again, in the order marked (calc/staleness.h)
  Operation* operation = nullptr;  // the command writing figures now (calc/operation.h)
  int flreload = 0;                // -1: reload the fee-rate cache on the next row costing
  std::shared_ptr<clsExpressionParser> evaluator;  // the document's formula evaluator and its variables
  std::vector<std::vector<QString>> flcache;  // fee-rate cache: rate text by [program line][fee class] (calc/rates/feerates.h)
  double glfnr = 0;                // management-fee base of the engine
  double rcjhj = 0;                // labour-material-machine total of the engine
  std::optional<int> engineUnit;   // the unit project glfnr and rcjhj were computed for
  std::shared_ptr<UnitSums> sums;  // sums over the rows of a unit kept between edits (calc/kept/unitsums.h)
  std::shared_ptr<KeptUnit> kept;  // the rows and lines of the last recalculated unit (calc/kept/keptunit.h)
};

// The engine's state of the document, made when first asked for. A document that has none yet
// reads as one without anything kept.
EngineState& engine(DocSlot& doc);
const EngineState& engine(const DocSlot& doc);

}  // namespace ostrel::calc
