#pragma once
// Sub-item conversion (换算) rules of the quota library (BaseQuotaAI) as the conversion dialog
// offers them for one estimate row, and the choices a user made, kept per row in the project table
// hsb. Four kinds: auxiliary step quotas (辅助定额调整), footnote options with coefficients and
// resource changes (附注条件调整), stabilised-soil proportions (稳定土配合比) and the swap of the
// row's mix for another mix of the library (配合比换算).
//
// hsb holds one record per row and kind (0 auxiliary actual values, 1 ticked options, 2 adjusted
// proportions, 4 the four coefficient boxes), nr = items "key|value\". The key of kinds 0 to 2 names
// the rule itself ("a:" + auxiliary quota number, "o:" + the option's rule identity, "s:" + material
// code), so a choice stays with its rule when the library gains or loses rules. Keys written by
// earlier versions were row numbers of the dialog's grids (all digits); they are read once, by
// position, and written back in the new form on the next OK.

#include "document/docslot.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace ostrel::content {

struct AuxiliaryRule {
  QString key;       // identity in hsb
  QString name;      // 调整名称 (AdjDesc), its unit in the last two characters
  QString deh;       // the auxiliary (step) quota number
  double base = 0;   // 基本量
  QString step;      // 步距, as the library holds it
  QString actual;    // 实际值 typed by the user; empty = not used
};

struct OptionRule {
  QString key;          // identity in hsb
  QString name;         // AdjDesc1, the option's caption
  QString description;  // 调整内容 as shown: "人工×1.3;" or "锯材=*0.5;"
  QString codes;        // the same items with resource codes: "-1" items as "人工×1.3;", "102=*0.5;"
  bool ticked = false;
};

struct SoilRule {
  QString key;  // identity in hsb
  QString cjid, mc;
  double base = 0;      // 定额配合比 (percent)
  double adjusted = 0;  // 调整配合比
};

struct MixCandidate {
  QString cjid, mc, dw;
  double dedj = 0;
};

struct ConversionSetup {
  bool found = false;  // the row and its library quota were found
  qint64 rowId = 0;
  QString deh, mc, dw, debh;  // the row: quota number as shown, name, unit, library quota number
  QString caption;            // "子目换算[deh\mc\dw]", + "修改" in edit mode
  bool editMode = false;      // the row has earlier choices
  std::vector<AuxiliaryRule> auxiliary;
  std::vector<OptionRule> options;
  std::vector<SoilRule> soil;
  std::array<QString, 4> coefficients{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")};
  // Mix swap: the row's first mix line, the library's mixes, the picked replacement (empty: none).
  MixCandidate currentMix;
  std::vector<MixCandidate> mixes;
  QString pickedMix;

  bool isEmpty() const { return auxiliary.empty() && options.empty() && soil.empty() && mixes.empty(); }
};

// Loads the rules that apply to row rowId of the document, and the row's earlier choices from hsb.
// Auxiliary rules are the quota's own CarryMode 3 rules; options are the quota's own rules, the
// chapter's and the global ones, each without CarryMode (a chapter or global CarryMode 3 rule is
// not an option); stabilised-soil items come from option records whose Adjcode is not 69998.
ConversionSetup loadConversion(const DocSlot& doc, qint64 rowId);

// The choices of a setup as hsb records (kind, nr), kinds without a choice left out.
std::vector<std::pair<int, QString>> encodeChoices(const ConversionSetup& setup);

// A row keeps one kind-1 record: the ticked options ("key|value\" items) followed by the uniform mix
// swap of the whole unit ("code\name\unit\quota price", items without "|"). swapPart answers the
// swap (empty when none), optionPart the option items; kindOneRecord joins the two.
QString swapPart(const QString& nr);
QString optionPart(const QString& nr);
QString kindOneRecord(const QString& options, const QString& swap);

// Forhs.getde: a value of the library's deb (numeric key) or cjb (text key) by key, "0" when none.
QString getde(const DocSlot& doc, const QString& table, const QString& keyField, const QString& keyValue,
              const QString& field);

// The adjusted proportion of the other material when a stabilised-soil pair is edited: 100 − value.
// Only for exactly two materials; answers the index of the row to change, or nothing.
std::optional<size_t> soilComplement(std::vector<SoilRule>& soil, size_t edited);

}  // namespace ostrel::content
