// Test main: the application object exists for every test, as in the program.
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  TApplication app(argc, argv);
  app.setTitle(QStringLiteral("Cantora Audio Recorder"));
  if (int result = 0; testing_support::RunChildWork(&result)) return result;
  const int result = RUN_ALL_TESTS();
  // ctest reports this code as skipped (SKIP_RETURN_CODE): nothing failed, but
  // something did not run. Any failure still exits 1 and fails.
  constexpr int kSkipped = 77;
  if (result == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0) return kSkipped;
  return result;
}
