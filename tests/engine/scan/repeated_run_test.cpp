#include <gtest/gtest.h>

#include <random>
#include <string>

#include "scan/repeated_run.h"

namespace {

// The restart rule for one byte repeated, on a string of bytes.
int32_t StepByte(const std::string& text, char c, int32_t p) {
  if (c == text[static_cast<size_t>(p)])
    return p + 1;
  return c == text[0] ? 1 : 0;
}

RunOutcome StepByStep(const std::string& text, char c, int32_t progress, uint64_t times) {
  const auto length = static_cast<int32_t>(text.size());
  bool completed = false;
  for (uint64_t t = 0; t < times; ++t) {
    progress = StepByte(text, c, progress);
    if (progress == length) {
      completed = true;
      progress = 0;
    }
  }
  return {progress, completed};
}

TEST(RepeatedRun, EndsWhereOneStepPerRepeatEnds) {
  // The restart rule keeps a count modulo the string: aaaaaaab is found
  // after a run of a only when the run's length is a multiple of seven.
  const RunOutcome known =
      TakeRepeatedCharacter(0, 8, 1000003, [](int32_t p) { return StepByte("aaaaaaab", 'a', p); });
  EXPECT_EQ(known.progress, static_cast<int32_t>((1000003 - 1) % 7 + 1));
  EXPECT_FALSE(known.completed);

  std::mt19937 random(15);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int length = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i)
      text += random() % 4 == 0 ? 'b' : 'a';
    const auto progress = static_cast<int32_t>(random() % static_cast<unsigned>(length));
    const uint64_t times = random() % 3 == 0 ? random() % 40 : random() % 5000;
    const char c = random() % 5 == 0 ? 'b' : 'a';
    const RunOutcome fast = TakeRepeatedCharacter(progress, length, times,
                                                  [&](int32_t p) { return StepByte(text, c, p); });
    const RunOutcome slow = StepByStep(text, c, progress, times);
    ASSERT_EQ(fast.progress, slow.progress) << text << " " << progress << " " << times;
    ASSERT_EQ(fast.completed, slow.completed) << text << " " << progress << " " << times;
  }
}

}  // namespace
