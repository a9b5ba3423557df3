// The dispatch trace of the checked build: one line on standard error per instruction run.
#ifdef OVW_CHECKED
#include <cstdio>

#include "emit/emit.h"
#include "exec/dispatch.h"
#include "platform/host.h"

bool dispatch_trace_on;

void init_dispatch_trace() { dispatch_trace_on = host_getenv("OVW_DISPATCH_TRACE") != nullptr; }

void trace_dispatch(const il_word* pc) {
  const il_word* block = block_of_pc(pc);
  const symbol_entry* owner = block ? block_header(block)->owner : nullptr;
  int op = opcode_of_word(*pc);
  fprintf(stderr, "%s+%td %s\n", owner && owner->name ? owner->name : "?", block ? pc - block : 0,
          op >= 0 ? opcode_names[op] : "?");
}
#endif
