#include "store/pagecache.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
  ostrel::store::setUpPageCaches();  // as the program sets SQLite up, before any database opens
  // Some core code paints (reports) and needs the GUI application; tests run offscreen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
