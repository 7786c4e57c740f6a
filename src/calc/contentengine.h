#pragma once
// The calculation engine lent to the content operations (content/engine.h): once lent, a row
// filled from the library is costed and its ancestors re-summed by this engine, for the unit
// project the document has in use. The main window lends it when it loads.

namespace ostrel::calc {

void lendEngineToContent();

}  // namespace ostrel::calc
