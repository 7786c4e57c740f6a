/*
 * Exercises the editing model of report templates, from boxes and bands to groups and grid
 * columns, and the saving of an edited template in the project database. An edit goes through a
 * Design, which keeps the selection and the undo steps, and its outcome is read back from the
 * design's template, from the stored JSON loaded again, or from the sheet that designView lays
 * out. Tests that need realistic content start from the shipped 总预算书 template in a project of
 * their own; the undo and alignment tests build a bare Template in memory.
 */
#include "report/template/design.h"

#include "report/layout/layout.h"
#include "report/template/designstore.h"
#include "report/template/templatejson.h"
#include "report/template/templatelookup.h"
#include "report/reportproject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ostrel;
using namespace ostrel::report;

// Expects the name to resolve to a template file, not to a design stored in the project. The
// checks are EXPECT because ASSERT needs a void function; after a failed load the caller goes on
// with an empty Template and the failure stays recorded.
Template shippedTemplate(const QString& name, const store::Database& db) {
  const TemplateSource source = findTemplate(db, name);
  EXPECT_EQ(source.kind, TemplateSource::File);
  std::optional<Template> tpl = loadTemplateFile(source.file);
  EXPECT_TRUE(tpl.has_value());
  return tpl.value_or(Template{});
}

// Everything a page shows, in a comparable form.
QStringList pageItems(const Template& tpl) {
  // The recordset gets the grid's field list and no records, so two results can differ only
  // through their templates.
  const LaidOutReport out = layOut(tpl, Recordset(tpl.grid.fields));
  QStringList items;
  for (const Page& p : out.pages) {
    for (const TextItem& t : p.texts) {
      // Position and size stand beside the words, so a box that kept its text but moved or changed
      // size makes the lists differ.
      items << QStringLiteral("%1 %2,%3 %4x%5").arg(t.lines.join(QLatin1Char('|'))).arg(t.rect.x()).arg(t.rect.y()).arg(t.rect.width()).arg(t.rect.height());
    }
    for (const LineItem& l : p.lines) items << QStringLiteral("line %1,%2-%3,%4").arg(l.line.x1()).arg(l.line.y1()).arg(l.line.x2()).arg(l.line.y2());
  }
  return items;
}

// Compares two stored texts, not the text of the shipped file: the first save fixes the JSON form,
// and loading it, wrapping it in a Design and saving again must give the same characters. Merely
// opening a design must also leave it unmodified.
TEST(Design, StoredDesignLoadsUnchangedByteForByte) {
  test::ReportProject project;
  const Template tpl = shippedTemplate(QStringLiteral("总预算书"), project.db());
  ASSERT_TRUE(storeDesign(project.db(), QStringLiteral("总预算书"), tpl));
  const TemplateSource stored = findTemplate(project.db(), QStringLiteral("总预算书"));
  ASSERT_EQ(stored.kind, TemplateSource::Stored);
  const std::optional<Template> loaded = templateFromJson(stored.design.toUtf8());
  ASSERT_TRUE(loaded);
  Design design(*loaded);
  ASSERT_TRUE(storeDesign(project.db(), QStringLiteral("总预算书"), design.tmpl()));
  EXPECT_EQ(findTemplate(project.db(), QStringLiteral("总预算书")).design, stored.design);
  EXPECT_FALSE(design.isModified());
}

// Follows one new box through every stage of an edit: added, restyled, moved, stored, loaded and
// laid out. Equality of the templates covers the stored properties, equality of the page items
// covers what is printed.
TEST(Design, EditedBoxSurvivesSaveAndReload) {
  test::ReportProject project;
  Design design(shippedTemplate(QStringLiteral("总预算书"), project.db()));
  // A 审核人 box in the last report footer (a new one when the template has none) and a logo.
  const BandRef footer{BandRef::PageFooter, 0};
  const BoxRef reviewer = design.addBox(footer, NewBoxKind::Text, QPointF(12, 0.1), QStringLiteral("审核人："));
  // The box is changed on a copy and handed back through setBox, and the copy's name later finds
  // the same box in the reloaded template, where the reference was never issued.
  Box edited = *design.box(reviewer);
  edited.font = ReportFont{QStringLiteral("WenQuanYi Micro Hei"), 12, true, false, false};
  edited.align = Align::MiddleRight;
  edited.width = 4;
  design.setBox(reviewer, edited);
  // No selection is set here: the move relies on addBox having left the new box selected and on
  // setBox keeping that selection.
  design.moveSelected(0.5, 0);
  EXPECT_TRUE(design.isModified());
  ASSERT_TRUE(storeDesign(project.db(), QStringLiteral("总预算书"), design.tmpl()));

  const TemplateSource stored = findTemplate(project.db(), QStringLiteral("总预算书"));
  ASSERT_EQ(stored.kind, TemplateSource::Stored);
  const std::optional<Template> reloaded = templateFromJson(stored.design.toUtf8());
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(*reloaded, design.tmpl());
  EXPECT_EQ(pageItems(*reloaded), pageItems(design.tmpl()));
  const Box* box = reloaded->pageFooter.box(edited.name);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text, QStringLiteral("审核人："));
  // The box was placed at 12 and moved by 0.5, hence 12.5; its left edge is the x of the point
  // given to addBox.
  EXPECT_DOUBLE_EQ(box->left, 12.5);
  EXPECT_TRUE(pageItems(*reloaded).join(QLatin1Char('\n')).contains(QStringLiteral("审核人：")));
}

// Adding, moving and removing are one undo step each. The box goes from left 1 to 2, back to 1 on
// undo and to 2 on redo; after the removal a single undo brings it back. The reference a must stay
// usable across undo and redo.
TEST(Design, UndoRedoAndRemove) {
  Template tpl;
  tpl.pageHeader.height = 1;
  Design design(tpl);
  const BoxRef a = design.addBox({BandRef::PageHeader, 0}, NewBoxKind::Field, QPointF(1, 0.2), QStringLiteral("合价"));
  EXPECT_EQ(design.box(a)->kind, BoxKind::Field);
  design.moveSelected(1, 0);
  EXPECT_DOUBLE_EQ(design.box(a)->left, 2);
  design.undo();
  EXPECT_DOUBLE_EQ(design.box(a)->left, 1);
  design.redo();
  EXPECT_DOUBLE_EQ(design.box(a)->left, 2);
  // The selection is set explicitly, so the removal does not depend on what undo and redo did to
  // it.
  design.selection = {a};
  design.removeSelected();
  EXPECT_TRUE(design.tmpl().pageHeader.boxes.isEmpty());
  design.undo();
  EXPECT_EQ(design.tmpl().pageHeader.boxes.size(), 1);
}

// The order of the selection matters: its first box stays put and the others follow. With a at (1,
// 0.2) and b at (5, 0.7), aligning the tops gives b the top 0.2, and aligning the left edges gives
// it the left 1.
TEST(Design, AlignOnTheFirstSelected) {
  Template tpl;
  Design design(tpl);
  const BandRef band{BandRef::PageHeader, 0};
  const BoxRef a = design.addBox(band, NewBoxKind::Text, QPointF(1, 0.2));
  const BoxRef b = design.addBox(band, NewBoxKind::Text, QPointF(5, 0.7));
  design.selection = {a, b};
  design.alignSelected(Design::Edge::Top);
  EXPECT_DOUBLE_EQ(design.box(b)->top, 0.2);
  design.alignSelected(Design::Edge::Left);
  EXPECT_DOUBLE_EQ(design.box(b)->left, 1);
}

TEST(Design, ViewPlacesBoxesWhereTheEnginePrintsThem) {
  test::ReportProject project;
  const Template tpl = shippedTemplate(QStringLiteral("总预算书"), project.db());
  const DesignView view = designView(tpl);
  ASSERT_FALSE(view.bands.isEmpty());
  ASSERT_FALSE(view.boxes.isEmpty());
  for (const DesignView::BoxRect& b : view.boxes) {
    // Hit-testing the centre of a drawn box must lead back to its band. Only the band is compared,
    // so where boxes overlap another box of the same band may answer.
    EXPECT_EQ(view.boxAt(b.rect.center()).band, b.ref.band);
  }
  // A field box shows its field's name, not a value.
  Template withField = tpl;
  // Gives the page header a height of at least 1, so that the field box added next has room even
  // if the template's header is flat.
  withField.pageHeader.height = std::max(1.0, withField.pageHeader.height);
  Box& f = withField.pageHeader.addBox(BoxKind::Field, QStringLiteral("f"));
  f.dataName = QStringLiteral("项目名称");
  const DesignView shown = designView(withField);
  bool found = false;
  for (const TextItem& t : shown.sheet.pages.first().texts) found = found || t.lines.join(QString()) == QStringLiteral("[项目名称]");
  EXPECT_TRUE(found);
}


// Adds a group to a template and follows it through the template, the view, the band captions, a
// JSON round trip and undo. The references and pointers into the design stay usable only because
// nothing edits it before removeGroup.
TEST(Design, GroupBandsAreAddedWithSumsBelowTheirColumns) {
  test::ReportProject project;
  Design design(shippedTemplate(QStringLiteral("总预算书"), project.db()));
  design.addGroup(QStringLiteral("类别名称"));
  ASSERT_EQ(design.tmpl().groups.size(), 1);
  const Group& g = design.tmpl().groups.first();
  EXPECT_EQ(g.header.boxes.first().text, QStringLiteral("[#类别名称#]"));
  // Amounts are summed, quantities and prices too (numbers of the grid), below their columns.
  const Box* sum = nullptr;
  for (const Box& b : g.footer.boxes) {
    // Only the start of the expression is matched, so whatever follows the summed field is left
    // open.
    if (b.text.startsWith(QStringLiteral("[#Sum(合价)"))) sum = &b;
  }
  ASSERT_TRUE(sum);
  const DesignView view = designView(design.tmpl());
  const int amount = design.tmpl().grid.columnIndex(QStringLiteral("合价"));
  QRectF amountRect;
  for (const DesignView::ColumnRect& c : view.columns) {
    // The rectangle stays empty when the view does not show the amount column, which the assertion
    // after the loop catches.
    if (c.column == amount) amountRect = c.rect;
  }
  ASSERT_FALSE(amountRect.isEmpty());
  QStringList captions;
  for (const DesignView::Band& b : view.bands) captions << bandCaption(b.ref);
  EXPECT_TRUE(captions.contains(QStringLiteral("分组头1")));
  EXPECT_TRUE(captions.contains(QStringLiteral("分组尾1")));
  bool below = false;
  for (const DesignView::BoxRect& b : view.boxes) {
    // Compares addresses, not contents: the view's reference must resolve to the very box found in
    // the group footer above.
    if (b.ref.band.kind == BandRef::GroupFooter && design.box(b.ref) == sum) {
      // Left edges are computed lengths, so they are compared with a small tolerance; a greater
      // top means lower on the sheet.
      below = std::abs(b.rect.left() - amountRect.left()) < 1e-9 && b.rect.top() > amountRect.top();
    }
  }
  EXPECT_TRUE(below);
  // Stored and reloaded, the group comes back; removing it is one undo step.
  const std::optional<Template> back = templateFromJson(templateToJson(design.tmpl()));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, design.tmpl());
  design.removeGroup(0);
  EXPECT_TRUE(design.tmpl().groups.isEmpty());
  design.undo();
  EXPECT_EQ(design.tmpl().groups.size(), 1);
}

// Covers insertion at an index, insertion with -1, removal and undo, with the title cell expected
// to come and go with its column.
TEST(Design, ColumnsAreInsertedBeforeTheOneClickedAndRemoved) {
  test::ReportProject project;
  Design design(shippedTemplate(QStringLiteral("总预算书"), project.db()));
  const int before = design.tmpl().grid.columnIndex(QStringLiteral("单位"));
  const qsizetype count = design.tmpl().grid.columns.size();
  const int at = design.insertColumn(before, QStringLiteral("编码"));
  // The new column takes the index asked for, so 单位 moves on to at + 1, which the order check
  // below relies on.
  EXPECT_EQ(at, before);
  EXPECT_EQ(design.tmpl().grid.columns.size(), count + 1);
  EXPECT_EQ(design.tmpl().grid.columns[at].dataField, QStringLiteral("编码"));
  const TitleCell* title = design.tmpl().grid.title.cell(QStringLiteral("编码"));
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text, QStringLiteral("编码"));
  // The sheet shows it between 名称 and 单位, its title over it.
  const DesignView view = designView(design.tmpl());
  QList<int> order;
  for (const DesignView::ColumnRect& c : view.columns) order << c.column;
  EXPECT_EQ(order.indexOf(at) + 1, order.indexOf(at + 1));
  bool titled = false;
  // A title text carries its column number and a negative row, so the same word in a row of the
  // grid body does not count.
  for (const TextItem& t : view.sheet.pages.first().texts) titled = titled || (t.column == at && t.row < 0 && t.lines.join(QString()) == QStringLiteral("编码"));
  EXPECT_TRUE(titled);
  // A second column of the same field gets a name of its own.
  const int again = design.insertColumn(-1, QStringLiteral("编码"));
  // Both columns read the field 编码, but names must differ, so the second is called 编码2. Passing -1
  // does not shift the first one, so at still points to it.
  EXPECT_EQ(design.tmpl().grid.columns[again].name, QStringLiteral("编码2"));
  design.removeColumn(at);
  // The second column still reads the field 编码, so -1 shows that columnIndex searches by column
  // name, not by data field.
  EXPECT_EQ(design.tmpl().grid.columnIndex(QStringLiteral("编码")), -1);
  EXPECT_EQ(design.tmpl().grid.title.cell(QStringLiteral("编码")), nullptr);
  design.undo();
  EXPECT_EQ(design.tmpl().grid.columnIndex(QStringLiteral("编码")), at);
}

}  // namespace
