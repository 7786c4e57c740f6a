#pragma once
// A document of the test's program: it reaches the program-wide values (standards and settings
// databases, row colours) of the process's application state, as every document of the program does.

#include "shell/appstate.h"

namespace ostrel::test {

inline DocSlot documentOfTheProgram() {
  DocSlot doc;
  doc.program = &AppState::instance();
  return doc;
}

}  // namespace ostrel::test
