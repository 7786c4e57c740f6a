/*
 * Creates a document's engine state on first non-const access.
 */
#include "calc/enginestate.h"

namespace ostrel::calc {

EngineState& engine(DocSlot& doc) {
  if (!doc.engineState) doc.engineState = std::make_shared<EngineState>();
  return *doc.engineState;
}

const EngineState& engine(const DocSlot& doc) {
  // Shared by every const document without state, since none can be created there.
  static const EngineState none;
  return doc.engineState ? *doc.engineState : none;
}

}  // namespace ostrel::calc
