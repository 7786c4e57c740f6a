/*
 * Checks that a report template survives being written as JSON and read again, in memory and
 * through a file. One test builds a template with values far from the defaults and expects an
 * equal one back; others start from hand-written JSON, to see which defaults fill the gaps and
 * which input is refused. Refusals return no template and put a Chinese reason into the error
 * string, which the tests inspect as well.
 */
#include "report/template/templatejson.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace ostrel::report;

// A template in which every member differs from its default.
Section sectionOf(double height) {
  Section s;
  s.height = height;
  return s;
}

// A member left at its default would compare equal even if the writer or the reader forgot it. A
// new member of the template therefore needs a value here, or the round trip does not cover it.
Template fullTemplate() {
  Template t;
  t.title = QStringLiteral("总预算书");
  t.page.paper = Paper::Custom;
  t.page.paperWidth = 24.1;
  t.page.paperHeight = 27.94;
  t.page.landscape = true;
  t.page.leftMargin = 1.25;
  t.page.rightMargin = 0.75;
  t.page.topMargin = 2.5;
  t.page.bottomMargin = 1.0 / 3.0;  // needs every digit to come back equal
  t.font = ReportFont{QStringLiteral("Noto Sans CJK SC"), 10.5, true, true, true};

  Section header;
  header.height = 3;
  header.visible = false;
  Box& b = header.addBox(BoxKind::StaticText, QStringLiteral("标题"));
  b.left = 0.5;
  b.top = 0.25;
  b.width = 12;
  b.height = 1.2;
  b.dock = Dock::Right;
  b.centerH = true;
  b.align = Align::BottomRight;
  b.wordWrap = true;
  b.font = ReportFont{QStringLiteral("WenQuanYi Micro Hei"), 18, true, false, false};
  b.textColor = QColor(0x12, 0x34, 0x56);
  // The alpha of 128 has to be kept, so a colour written as red, green and blue alone would not
  // come back equal.
  b.backColor = QColor(255, 0, 0, 128);
  b.borderSides = Side::Top | Side::Bottom;
  b.penWidth = 2;
  b.text = QStringLiteral("[#项目名称#]\n第[#PageNumber#]页");
  b.dataName = QStringLiteral("zzj");
  b.format = QStringLiteral("0.000;;#");
  b.pictureFile = QStringLiteral("/tmp/logo.png");
  // The length is given because the data contains a zero byte: without it the array would end
  // after the first 4 of its 8 bytes. The last byte is not valid UTF-8 either, so the data cannot
  // go into JSON as plain text.
  b.pictureData = QByteArray("\x89PNG\0\x01\x02\xff", 8);
  b.richText = QStringLiteral("<p>说明</p>");
  b.canGrow = true;
  // Appended after the box is filled, since the list stores a copy of the section and not this
  // variable.
  t.reportHeaders.append(header);
  // A section with nothing but defaults must still count as an entry, or the list would come back
  // one shorter.
  t.reportHeaders.append(Section{});

  t.pageHeader.height = 1.5;
  Box& line = t.pageHeader.addBox(BoxKind::Line, QStringLiteral("line1"));
  // Zero is a real value here and must not be read back as a missing height.
  line.height = 0;
  line.width = 17.5;
  t.pageHeader.addBox(BoxKind::Picture, QStringLiteral("p1"));
  t.pageHeader.addBox(BoxKind::Field, QStringLiteral("f1"));
  t.pageHeader.addBox(BoxKind::RichText, QStringLiteral("RichTextBox1"));
  t.pageHeader.addBox(BoxKind::Memo, QStringLiteral("bb1")).dock = Dock::Left;

  DetailGrid& g = t.grid;
  g.fields = {{QStringLiteral("编码"), FieldType::String},  {QStringLiteral("数量"), FieldType::Float},
              {QStringLiteral("金额"), FieldType::Currency}, {QStringLiteral("序"), FieldType::Integer},
              {QStringLiteral("是否"), FieldType::Boolean},  {QStringLiteral("日期"), FieldType::DateTime}};
  g.querySql = QStringLiteral("select cjid as 编码 from rcj where sc=true order by cjid");
  Column c;
  c.name = QStringLiteral("Column1");
  c.width = 2.75;
  c.visible = false;
  c.dataField = QStringLiteral("编码");
  c.expression = QStringLiteral("[#编码#]/[#数量#]");
  c.align = Align::MiddleCenter;
  c.format = QStringLiteral("#,##0.00");
  c.wordWrap = false;
  c.canGrow = true;
  c.font = ReportFont{QStringLiteral("WenQuanYi Micro Hei"), 8, false, false, true};
  // The second column has just a name, so a fully set entry and a nearly empty one stand side by
  // side in the same list.
  g.columns = {c, Column{QStringLiteral("Column2")}};
  TitleCell leaf1{QStringLiteral("Column1"), QStringLiteral("编码"), Align::TopLeft, false,
                  ReportFont{QStringLiteral("WenQuanYi Micro Hei"), 11, true}, {}};
  // The carriage return inside the text has to be escaped in JSON and must not turn into another
  // kind of line break.
  TitleCell leaf2{QStringLiteral("Column2"), QStringLiteral("数量\r(m3)")};
  // The two leaves are children of one title cell, which makes writer and reader descend a level.
  g.title.cells = {TitleCell{QStringLiteral("组"), QStringLiteral("工程量"), Align::MiddleCenter, true, {}, {leaf1, leaf2}}};
  g.title.visible = false;
  g.title.rowHeight = 0.65;
  g.rowHeight = 0.55;
  g.cellPadding = 0.2;
  g.font = ReportFont{QStringLiteral("WenQuanYi Micro Hei"), 9.5};
  g.borderWidth = 2;
  g.appendBlankRows = true;
  g.pageBreakField = QStringLiteral("编码");

  t.pageFooter.height = 1.5;
  t.pageFooter.addBox(BoxKind::Memo, QStringLiteral("by1")).text = QStringLiteral("第[#PageNumber#]页 共[#PageCount#]页");
  Section footer;
  footer.height = 0.8;
  t.reportFooters.append(footer);
  Group group{QStringLiteral("编码"), sectionOf(0.6), sectionOf(0.7)};
  group.footer.addBox(BoxKind::Memo, QStringLiteral("G1Sum")).text = QStringLiteral("[#Sum(金额):0.00#]");
  t.groups = {group, Group{QStringLiteral("序"), {}, {}}};

  Parameter& text = t.addParameter(QStringLiteral("项目名称"));
  text.setText(QStringLiteral("某某公路"));
  Parameter& number = t.addParameter(QStringLiteral("清单工程量"), ParameterType::Float);
  number.setNumber(1234.5678);
  number.format = QStringLiteral("0.000;;#");
  // Having no value is a state of its own and must not come back as an empty text or a zero.
  t.addParameter(QStringLiteral("编页"));  // no value
  t.addParameter(QStringLiteral("打印"), ParameterType::Boolean).value = true;
  // The 250 milliseconds and the UTC mark both count in the comparison: dropping the fraction, or
  // reading the time as local in another zone, gives a different moment.
  t.addParameter(QStringLiteral("日期"), ParameterType::DateTime).value =
      QDateTime(QDate(2024, 3, 5), QTime(8, 30, 15, 250), Qt::UTC);
  t.addParameter(QStringLiteral("件数"), ParameterType::Integer).setNumber(3);
  return t;
}

TEST(TemplateJson, RoundTripKeepsEveryMember) {
  const Template t = fullTemplate();
  for (const bool indented : {true, false}) {
    QString error;
    const auto back = templateFromJson(templateToJson(t, indented), &error);
    // Stops the test on failure, because the next lines dereference the result.
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_TRUE(*back == t);
    // Written again, the text is the same: nothing drifts on repeated saves.
    EXPECT_EQ(templateToJson(*back, indented), templateToJson(t, indented));
  }
}

TEST(TemplateJson, DefaultTemplateIsShortAndComesBackEqual) {
  const Template t;
  const QByteArray json = templateToJson(t, false);
  // The limit of 120 bytes can be met only if members equal to their defaults are left out of the
  // JSON.
  EXPECT_LT(json.size(), 120) << json.toStdString();
  const auto back = templateFromJson(json);
  ASSERT_TRUE(back);
  EXPECT_TRUE(*back == t);
}

TEST(TemplateJson, HandWrittenTemplateTakesDefaults) {
  // Left out on purpose are the page, the font, the type of the first field, and the width of the
  // second column; the checks below expect A4, the standard family, String and 2.0 for them.
  const QByteArray json = R"({"format":"ostrel-report","version":1,"title":"材料表",
    "grid":{"fields":[{"name":"名称"},{"name":"单价","type":"currency"}],
            "columns":[{"name":"名称","dataField":"名称","width":5},{"name":"单价","dataField":"单价","format":"0.00"}],
            "title":{"cells":[{"name":"名称","text":"名称"},{"name":"单价","text":"单价"}]}}})";
  QString error;
  const auto t = templateFromJson(json, &error);
  ASSERT_TRUE(t) << error.toStdString();
  EXPECT_EQ(t->title, QStringLiteral("材料表"));
  EXPECT_EQ(t->page.paper, Paper::A4);
  EXPECT_EQ(t->font.family, QStringLiteral("WenQuanYi Micro Hei"));
  ASSERT_EQ(t->grid.fields.size(), 2);
  EXPECT_EQ(t->grid.fields[0].type, FieldType::String);
  EXPECT_EQ(t->grid.fields[1].type, FieldType::Currency);
  // The lines after this use the pointer, so a missing column has to end the test here.
  ASSERT_NE(t->grid.column(QStringLiteral("单价")), nullptr);
  EXPECT_EQ(t->grid.column(QStringLiteral("单价"))->width, 2.0);
  EXPECT_TRUE(t->grid.column(QStringLiteral("单价"))->visible);
  EXPECT_EQ(t->grid.title.cell(QStringLiteral("名称"))->text, QStringLiteral("名称"));
}

TEST(TemplateJson, RefusesWhatItCannotRead) {
  // Apart from the empty text, the list and the first three format and version rows, each entry
  // has a correct head and one wrong member, so the refusal comes from that member.
  const struct {
    const char* json;
    const char* why;
  } cases[] = {
      {"", "empty"},
      {"[1,2]", "not an object"},
      {R"({"format":"other","version":1})", "another format"},
      {R"({"format":"ostrel-report"})", "no version"},
      {R"({"format":"ostrel-report","version":2})", "a newer version"},
      {R"({"format":"ostrel-report","version":1,"title":5})", "title of the wrong kind"},
      {R"({"format":"ostrel-report","version":1,"grid":{"fields":[{"name":"a","type":"decimal"}]}})",
       "unknown field type"},
      {R"({"format":"ostrel-report","version":1,"pageHeader":{"boxes":[{"kind":"circle"}]}})", "unknown box kind"},
      {R"({"format":"ostrel-report","version":1,"pageHeader":{"boxes":[{"textColor":"nocolour"}]}})",
       "bad colour"},
      {R"({"format":"ostrel-report","version":1,"grid":{"columns":{}}})", "columns not a list"},
  };
  // Every reason is the program's own Chinese text, never the parser's English one.
  const QRegularExpression english(QStringLiteral("[A-Za-z]{3,}"));
  for (const auto& c : cases) {
    QString error;
    EXPECT_FALSE(templateFromJson(QByteArray(c.json), &error)) << c.why;
    // Two openings are allowed: one for malformed content and one for a version that cannot be
    // read.
    EXPECT_TRUE(error.startsWith(QStringLiteral("报表格式不正确：")) || error.startsWith(QStringLiteral("报表文件的版本"))) << c.why;
    // Just the part before the first “ is searched, so a Latin name quoted from the input is no
    // failure; without such a quote the whole message is searched. The pattern needs three letters
    // in a row, so a short mark such as A4 would pass.
    EXPECT_FALSE(english.match(error.section(QStringLiteral("“"), 0, 0)).hasMatch()) << c.why << ": " << error.toStdString();
  }
  QString error;
  templateFromJson(R"({"format":"ostrel-report","version":2})", &error);
  EXPECT_TRUE(error.contains(QLatin1String("2"))) << error.toStdString();
}

TEST(TemplateJson, FileRoundTripReplacesTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("总预算书.glbb"));
  Template t = fullTemplate();
  ASSERT_TRUE(saveTemplateFile(t, path));
  t.title = QStringLiteral("总预算书(二)");
  // The second save goes to the same path with another title, so loading shows whether the old
  // content was really replaced.
  ASSERT_TRUE(saveTemplateFile(t, path));
  QString error;
  const auto back = loadTemplateFile(path, &error);
  ASSERT_TRUE(back) << error.toStdString();
  EXPECT_TRUE(*back == t);
  // One file in the folder means that saving leaves no temporary or backup file beside the
  // template.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

  // A refused file is named with the reason.
  QFile broken(dir.filePath(QStringLiteral("坏.glbb")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // This is valid JSON, but a list instead of an object, so the refusal concerns the content and
  // not the syntax.
  broken.write("[1,2]");
  broken.close();
  // A folder may carry the template suffix too; it must be reported as a folder and not as a
  // missing file.
  QDir(dir.path()).mkdir(QStringLiteral("文件夹.glbb"));
  for (const auto& [file, reason] : {std::pair{"无.glbb", "文件不存在"}, std::pair{"坏.glbb", "不是本程序的报表"}, std::pair{"文件夹.glbb", "这是文件夹"}}) {
    EXPECT_FALSE(loadTemplateFile(dir.filePath(QString::fromUtf8(file)), &error)) << file;
    EXPECT_TRUE(error.contains(QStringLiteral("[%1]").arg(QString::fromUtf8(file)))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8(reason))) << error.toStdString();
  }
  // Saving does not create the missing folder but reports failure.
  EXPECT_FALSE(saveTemplateFile(t, dir.filePath(QStringLiteral("无此目录/x.glbb")), &error));
}

}  // namespace
