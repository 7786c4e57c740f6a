// Start-up as the user waits for it: from starting the program to its main window with the project
// manager on it, ready for a click. The benchmark starts itself again as a fresh process that runs
// what the program's main() runs (the application, the Chinese translations, the splash, the main
// window made once the splash is painted, the project manager) on a fresh program folder, and
// answers on its output as soon as the project manager shows; the time is taken from outside, so
// loading the program and its libraries counts.
// Counters: seconds to the usable window (median) and the ratio to the 0.5 s target.

#include "base/programfolder.h"
#include "measure.h"
#include "shell/branding.h"
#include "shell/commandline.h"
#include "shell/ui/appsetup.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/splashwindow.h"
#include "support/testhome.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

namespace {

using namespace ostrel;

constexpr char kHomeVariable[] = "OSTREL_BENCH_START_HOME";
constexpr double kTargetSeconds = 0.5;

bool usable(const Forgy& splash) {
  if (splash.isVisible()) return false;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<MDIForm1*>(w) && w->isVisible()) return QApplication::activeModalWidget() != nullptr;
  }
  return false;
}

// The started program: says "ready" once its main window and project manager show, then ends.
int startProgram(int argc, char** argv, const QString& home) {
  QApplication app(argc, argv);
  installChineseTranslations(app);
  QApplication::setWindowIcon(programIcon());
  ProgramFolder::setHome(home);
  Forgy splash(loadBranding());
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&splash] {
    if (!usable(splash)) return;
    QApplication::processEvents();  // the first paint of the project manager
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    std::_Exit(0);
  });
  watch.start(1);
  splash.start(classifyCommandLine(commandLineText(app.arguments())));
  return app.exec();
}

void BM_StartUp(benchmark::State& state) {
  test::TestHome home;
  std::vector<double> times;
  for (auto _ : state) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kHomeVariable), home.path());
    child.setProcessEnvironment(env);
    bool ready = false;
    times.push_back(bench::seconds([&] {
      child.start(QCoreApplication::applicationFilePath(), {});
      while (!ready && child.waitForReadyRead(30000)) ready = child.readAll().contains("ready");
    }));
    child.waitForFinished(30000);
    if (!ready) {
      state.SkipWithError("the program did not show its window");
      break;
    }
  }
  const double median = bench::median(times);
  state.counters["s_median"] = median;
  state.counters["x_target"] = median / kTargetSeconds;
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (const QByteArray home = qgetenv(kHomeVariable); !home.isEmpty()) return startProgram(argc, argv, QString::fromUtf8(home));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
