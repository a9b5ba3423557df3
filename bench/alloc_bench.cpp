// Small blocks and doubles through the size-class caches against plain malloc/free.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/alloc.h"
#include "core/values.h"
#include "platform/heap.h"

namespace {

// Times mem_alloc/mem_free and new_double/deref_object against malloc and free in the same
// pattern: an iteration fills an array of 64 slots, hands the array to DoNotOptimize and then
// releases the blocks. The cached benchmarks call setup_allocator before their first allocation,
// while the malloc ones need no set-up. Items are iterations times batch, so the reported rate is
// that of one allocate-and-release pair.
constexpr int batch = 64;

void setup_allocator() {
  // The static's initialiser runs once per process, so both cached benchmarks can call this, in
  // whatever order they are run.
  static bool done = [] {
    heap_init();
    alloc_init();
    return true;
  }();
  (void)done;
}

void cached_16_byte_blocks(benchmark::State& state) {
  setup_allocator();
  void* blocks[batch];
  for (auto _ : state) {
    for (auto& b : blocks) b = mem_alloc(16);
    benchmark::DoNotOptimize(blocks);
    for (auto& b : blocks) mem_free(b);
  }
  state.SetItemsProcessed(state.iterations() * batch);
}

void malloc_16_byte_blocks(benchmark::State& state) {
  void* blocks[batch];
  for (auto _ : state) {
    for (auto& b : blocks) b = malloc(16);
    benchmark::DoNotOptimize(blocks);
    for (auto& b : blocks) free(b);
  }
  state.SetItemsProcessed(state.iterations() * batch);
}

void cached_doubles(benchmark::State& state) {
  setup_allocator();
  object values[batch];
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) values[i] = new_double(i + 0.5);
    benchmark::DoNotOptimize(values);
    for (auto v : values) deref_object(v);
  }
  state.SetItemsProcessed(state.iterations() * batch);
}

void malloc_doubles(benchmark::State& state) {
  double* values[batch];
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) {
      // Sized as a whole dbl_block although only the double at its start is written.
      values[i] = static_cast<double*>(malloc(sizeof(dbl_block)));
      *values[i] = i + 0.5;
    }
    benchmark::DoNotOptimize(values);
    for (auto v : values) free(v);
  }
  state.SetItemsProcessed(state.iterations() * batch);
}

}  // namespace

BENCHMARK(cached_16_byte_blocks);
BENCHMARK(malloc_16_byte_blocks);
BENCHMARK(cached_doubles);
BENCHMARK(malloc_doubles);
BENCHMARK_MAIN();
