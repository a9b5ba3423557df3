/* A small shared library for the C-interface tests: one routine per argument and result form, and call-back drivers. */
#include <pthread.h>
#include <stdint.h>

/* Each echo gives its argument back in the same form. */
int8_t echo_i8(int8_t x) { return x; }
uint8_t echo_u8(uint8_t x) { return x; }
int16_t echo_i16(int16_t x) { return x; }
uint16_t echo_u16(uint16_t x) { return x; }
int32_t echo_i32(int32_t x) { return x; }
uint32_t echo_u32(uint32_t x) { return x; }
int64_t echo_i64(int64_t x) { return x; }
uint64_t echo_u64(uint64_t x) { return x; }
float echo_float(float x) { return x; }
double echo_double(double x) { return x; }

/* The whole 64-bit register as received, whatever the argument was declared as. */
uint64_t raw_word(uint64_t x) { return x; }

float add_floats(float a, float b) { return a + b; }

/* Twelve integers and ten doubles: more than the registers hold, so some travel on the stack. */
double weighted_sum(int32_t a1, int64_t a2, int8_t a3, uint16_t a4, int32_t a5, int32_t a6, int32_t a7,
                    int32_t a8, int32_t a9, int32_t a10, int32_t a11, int32_t a12, double d1, double d2,
                    double d3, double d4, double d5, float f6, double d7, double d8, double d9, double d10) {
  double ints = a1 + 2.0 * a2 + 3.0 * a3 + 4.0 * a4 + 5.0 * a5 + 6.0 * a6 + 7.0 * a7 + 8.0 * a8 + 9.0 * a9 +
                10.0 * a10 + 11.0 * a11 + 12.0 * a12;
  double reals = d1 + 2 * d2 + 3 * d3 + 4 * d4 + 5 * d5 + 6 * f6 + 7 * d7 + 8 * d8 + 9 * d9 + 10 * d10;
  return ints * 1000.0 + reals;
}

/* An interpreter object passed through unchanged. */
int32_t echo_object(int32_t x) { return x; }

int32_t cffi_counter = 42;
void bump_counter(void) { ++cffi_counter; }
const char* greeting(void) { return "hello from C"; }

/* Call-back drivers: every word is pointer-sized. */
typedef uintptr_t word;
word call0(word (*f)(void)) { return f(); }
word call2(word (*f)(word, word), word a, word b) { return f(a, b); }
word call9(word (*f)(word, word, word, word, word, word, word, word, word)) { return f(1, 2, 3, 4, 5, 6, 7, 8, 9); }
/* Sums f(i) for i = 1..n: a call-back called many times in one call. */
word sum_of(word (*f)(word), word n) {
  word total = 0;
  for (word i = 1; i <= n; ++i) total += f(i);
  return total;
}
/* What a caller that takes the result as a 32-bit int sees. */
int32_t call1_as_int32(word (*f)(word), word a) { return (int32_t)f(a); }
uint32_t call1_as_uint32(word (*f)(word), word a) { return (uint32_t)f(a); }

/* A name of 100 characters: too long for the messages that name a routine. */
int32_t
a_routine_whose_name_is_far_too_long_to_be_shown_in_a_message_about_the_number_of_arguments_it_takes(int32_t a, int32_t b) {
  return a + b;
}

/* Call-backs from threads of the library's own. */
struct caller {
  word (*f)(word);
  word first, calls, result;
  pthread_t thread;
};
static void* make_calls(void* p) {
  struct caller* c = p;
  for (word i = 0; i < c->calls; ++i) c->result = c->f(c->first + i);
  return 0;
}
/* Calls f(a) on a new thread and waits for it. */
word call1_on_thread(word (*f)(word), word a) {
  struct caller c = {f, a, 1, 0, 0};
  pthread_create(&c.thread, 0, make_calls, &c);
  pthread_join(c.thread, 0);
  return c.result;
}
/* Starts up to 8 threads that call f(t * calls + i), i = 0 .. calls - 1, and returns at once. */
static struct caller callers[8];
static int callers_started;
void start_callers(word (*f)(word), word threads, word calls) {
  for (word t = 0; t < threads && callers_started < 8; ++t) {
    struct caller* c = &callers[callers_started++];
    c->f = f;
    c->first = t * calls;
    c->calls = calls;
    pthread_create(&c->thread, 0, make_calls, c);
  }
}
/* Waits for every thread that start_callers started. */
void join_callers(void) {
  while (callers_started > 0) pthread_join(callers[--callers_started].thread, 0);
}
