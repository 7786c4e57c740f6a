/*
 * Holds one process-wide pointer for each pick target and hands a picked material to the one
 * pickTarget chooses; the accessors return references, so a window registers by assigning through
 * them.
 */
#include "library/ui/picktargets.h"

namespace ostrel::library {

QuotaWindowAccess*& PickTargets::quotaWindow() {
  static QuotaWindowAccess* w = nullptr;
  return w;
}

MaterialReceiver*& PickTargets::priceWindow() {
  static MaterialReceiver* w = nullptr;
  return w;
}

DocumentAccess*& PickTargets::document() {
  static DocumentAccess* w = nullptr;
  return w;
}

void PickTargets::deliver(int dqk, bool listHasRows, int mode, const PickedMaterial& picked) {
  MaterialReceiver* target = nullptr;
  switch (pickTarget(dqk, listHasRows)) {
    case PickTarget::QuotaWindow: target = quotaWindow(); break;
    case PickTarget::PriceWindow: target = priceWindow(); break;
    case PickTarget::Document: target = document(); break;
    case PickTarget::Nothing: break;
  }
  // The receiver's answer is dropped, so the caller does not learn whether the material went in.
  if (target) target->bcjg(mode, picked);
}

}  // namespace ostrel::library
