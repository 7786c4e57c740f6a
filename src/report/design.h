#pragma once
// The report designer's model: a template being edited, with its bands (page header, report
// headers, column titles and detail row, report footers, page footer), the selected boxes, undo
// and redo, and the unsaved-changes flag. Every edit is one undo step. The design view lays the
// template out with the report engine itself, on one sheet tall enough for every band, with each
// box showing what it holds (its text, "[field]" for a field, "[#name#]" references as written)
// instead of values.

#include "report/page.h"
#include "report/template.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace ostrel::report {

struct BandRef {
  enum Kind { PageHeader, ReportHeader, ReportFooter, PageFooter };
  Kind kind = PageHeader;
  int index = 0;  // report headers and footers
  bool operator==(const BandRef&) const = default;
};

struct BoxRef {
  BandRef band;
  int box = -1;
  bool operator==(const BoxRef&) const = default;
};

Section* bandSection(Template& tpl, const BandRef& band);
const Section* bandSection(const Template& tpl, const BandRef& band);
// "页眉", "报表头1", "报表尾1", "页脚".
QString bandCaption(const BandRef& band);

struct DesignView {
  struct Band {
    BandRef ref;
    QRectF rect;  // cm on the sheet
  };
  struct BoxRect {
    BoxRef ref;
    QRectF rect;
  };
  LaidOutReport sheet;  // one page
  QList<Band> bands;
  QList<BoxRect> boxes;
  QRectF grid;  // the column titles and the detail row

  // The topmost box under a point of the sheet; box -1 when none.
  BoxRef boxAt(const QPointF& at) const;
  // The band under a point; index -1 in a ref of kind PageHeader when none.
  const Band* bandAt(const QPointF& at) const;
  QRectF rectOf(const BoxRef& ref) const;
};

// Lays the template out for design (bands without height get a little, so boxes can be put in).
DesignView designView(const Template& tpl);
inline constexpr double kEmptyBandHeight = 0.5;

// The kinds of boxes the designer adds.
enum class NewBoxKind { Text, Field, Parameter, PageNumber, PageCount, Date, Picture, Line };

class Design {
 public:
  explicit Design(Template tpl = {});

  const Template& tmpl() const { return tpl_; }
  bool isModified() const { return modified_; }
  // After saving: the current state is what is stored.
  void setSaved() { modified_ = false; }
  // Replaces the whole template; clears undo and selection. A template opened from a file counts
  // as an unsaved change of the report.
  void reset(Template tpl, bool modified = false);

  // Every edit goes through change(): the state before it becomes one undo step.
  template <typename F>
  void change(F&& edit) {
    undo_.append(tpl_);
    redo_.clear();
    edit(tpl_);
    modified_ = true;
  }
  bool canUndo() const { return !undo_.isEmpty(); }
  bool canRedo() const { return !redo_.isEmpty(); }
  void undo();
  void redo();

  QList<BoxRef> selection;
  const Box* box(const BoxRef& ref) const;

  // Adds a box at a place of a band (cm within the band) and selects it; a band too short for it
  // grows. The name is unique in the template.
  BoxRef addBox(const BandRef& band, NewBoxKind kind, const QPointF& at, const QString& data = {});
  void removeSelected();
  // Moves the selected boxes by dx, dy cm (kept inside their bands' tops and the page's left edge).
  void moveSelected(double dx, double dy);
  // Sets the size of one box (at least 0.1 cm; lines may be flat).
  void resize(const BoxRef& ref, double width, double height);
  // Replaces a box by an edited copy.
  void setBox(const BoxRef& ref, const Box& box);
  enum class Edge { Left, Right, Top, Bottom, Width, Height };
  // Aligns the selected boxes on the first one selected.
  void alignSelected(Edge edge);

 private:
  QString uniqueName(const QString& stem) const;

  Template tpl_;
  QList<Template> undo_;
  QList<Template> redo_;
  bool modified_ = false;
};

}  // namespace ostrel::report
