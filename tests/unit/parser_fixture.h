// A front-end fixture with the executor's tables and a fresh parser, for compiling test sources.
#pragma once
#include "exec/executor.h"
#include "front_fixture.h"
#include "parser/parser.h"
#include "parser/parser_internal.h"

class parser_test : public front_test {
 protected:
  void SetUp() override {
    front_test::SetUp();
    // The jump table is filled once per process; the parser starts afresh each test.
    static bool executor_ready = false;
    if (!executor_ready) {
      init_executor();
      executor_ready = true;
    }
    init_parser();
  }
};
