/*
 * Creates the one shared application state and gives it its way of binding a document to a
 * library.
 */
#include "shell/appstate.h"

#include "base/compute.h"
#include "library/documentlibrary.h"

namespace ostrel {

AppState::AppState() {
  bindLibrary = [](DocSlot& doc) {
    const QString path = library::libraryPath(doc.dekmc);
    // Without an existing library file the answer is empty and no binding is attempted.
    return path.isEmpty() || !fileexist(path) ? QString() : library::bindDocumentLibrary(doc, path);
  };
}

AppState& AppState::instance() {
  static AppState state;
  return state;
}

}  // namespace ostrel
