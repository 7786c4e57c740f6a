#include "shell/appstate.h"

namespace ostrel {

AppState& AppState::instance() {
  static AppState state;
  return state;
}

}  // namespace ostrel
