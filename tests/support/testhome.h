#pragma once
// A fresh program folder for one test: a copy of the program folder the build made from data/.

#include <QString>
#include <QTemporaryDir>

namespace ostrel::test {

class TestHome {
 public:
  // Copies the built program folder, without the sample project of 我的工程文件, into a temporary
  // folder and makes it the program folder.
  TestHome();
  ~TestHome();
  QString path() const { return dir_.path(); }
  QString file(const QString& relative) const;

  // The program folder the build made (read-only use).
  static QString builtHome();

 private:
  QTemporaryDir dir_;
  QString previousHome_;
};

}  // namespace ostrel::test
