#pragma once
// Market prices taken into a project from outside: a price file (.qzjg, keyed with the price key:
// jgk one price per code, jgsy alternative prices and the auxiliary-material coefficients) applied
// to a unit's summary, and the prices another project file worked out. Both only read the outside
// file (whole tables, held in memory by code); every price reaches the project through savescdj.

#include "calc/prices/marketprice.h"
#include "document/docslot.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ostrel::calc {

// One alternative price of a code (a jgsy row).
struct PriceAlternative {
  double scdj = 0;
  QString note;
};

// What a price file offers, keyed by code without regard to case.
struct PriceFile {
  QHash<QString, double> prices;                                  // jgk
  QHash<QString, std::vector<PriceAlternative>> alternatives;     // jgsy rows of a code, file order
  QStringList coefficients;                                       // "scdj-note" of the rows cjid1 = "tz" + one character
  QStringList invalid;                                            // codes whose price is no number (not used)
};

// Reads a price file. A file that is missing, damaged or keyed otherwise raises store::StoreError.
PriceFile readPriceFile(const QString& path, const QString& key);

// The text of an alternative as the choice lists show it: the price padded on the right with
// blanks to 10 characters (a longer price is not cut), then the note.
QString alternativeText(const PriceAlternative& a);

// A code of the unit with alternatives: the user chooses one of them or keeps the current price.
struct PriceChoice {
  QString code;
  QString name;
  double current = 0;
  std::vector<PriceAlternative> alternatives;
  std::optional<double> filePrice;  // the code's price in jgk, when the file has one
};

// What applying a price file to a unit would do: the single prices that differ from the current
// market prices, and the codes whose price is to be chosen among alternatives.
struct PricePlan {
  std::vector<PriceEntry> prices;
  std::vector<PriceChoice> choices;
  QStringList invalid;  // codes of the unit whose price in the file is no number
};

// Fortb.drscjg, first part: every code of the unit's summary (rcj lb = unit) against the file.
// Codes the file lacks keep their prices; codes of the file the unit does not use are ignored.
PricePlan planPriceFile(const DocSlot& doc, int unit, const PriceFile& file);

// The prices to store after the choices: the plan's single prices, plus for each choice the chosen
// alternative (index into its alternatives; none keeps the price) when it differs from the current.
std::vector<PriceEntry> chosenPrices(const PricePlan& plan, const std::vector<std::optional<int>>& chosen);

// Fortb.drgcjg, first part: the market prices another project file changed (its cjb scdj differs
// from its dedj), for the codes given (the summary rows listed), where they differ from this
// project's price. A price that is no number is left out and named in invalid. The file is opened
// read-only with the project key; one that cannot be opened raises store::StoreError.
struct ProjectPrices {
  std::vector<PriceEntry> prices;
  QStringList invalid;
};
ProjectPrices pricesFromProject(const DocSlot& doc, const QString& path, const QString& key, const QStringList& codes);

// The message after prices were taken from another project.
QString projectPricesMessage(int count);  // "导入工程文件成功！共更新[n]条市场价格"

}  // namespace ostrel::calc
