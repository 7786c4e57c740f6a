#pragma once
// The texts a project's settings rows give the document window: the boxes of the fee tab and the
// captions of its tab strips (document/documentsettings.h reads them).

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace ostrel {

// Captions and visibility flags of a tab strip as a project's settings give them (选项页, 分项选项页,
// 其他项目). Item i names tab i; an empty list leaves the window's design captions; a flag that is
// no truth value leaves that tab's visibility as it is.
struct TabStripSetting {
  QStringList captions;
  QList<std::optional<bool>> visible;
};

struct DocSettings {
  QString lrl = QStringLiteral("35");  // text of the profit-rate box (利润率, percent)
  QString fcxs;                        // text of the auxiliary-material coefficient box (辅材系数)
  QStringList fcxslist;                // coefficients offered in that box
  QString bzyj;                        // basis-of-estimate text (编制依据)
  TabStripSetting maintabs;            // main tab strip (选项页)
  TabStripSetting lowertabs;           // lower detail tabs (分项选项页); their flags go to fxym
  TabStripSetting otherfees;           // the four other-fee tools of the fee tab (其他项目)
  std::array<QString, 4> xlmc;         // last choice of the four file boxes (下拉名称0..3)
};

}  // namespace ostrel
