// Test main: the application object exists for every test, as in the program.
#include <gtest/gtest.h>

#include "platform/Application.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  TApplication app(argc, argv);
  app.setTitle(QStringLiteral("Cantora Audio Recorder"));
  return RUN_ALL_TESTS();
}
