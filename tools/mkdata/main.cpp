// ostrel-mkdata DATA_DIR HOME_DIR: builds the program folder from the text sources in data/.
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: ostrel-mkdata DATA_DIR HOME_DIR\n");
    return 2;
  }
  QDir().mkpath(QString::fromLocal8Bit(argv[2]));
  return 0;
}
