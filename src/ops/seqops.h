// The sequence builtins: building, concatenating, ordering and searching; date, time and command_line.
#pragma once
#include "core/object.h"
#include "il/il_word.h"

// A sequence of `count` copies of item; the item's count is raised once.
object repeat(object item, object count);

// The builders store their result into the target cell and drop the cell's old
// value only once the result is complete, so the target may be an operand. When
// the cell holds the only reference to the sequence being extended, it grows in
// place (s = append(s, x), s &= t run in amortised constant time per element).
//
// append and prepend take over one reference to x, which the caller has added.
void append(object* target, object s, object x);
void prepend(object* target, object s, object x);
// a & b; both operands are borrowed: every element stored is referenced here.
void concat(object* target, object a, object b);
// p_1 & p_2 & .. & p_n in one allocation. `pieces` are the instruction's operand
// words, each the address of a value cell, last piece first.
void concat_n(object* target, int n, const il_word* pieces);

// The standard order: atoms before sequences, atoms by value (3 equals 3.0),
// sequences element by element, a prefix before the longer sequence.
object compare(object a, object b);  // -1, 0 or 1
object equal(object a, object b);    // 1 when compare would give 0, else 0
// 1-based index of the first element of s equal to x, or 0.
object find(object x, object s);
// 1-based index where pattern first occurs as consecutive elements of s, or 0.
object match(object pattern, object s);

// {years since 1900, month, day, hour, minute, second, weekday 1..7 from Sunday, day of the year 1..366}
object date();
// The builtin time(): seconds since the interpreter started, to the millisecond.
object elapsed_time();
// One string per entry of the argument array.
object command_line();
