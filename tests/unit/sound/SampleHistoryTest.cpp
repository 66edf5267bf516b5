// The latest values that went by, from which the levels and display data of what is heard or captured are read.
#include <gtest/gtest.h>

#include <vector>

#include "engine/sound/SampleHistory.h"

namespace {

TEST(SampleHistory, LatestValuesWithZerosWhereNoneAreKept) {
  sound::SampleHistory h(4);
  const int16_t v[] = {1, 2, 3, 4, 5, 6};
  h.Append(v, 3);
  EXPECT_EQ(h.Copy(3, 5), (std::vector<int16_t>{0, 0, 1, 2, 3}));
  h.Append(v + 3, 3);
  EXPECT_EQ(h.Copy(6, 4), (std::vector<int16_t>{3, 4, 5, 6}));
  EXPECT_EQ(h.Copy(5, 4), (std::vector<int16_t>{0, 3, 4, 5}));  // 2 has been overwritten
  EXPECT_EQ(h.Copy(99, 2), (std::vector<int16_t>{5, 6}));
  sound::SampleHistory big(4);
  big.Append(v, 6);  // more than it keeps: the newest stay
  EXPECT_EQ(big.End(), 6);
  EXPECT_EQ(big.Copy(6, 5), (std::vector<int16_t>{0, 3, 4, 5, 6}));
}

}  // namespace
