#include "foundation/task.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "foundation/child_process.h"

namespace kvt {
namespace {

class StorageLikeTask : public Task {
 public:
  StorageLikeTask() : Task(TaskType::Storage) {}
};

TEST(Task, TakesTheNextIdOfTheProcessAndKeepsIt) {
  const Task first;
  const Task second;
  EXPECT_EQ(second.id(), first.id() + 1);
  EXPECT_EQ(first.type(), TaskType::Session);
  EXPECT_TRUE(first.isPosted());
  Task base;
  EXPECT_EQ(base.doTask(), -1);
}

TEST(Task, ACopyCarriesTheSameIdAndAMoveEmptiesItsSource) {
  StorageLikeTask original;
  original.setPosted(false);
  const uint32_t id = original.id();

  StorageLikeTask copy(original);
  EXPECT_EQ(copy.id(), id);
  EXPECT_EQ(copy.type(), TaskType::Storage);
  EXPECT_FALSE(copy.isPosted());
  Task assigned;
  assigned = original;
  EXPECT_EQ(assigned.id(), id);
  EXPECT_EQ(assigned.type(), TaskType::Storage);

  StorageLikeTask moved(std::move(original));
  EXPECT_EQ(moved.id(), id);
  EXPECT_EQ(moved.type(), TaskType::Storage);
  EXPECT_FALSE(moved.isPosted());
  EXPECT_EQ(original.id(), 0u);  // NOLINT(bugprone-use-after-move): the moved-from state
  EXPECT_EQ(original.type(), TaskType::Session);
  EXPECT_TRUE(original.isPosted());

  Task target;
  target = std::move(moved);
  EXPECT_EQ(target.id(), id);
  EXPECT_EQ(moved.id(), 0u);  // NOLINT(bugprone-use-after-move)
}

// Runs only in a child process of its own, where no task was made before.
TEST(TaskChild, DISABLED_FirstTasksOfAProcessAreOneAndTwo) {
  const Task first;
  const Task second;
  EXPECT_EQ(first.id(), 1u);
  EXPECT_EQ(second.id(), 2u);
}

TEST(Task, TheFirstTasksOfAFreshProcessHaveIdsOneAndTwo) {
  const auto child =
      testing_support::runTestInChild("TaskChild", "DISABLED_FirstTasksOfAProcessAreOneAndTwo");
  ASSERT_TRUE(child.exited) << child.output;
  EXPECT_EQ(child.status, 0) << child.output;
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
}

}  // namespace
}  // namespace kvt
