// What the cost engineer waits for in the document window, from the key or command to the painted
// window with its status bar: a quota number typed into an opened sub-item row and Enter; its
// quantity typed and Enter, which opens the next sub-item row; the first quantity edit in a chapter
// after opening; 插入 of a sub-item and 删除 of it
// (the question answered at once); 粘贴 of 99 copied rows (nine bill items of ten sub-items); the
// report page shown after a quantity edit, and shown for the first time in a project never
// numbered for the reports; the first 造价计算 after opening; 造价计算 after a quantity edit and its
// undo, after a quantity edit kept, and after a rate change that gives every row new figures; and
// 复制 of a chapter four times in turn.
// The generated projects (bench/generatedproject.h) hold 10,000, 50,000, 200,000 and (for the
// paste, the report page and 造价计算) 500,000 sub-items, each
// opened in the real main window (offscreen) as 打开 opens a project file. The target is one frame
// (16 ms) for typing, inserting and deleting, and for the first quantity edit in a chapter.
// Counters: milliseconds (median) of each step, the sheet's rows and the peak memory.

#include "calc/rates/feerates.h"
#include "document/projectoption.h"
#include "document/roworder.h"
#include "generatedproject.h"
#include "measure.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/ui/estimatesheetview.h"
#include "shell/appstate.h"
#include "shell/branding.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/openproject.h"
#include "grid/ui/gridview.h"
#include "support/testhome.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace ostrel;
using sheet::kCodeCol;
using sheet::kFirstDataRow;

// The program folder of the benchmark, made once.
test::TestHome& home() {
  static test::TestHome folder;
  return folder;
}

// The generated project of a size as a project file of the program folder, left as 造价计算 and 保存
// leave it; made once per size.
QString projectFile(int n) {
  static std::map<int, QString> files;
  QString& path = files[n];
  if (path.isEmpty()) {
    path = home().file(QStringLiteral("我的工程文件/大型工程%1.qzgl").arg(n));
    bench::saveCostedProject(n, path);
  }
  return path;
}

// Which file of the generated project of a size is opened: as generated (its rows numbered 1, 2, 3 …
// in order, as a file from before the gaps between those numbers), as saved after the report page
// was shown once (its items and sub-items numbered for the reports), or as 保存 leaves it (the
// numbers of its rows spread out).
enum class Made { Generated, Numbered, Saved };

// The main window with the generated project of a size open in it; one at a time.
struct OpenSheet {
  int subItems = 0;
  Made made = Made::Generated;
  std::unique_ptr<MDIForm1> main;
  Fortb* window = nullptr;

  explicit OpenSheet(int n, Made made = Made::Generated) : subItems(n), made(made) {
    const QString path = made == Made::Numbered ? numberedProjectFile(n) : made == Made::Saved ? savedProjectFile(n) : projectFile(n);
    main = std::make_unique<MDIForm1>(loadBranding());
    main->resize(1400, 900);
    main->show();
    const OpenedProject opened = opengcfile(*main, path);
    if (opened.status != OpenedProject::Status::Opened) return;
    window = main->gcform(opened.slot);
    // Quotas with conversion rules would open the conversion dialog.
    AppState::instance().slot(opened.slot).xtcs[kNoConversionWindow] = true;
    window->closeQuery = [] { return true; };
    if (!activate()) window = nullptr;  // keys would reach no widget
    settle();
  }
  // The generated project of a size as prepare leaves it, kept under the name given; made once per
  // size and name.
  static QString preparedProjectFile(int n, const QString& name, const std::function<void(const OpenSheet&)>& prepare) {
    static std::map<std::pair<int, QString>, QString> files;
    QString& path = files[{n, name}];
    if (path.isEmpty()) {
      const QString prepared = home().file(QStringLiteral("我的工程文件/大型工程%1%2.qzgl").arg(n).arg(name));
      OpenSheet s(n);
      if (!s.window) return QString();
      prepare(s);
      QFile::remove(prepared);
      AppState::instance().slot(s.window->slot()).gcdb.copyFileTo(prepared);
      path = prepared;
    }
    return path;
  }
  // The generated project of a size saved after the report page was shown once.
  static QString numberedProjectFile(int n) {
    return preparedProjectFile(n, QStringLiteral("编号"), [](const OpenSheet& s) {
      s.window->SSTab1_0->setCurrentIndex(Fortb::kReportPage);
      settle();
    });
  }
  // The generated project of a size with its rows' numbers spread out as 保存 spreads them.
  static QString savedProjectFile(int n) {
    return preparedProjectFile(n, QStringLiteral("保存"), [](const OpenSheet& s) {
      const DocSlot& doc = AppState::instance().slot(s.window->slot());
      store::Transaction tx(doc.gcdb);
      document::spreadDenseUnit(doc.gcdb, doc.dqsy);
      tx.commit();
    });
  }
  ~OpenSheet() {
    if (window) window->unload();
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  sheet::EstimateSheetView* view() const { return window ? window->mstj(1) : nullptr; }
  sheet::SheetGrid& sheet() const { return view()->sheet(); }
  GridModel& grid() const { return sheet().grid(); }
  // The main window active again (a progress dialog takes its activation while it shows).
  bool activate() {
    main->activateWindow();
    return QTest::qWaitForWindowActive(main.get());
  }
  // The quantity cell of a row current, with the keys' focus; gives the status bar's text then.
  QString focusQuantity(int row) {
    grid().setCurrent(row, sheet::kQuantityCol);
    view()->view()->setFocus();
    return main->text->text();
  }
  // The queued work of the step and the paint of the window.
  static void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  // The grid row of the first row of a kind after a chapter row in the middle of the sheet, shown
  // and current.
  int middleRow(const QString& kind) {
    GridModel& g = grid();
    int row = g.rows() / 2;
    while (row < g.rows() && sheet().kind(row) != QStringLiteral("分部")) ++row;
    while (row < g.rows() && sheet().kind(row) != kind) ++row;
    g.revealRow(row);
    g.setCurrent(row, kCodeCol);
    view()->view()->showCell(row, kCodeCol);
    view()->view()->setFocus();
    settle();
    return row;
  }
};

// The sheet open now; closed before the application ends.
std::unique_ptr<OpenSheet>& current() {
  static std::unique_ptr<OpenSheet> sheet;
  return sheet;
}

OpenSheet* open(benchmark::State& state, Made made = Made::Generated) {
  std::unique_ptr<OpenSheet>& sheet = current();
  const int n = int(state.range(0));
  if (!sheet || sheet->subItems != n || sheet->made != made) {
    sheet.reset();
    sheet = std::make_unique<OpenSheet>(n, made);
  }
  if (!sheet->view()) {
    state.SkipWithError("the project did not open");
    return nullptr;
  }
  return sheet.get();
}

// Keys as the keyboard delivers them, to whichever widget has the focus.
void type(const QString& text) {
  for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
}
void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

// The sheet open with no cell being edited (an edit a former case left open is dropped), or nothing
// when the project did not open.
OpenSheet* openIdle(benchmark::State& state, Made made = Made::Generated) {
  OpenSheet* s = open(state, made);
  if (s && s->view()->view()->isEditing()) press(Qt::Key_Escape);
  return s;
}

// Answers every message box that shows with Yes while the step runs.
struct AnswerYes {
  QTimer timer;
  AnswerYes() {
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QAbstractButton* yes = box ? box->button(QMessageBox::Yes) : nullptr;
      if (yes) yes->click();
      else if (box) box->accept();
    });
    timer.start();
  }
};

void report(benchmark::State& state, const OpenSheet& s, std::initializer_list<std::pair<const char*, const std::vector<double>*>> steps) {
  for (const auto& [name, times] : steps) state.counters[name] = bench::median(*times) * 1000;
  state.counters["rows"] = s.grid().dataRowCount();
  state.counters["peak_MB"] = bench::peakMegabytes();
}

void BM_TypeQuotaAndQuantity(benchmark::State& state) {
  OpenSheet* s = open(state);
  if (!s) return;
  // A sub-item row opened below a sub-item in the middle, its code cell in edit.
  s->middleRow(QStringLiteral("子目"));
  if (s->view()->insrow(5) <= 0) {
    state.SkipWithError("no row inserted");
    return;
  }
  s->view()->view()->startEdit(s->grid().row(), kCodeCol);
  OpenSheet::settle();
  std::vector<double> quota, quantity;
  for (auto _ : state) {
    const int row = s->grid().row();
    type(QStringLiteral("1-1-9-5"));
    quota.push_back(bench::seconds([] {
      press(Qt::Key_Return);
      OpenSheet::settle();
    }));
    type(QStringLiteral("2"));
    const QString before = s->main->text->text();
    quantity.push_back(bench::seconds([] {
      press(Qt::Key_Return);
      OpenSheet::settle();
    }));
    state.SetIterationTime(quota.back() + quantity.back());
    if (s->main->text->text() == before || s->grid().row() == row || !s->view()->view()->isEditing()) {
      state.SkipWithError("the quantity did not reach the status bar or no next row opened");
      break;
    }
  }
  report(state, *s, {{"quota_ms", &quota}, {"quantity_ms", &quantity}});
}
BENCHMARK(BM_TypeQuotaAndQuantity)->Arg(10000)->Arg(50000)->Arg(200000)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first quantity edit in a chapter not touched since opening, from the key to the painted
// window: a sub-item in the middle of another chapter each time (the chapter's figures are summed
// from all its bill items, which nothing before had read). The project is opened afresh for the run.
void BM_FirstEditInAChapter(benchmark::State& state) {
  current().reset();
  OpenSheet* s = openIdle(state);
  if (!s) return;
  GridModel& g = s->grid();
  std::vector<int> chapters;
  for (int r = kFirstDataRow; r < g.rows(); ++r)
    if (s->sheet().kind(r) == QStringLiteral("分部")) chapters.push_back(r);
  std::vector<double> edits;
  size_t next = 0;
  for (auto _ : state) {
    if (next >= chapters.size()) {
      state.SkipWithError("no chapter left untouched");
      break;
    }
    const int chapter = chapters[next++];
    int row = (chapter + g.lastDescendant(chapter)) / 2;
    while (row < g.rows() && s->sheet().kind(row) != QStringLiteral("子目")) ++row;
    g.revealRow(row);
    s->view()->view()->showCell(row, sheet::kQuantityCol);
    if (!s->activate()) {
      state.SkipWithError("the window is not active");
      break;
    }
    const QString before = s->focusQuantity(row);
    OpenSheet::settle();
    edits.push_back(bench::seconds([&] {
      type(QStringLiteral("2.13"));
      press(Qt::Key_Return);
      OpenSheet::settle();
    }));
    state.SetIterationTime(edits.back());
    if (s->main->text->text() == before) {
      state.SkipWithError("the quantity did not reach the status bar");
      break;
    }
  }
  report(state, *s, {{"first_edit_ms", &edits}});
  current().reset();
}
BENCHMARK(BM_FirstEditInAChapter)->Arg(10000)->Arg(50000)->Arg(200000)->Arg(500000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_InsertAndDelete(benchmark::State& state) {
  OpenSheet* s = openIdle(state);
  if (!s) return;
  s->middleRow(QStringLiteral("子目"));
  std::vector<double> inserted, deleted;
  for (auto _ : state) {
    const int rows = s->grid().rows();
    inserted.push_back(bench::seconds([&] {
      s->main->dispatch(QStringLiteral("miEinsert"));
      OpenSheet::settle();
    }));
    if (s->grid().rows() != rows + 1) {
      state.SkipWithError("no row inserted");
      break;
    }
    {
      AnswerYes yes;
      deleted.push_back(bench::seconds([&] {
        s->main->dispatch(QStringLiteral("miEDelete"));
        OpenSheet::settle();
      }));
    }
    state.SetIterationTime(inserted.back() + deleted.back());
    if (s->grid().rows() != rows) {
      state.SkipWithError("the row was not deleted");
      break;
    }
  }
  report(state, *s, {{"insert_ms", &inserted}, {"delete_ms", &deleted}});
}
BENCHMARK(BM_InsertAndDelete)->Arg(10000)->Arg(50000)->Arg(200000)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

// 粘贴 of 99 rows five times in a project as 保存 leaves it (second argument 1), and in a file whose
// rows are numbered 1, 2, 3 … as older files are (0), where the first paste spreads the unit's
// numbers out (what saving such a file does otherwise). first_ms is the first paste after opening.
void BM_Paste99Rows(benchmark::State& state) {
  OpenSheet* s = openIdle(state, state.range(1) != 0 ? Made::Saved : Made::Generated);
  if (!s) return;
  // Nine bill items of a chapter with their sub-items copied, pasted after a bill item elsewhere.
  GridModel& g = s->grid();
  const int first = s->middleRow(QStringLiteral("清单"));
  std::vector<int> bills{first};
  while (bills.size() < 9) bills.push_back(g.lastDescendant(bills.back()) + 1);
  g.setSelection(bills.back(), kCodeCol);
  s->main->dispatch(QStringLiteral("miECopy"));
  const int copied = g.lastDescendant(bills.back()) - first + 1;
  std::vector<double> pasted;
  for (auto _ : state) {
    state.PauseTiming();
    g.setCurrent(g.lastDescendant(bills.back()) + 1, kCodeCol);
    const int rows = g.rows();
    state.ResumeTiming();
    pasted.push_back(bench::seconds([&] {
      AnswerYes yes;
      s->main->dispatch(QStringLiteral("miEPaste"));
      OpenSheet::settle();
    }));
    state.SetIterationTime(pasted.back());
    if (g.rows() != rows + copied) {
      state.SkipWithError("the rows were not pasted");
      break;
    }
  }
  state.counters["pasted_rows"] = copied;
  if (!pasted.empty()) state.counters["first_ms"] = pasted.front() * 1000;
  report(state, *s, {{"paste_ms", &pasted}});
}
BENCHMARK(BM_Paste99Rows)
    ->Args({10000, 1})->Args({50000, 1})->Args({200000, 1})->Args({500000, 1})->Args({50000, 0})->Args({500000, 0})
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The report page (报表输出) shown after a quantity edit, and shown again with nothing changed: each
// showing numbers the unit's items and sub-items for the reports (fxid, id1, xs) and stores the
// sheet's order; then the quantity edit after coming back. The first showing after opening, which
// also brings every unit up to date, is left out.
void BM_ShowReportsAfterAnEdit(benchmark::State& state) {
  OpenSheet* s = openIdle(state);
  if (!s) return;
  QTabWidget* tabs = s->window->SSTab1_0;
  const auto show = [&](int page) {
    return bench::seconds([&] {
      tabs->setCurrentIndex(page);
      OpenSheet::settle();
    });
  };
  show(Fortb::kReportPage);
  show(Fortb::kEstimatePage);
  s->activate();
  const int row = s->middleRow(QStringLiteral("子目"));
  std::vector<double> reports, again, edits;
  int step = 0;
  for (auto _ : state) {
    if (!s->activate()) {
      state.SkipWithError("the window is not active");
      break;
    }
    const QString before = s->focusQuantity(row);
    edits.push_back(bench::seconds([&] {
      type(step++ % 2 ? QStringLiteral("3.17") : QStringLiteral("2.13"));
      press(Qt::Key_Return);
      OpenSheet::settle();
    }));
    if (s->main->text->text() == before) {
      state.SkipWithError("the quantity did not reach the status bar");
      break;
    }
    reports.push_back(show(Fortb::kReportPage));
    show(Fortb::kEstimatePage);
    again.push_back(show(Fortb::kReportPage));
    show(Fortb::kEstimatePage);
    state.SetIterationTime(reports.back() + again.back());
  }
  report(state, *s, {{"report_ms", &reports}, {"again_ms", &again}, {"edit_ms", &edits}});
}
BENCHMARK(BM_ShowReportsAfterAnEdit)->Arg(10000)->Arg(50000)->Arg(200000)->Arg(500000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The report page (报表输出) shown for the first time after opening a project whose rows were never
// numbered for the reports (the generated projects are saved so): every unit brought up to date
// with its summary, every item and sub-item given its links and the order stored. The project is
// opened again before each showing (not counted), so each showing numbers it from nothing. With a
// second argument 1 the project is one saved after the report page was shown, whose links stand.
void BM_FirstShowingOfReports(benchmark::State& state) {
  std::vector<double> first;
  int rows = 0;
  for (auto _ : state) {
    current().reset();
    OpenSheet* s = openIdle(state, state.range(1) != 0 ? Made::Numbered : Made::Generated);
    if (!s) return;
    rows = s->grid().dataRowCount();
    first.push_back(bench::seconds([&] {
      s->window->SSTab1_0->setCurrentIndex(Fortb::kReportPage);
      OpenSheet::settle();
    }));
    state.SetIterationTime(first.back());
  }
  state.counters["first_ms"] = bench::median(first) * 1000;
  state.counters["rows"] = rows;
  state.counters["peak_MB"] = bench::peakMegabytes();
}
BENCHMARK(BM_FirstShowingOfReports)
    ->ArgsProduct({{10000, 50000, 200000, 500000}, {0, 1}})
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first 造价计算 in a freshly opened project (every figure of the unit computed again, with its
// summary), from the command to the painted window. The project is opened again before each run (not
// counted); the file holds current figures, so the status bar's total stays as opened.
void BM_FirstRecalculation(benchmark::State& state) {
  std::vector<double> first;
  int rows = 0;
  for (auto _ : state) {
    current().reset();
    OpenSheet* s = openIdle(state);
    if (!s) return;
    rows = s->grid().dataRowCount();
    const QString before = s->main->text->text();
    first.push_back(bench::seconds([&] {
      s->main->dispatch(QStringLiteral("miEzjs"));
      OpenSheet::settle();
    }));
    state.SetIterationTime(first.back());
    if (s->main->text->text() != before) {
      state.SkipWithError("造价计算 changed the total of the file as opened");
      break;
    }
  }
  state.counters["first_ms"] = bench::median(first) * 1000;
  state.counters["rows"] = rows;
  state.counters["peak_MB"] = bench::peakMegabytes();
}
BENCHMARK(BM_FirstRecalculation)->Arg(10000)->Arg(50000)->Arg(200000)->Arg(500000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// 造价计算 (every figure of the unit computed again, with its summary) after a quantity edit and its
// undo (撤销, the question answered at once), and 造价计算 again with nothing changed since; with
// the rows as opened, and with every row's texts made. The undo puts the status bar's total back,
// and so must the computation.
void BM_RecalculateAfterEditAndUndo(benchmark::State& state) {
  OpenSheet* s = openIdle(state);
  if (!s) return;
  const auto command = [&](const char* name) {
    return bench::seconds([&] {
      s->main->dispatch(QString::fromLatin1(name));
      OpenSheet::settle();
    });
  };
  // With a second argument 1, every row's texts are made first, as a whole-sheet 查找 or a copy of a
  // large range leaves them (the refresh after the computation rewrites made rows only).
  if (state.range(1) != 0) {
    for (int r = kFirstDataRow; r < s->grid().rows(); ++r) (void)s->grid().text(r, kCodeCol);
  }
  const int row = s->middleRow(QStringLiteral("子目"));
  const auto editAndUndo = [&] {
    type(QStringLiteral("2.13"));
    press(Qt::Key_Return);
    OpenSheet::settle();
    const QString edited = s->main->text->text();
    AnswerYes yes;
    command("miEundo");
    return edited;
  };
  // Once before the timing, with what opening left to compute: the generated lines' market prices
  // are not the price list's, and an edit of a sub-item prices its lines from the list (an undo
  // types the old quantity back, so the lines stay so priced).
  s->activate();
  s->focusQuantity(row);
  editAndUndo();
  command("miEzjs");
  std::vector<double> afterUndo, again;
  for (auto _ : state) {
    if (!s->activate()) {
      state.SkipWithError("the window is not active");
      break;
    }
    const QString before = s->focusQuantity(row);
    const QString edited = editAndUndo();
    if (edited == before || s->main->text->text() != before) {
      state.SkipWithError("the edit or its undo did not reach the status bar");
      break;
    }
    afterUndo.push_back(command("miEzjs"));
    s->activate();
    again.push_back(command("miEzjs"));
    state.SetIterationTime(afterUndo.back() + again.back());
    if (s->main->text->text() != before) {
      state.SkipWithError("造价计算 changed the total of the undone edit");
      break;
    }
  }
  report(state, *s, {{"recalc_ms", &afterUndo}, {"again_ms", &again}});
}
BENCHMARK(BM_RecalculateAfterEditAndUndo)
    ->ArgsProduct({{10000, 50000, 200000, 500000}, {0, 1}})
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// 造价计算 after a quantity edit kept (the spread of the unit divided by a new denominator), then
// 造价计算 again with nothing changed since.
void BM_RecalculateAfterAnEdit(benchmark::State& state) {
  OpenSheet* s = openIdle(state);
  if (!s) return;
  const auto command = [&] {
    return bench::seconds([&] {
      s->main->dispatch(QStringLiteral("miEzjs"));
      OpenSheet::settle();
    });
  };
  const int row = s->middleRow(QStringLiteral("子目"));
  command();  // what opening left to compute
  std::vector<double> afterEdit, again;
  int step = 0;
  for (auto _ : state) {
    if (!s->activate()) {
      state.SkipWithError("the window is not active");
      break;
    }
    const QString before = s->focusQuantity(row);
    type(step++ % 2 ? QStringLiteral("3.17") : QStringLiteral("2.13"));
    press(Qt::Key_Return);
    OpenSheet::settle();
    if (s->main->text->text() == before) {
      state.SkipWithError("the quantity did not reach the status bar");
      break;
    }
    s->activate();
    afterEdit.push_back(command());
    s->activate();
    again.push_back(command());
    state.SetIterationTime(afterEdit.back() + again.back());
  }
  report(state, *s, {{"recalc_ms", &afterEdit}, {"again_ms", &again}});
}
BENCHMARK(BM_RecalculateAfterAnEdit)->Arg(10000)->Arg(50000)->Arg(200000)->Arg(500000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// 造价计算 after the unit's management-fee rate changed (as the rate page stores it), so that every
// content row and every parent gets new figures to write, from the command to the painted window
// whose status bar shows the new total; the rate changes back and forth, outside the timing. The
// computation that opening left is done first. Counters: wall and main-thread CPU milliseconds.
void BM_RecalculateAfterARateChange(benchmark::State& state) {
  OpenSheet* s = openIdle(state);
  if (!s) return;
  DocSlot& doc = AppState::instance().slot(s->window->slot());
  const auto command = [&] {
    s->activate();
    s->main->dispatch(QStringLiteral("miEzjs"));
    OpenSheet::settle();
  };
  command();
  std::vector<double> recalc, cpu;
  bool up = false;
  for (auto _ : state) {
    up = !up;
    doc.gcdb.execute(QStringLiteral("update fl set glf=glf+? where sy=?"), {up ? 0.25 : -0.25, doc.dqsy});
    calc::rereadRates(doc);
    const QString before = s->main->text->text();
    recalc.push_back(bench::seconds([&] { cpu.push_back(bench::cpuSeconds(command)); }));
    state.SetIterationTime(recalc.back());
    if (s->main->text->text() == before) {
      state.SkipWithError("the new rate did not reach the status bar's total");
      break;
    }
  }
  report(state, *s, {{"recalc_ms", &recalc}, {"cpu_ms", &cpu}});
}
BENCHMARK(BM_RecalculateAfterARateChange)->Arg(10000)->Arg(50000)->Arg(200000)->Arg(500000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// 复制 of one chapter with all its rows, four times in turn: each copy's time is counted on its own
// (copy1_ms … copy4_ms), to show whether copying the same range grows slower from one time to the next.
void BM_CopyAChapterFourTimes(benchmark::State& state) {
  OpenSheet* s = openIdle(state);
  if (!s) return;
  GridModel& g = s->grid();
  const int chapter = s->middleRow(QStringLiteral("分部"));
  const int last = g.lastDescendant(chapter);
  std::vector<double> copies;
  for (auto _ : state) {
    g.setCurrent(chapter, kCodeCol);
    g.setSelection(last, kCodeCol);
    copies.push_back(bench::seconds([&] {
      s->main->dispatch(QStringLiteral("miECopy"));
      OpenSheet::settle();
    }));
    state.SetIterationTime(copies.back());
  }
  for (size_t i = 0; i < copies.size(); ++i) state.counters["copy" + std::to_string(i + 1) + "_ms"] = copies[i] * 1000;
  state.counters["copied_rows"] = last - chapter + 1;
  report(state, *s, {});
}
BENCHMARK(BM_CopyAChapterFourTimes)->Arg(10000)->Arg(50000)->Arg(200000)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  current().reset();
  benchmark::Shutdown();
  return 0;
}
