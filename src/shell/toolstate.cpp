/*
 * Builds the list of tool changes for a document state without touching the window itself; the
 * caller has to apply them.
 */
#include "shell/toolstate.h"

namespace ostrel {

QList<ToolChange> closecdChanges(int mode, bool on) {
  using P = ToolChange::Property;
  QList<ToolChange> changes;
  // Appends one change per named tool, so the order of the calls is the order of the list.
  auto set = [&](std::initializer_list<const char*> tools, P property, bool value) {
    for (const char* t : tools) changes.append({QLatin1String(t), property, value});
  };
  set({"miFSave", "miFSaveAs", "miFex", "miFname", "miFyy"}, P::Enabled, on);
  set({"miFdc"}, P::Shown, true);
  set({"miFdc"}, P::Enabled, on);
  set({"miFdctb"}, P::Shown, on);
  set({"miEundo", "miEPaste"}, P::Enabled, false);
  set({"miECut", "miECopy", "miEmove3", "miEmove4", "miEdw"}, P::Enabled, on);
  set({"miEmove1", "miEmove2"}, P::Enabled, on);
  // In other modes these tools are not in the list and keep their present state; in mode 1 miEhs
  // is disabled whatever on says.
  if (mode == 1) {
    set({"miEopen", "miEbc"}, P::Shown, on);
    set({"miEgc"}, P::Shown, false);
    // 插入分部 goes with the other insert tools: no document, nothing to insert into.
    set({"miEinsert", "miEfb", "miEDelete", "miEzjs"}, P::Enabled, on);
    set({"miEqd", "miEde", "miEbl", "miEycl", "miEsort", "miEdejj"}, P::Shown, on);
    set({"miEhs"}, P::Enabled, false);
  }
  set({"miEtzgcl", "miEjl"}, P::Enabled, on);
  set({"miEfindde", "miEfind", "miEex", "miFdcwj"}, P::Enabled, on);
  set({"mifycl", "miFmb"}, P::Enabled, on);
  return changes;
}

}  // namespace ostrel
