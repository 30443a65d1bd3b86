// Internal errors: the process ends with code 101, unless the error happens
// on a worker thread, which it ends alone.
#include <gtest/gtest.h>

#include <thread>

#include "os/error.h"
#include "os/sim/machine.h"
#include "sim_fixture.h"

namespace zv {
namespace {

class InternalErrorTest : public testing::SimTest {};

TEST_F(InternalErrorTest, EndsTheProcessOrOnAWorkerThreadThatThreadAlone) {
  // The simulation's process exit is an exception carrying the code.
  uint32_t exit_code = 0;
  try {
    fatal_internal_error("main");
  } catch (const sim::ProcessExit& e) {
    exit_code = e.code;
  }
  EXPECT_EQ(exit_code, 101u);

  std::string ended_by;
  bool exited = false;
  std::thread worker([&] {
    end_thread_on_internal_error();
    try {
      fatal_internal_error("worker");
    } catch (const InternalError& e) {
      ended_by = e.what;
    } catch (const sim::ProcessExit&) {
      exited = true;
    }
  });
  worker.join();
  EXPECT_EQ(ended_by, "worker");
  EXPECT_FALSE(exited);

  // The mark belongs to the thread that set it.
  exit_code = 0;
  try {
    fatal_internal_error("main again");
  } catch (const sim::ProcessExit& e) {
    exit_code = e.code;
  }
  EXPECT_EQ(exit_code, 101u);
}

}  // namespace
}  // namespace zv
