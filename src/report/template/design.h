#pragma once
// The report designer's model: a template being edited, with its bands (page header, report
// headers, column titles and detail row, report footers, page footer), the selected boxes, undo
// and redo, and the unsaved-changes flag. Every edit is one undo step. The design view lays the
// template out with the report engine itself, on one sheet tall enough for every band, with each
// box showing what it holds (its text, "[field]" for a field, "[#name#]" references as written)
// instead of values.

#include "report/layout/page.h"
#include "report/template/template.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace ostrel::report {

struct BandRef {
  enum Kind { PageHeader, ReportHeader, ReportFooter, PageFooter, GroupHeader, GroupFooter };
  Kind kind = PageHeader;
  int index = 0;  // report headers and footers, groups
  bool operator==(const BandRef&) const = default;
};

struct BoxRef {
  BandRef band;
  int box = -1;
  bool operator==(const BoxRef&) const = default;
};

Section* bandSection(Template& tpl, const BandRef& band);
const Section* bandSection(const Template& tpl, const BandRef& band);
// "页眉", "报表头1", "报表尾1", "页脚", "分组头1", "分组尾1".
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
  struct ColumnRect {
    int column;  // the template's column index
    QRectF rect; // from the top of the column titles to the bottom of the detail row
  };
  LaidOutReport sheet;  // one page
  QList<Band> bands;
  QList<BoxRect> boxes;
  QRectF grid;  // the column titles and the detail row
  QList<ColumnRect> columns;  // the visible columns, left to right

  // The topmost box under a point of the sheet; box -1 when none.
  BoxRef boxAt(const QPointF& at) const;
  // The band under a point; index -1 in a ref of kind PageHeader when none.
  const Band* bandAt(const QPointF& at) const;
  QRectF rectOf(const BoxRef& ref) const;
  // The column under a point of the grid; -1 when none.
  int columnAt(const QPointF& at) const;
};

// Lays the template out for design (bands without height get a little, so boxes can be put in).
DesignView designView(const Template& tpl);
inline constexpr double kEmptyBandHeight = 0.5;

// An image file as PNG data, for a picture embedded in the template (so that the design carries
// its logo to other projects and computers); empty when the file holds no image.
QByteArray pictureDataOf(const QString& file);

// The kinds of boxes the designer adds.
enum class NewBoxKind { Text, Field, Parameter, PageNumber, PageCount, Date, Picture, Line, RichText };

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
  // grows. The name is unique in the template. A picture's image file is embedded, its box
  // 2 cm wide and as high as the image's proportions ask.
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

  // Adds a group on that field inside the existing ones; its header shows the field's value, its
  // footer "小计" and the sums of the numeric columns, each below its column.
  void addGroup(const QString& field);
  void removeGroup(int index);

  // Inserts a column showing the field before the column of that index (at the end when -1), with
  // a title cell of the field's name; answers its index.
  int insertColumn(int before, const QString& field);
  // Removes the column with its title cell.
  void removeColumn(int index);

 private:
  QString uniqueName(const QString& stem) const;

  Template tpl_;
  QList<Template> undo_;
  QList<Template> redo_;
  bool modified_ = false;
};

}  // namespace ostrel::report
