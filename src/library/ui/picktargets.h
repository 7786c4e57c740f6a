#pragma once
// The windows a pick of the material picker or the user supplementary materials window reaches:
// the quota library window (its consumption list), the price library window (the mix ratio of its
// composite) and the current document (the content of its current sub-item). Each registers
// itself; a target that is not there receives nothing.

#include "library/maintenance.h"
#include "library/materials/materialpick.h"

#include <optional>

namespace ostrel::library {

class MaterialReceiver {
 public:
  virtual ~MaterialReceiver() = default;
  // Inserts (mode 1) or replaces (mode 2) with the picked material; answers whether it went in.
  virtual bool bcjg(int mode, const PickedMaterial& picked) = 0;
};

// The current document as a target: its current sub-item's content (content::addrcj) and the
// current line of its content grid.
class DocumentAccess : public MaterialReceiver {
 public:
  // Code, name, model and size, unit and prices of the content grid's current line; none when the
  // document has no current line.
  virtual std::optional<PickedMaterial> currentContentLine() const = 0;
};

// What the price library window's login asks of the quota library window: its caption set to the
// mode ("定额库-系统管理", "定额库-用户管理") without pressing its edit tool.
class QuotaWindowAccess : public MaterialReceiver {
 public:
  virtual void setLoginMode(MaintenanceMode mode) = 0;
};

struct PickTargets {
  static QuotaWindowAccess*& quotaWindow();
  static MaterialReceiver*& priceWindow();
  static DocumentAccess*& document();
  // The picker's insert and replace, routed by the active-window kind (pickTarget).
  static void deliver(int dqk, bool listHasRows, int mode, const PickedMaterial& picked);
};

}  // namespace ostrel::library
