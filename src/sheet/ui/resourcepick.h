#pragma once
// The current document as the target of the material picker and the user supplementary materials
// window (content::addrcj on its current sub-item), and the content tab's buttons 补充, 增加 and 替换
// that open them.

#include "library/ui/picktargets.h"

#include <optional>

namespace ostrel::sheet {

class SheetEditing;

class DocumentResources : public library::DocumentAccess {
 public:
  // Registers the program's instance as the document target (once).
  static void install();

  // Adds (1) or replaces (2) on the current sub-item of the document that opened the picker or the
  // user materials window, else of the current document.
  bool bcjg(int mode, const library::PickedMaterial& picked) override;
  std::optional<library::PickedMaterial> currentContentLine() const override;

 private:
  SheetEditing* editing() const;
};

// content::addrcj on the current sheet's current sub-item with the content grid's current line:
// the row and the unit recalculated, the content tab shown again with the picked line current; a
// refusal shown as a message. Answers whether the content changed.
bool addResource(SheetEditing& editing, int mode, const library::PickedMaterial& picked);

// Buttons 0 (补充: the user supplementary materials window, modal), 1 (增加) and 2 (替换: the picker,
// reopened on the document's library when it shows another file, listing the family of the current
// content line's code, modal).
void contentCommand(SheetEditing& editing, int index);

}  // namespace ostrel::sheet
