#include "calc/figurechange.h"

#include "calc/enginestate.h"
#include "calc/operation.h"

namespace ostrel::calc {

void FigureChange::add(const FigureChange& later) {
  for (auto [own, other] : {std::pair{&estimate, &later.estimate}, std::pair{&materials, &later.materials}}) {
    own->rows.insert(own->rows.end(), other->rows.begin(), other->rows.end());
    own->whole = own->whole || other->whole;
  }
  if (!later.statusText.isEmpty()) statusText = later.statusText;
}

FigureSignals& figureSignals() {
  static FigureSignals instance;
  return instance;
}

void announce(DocSlot& doc, const FigureChange& change) {
  if (engine(doc).operation) {
    engine(doc).operation->defer(change);
    return;
  }
  emit figureSignals().figuresChanged(&doc, change);
}

}  // namespace ostrel::calc
