// The IL listing: opcode names, entry names, constant values and jump offsets.
#include "exec/disasm.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "emit/emit.h"
#include "il/call_layout.h"
#include "il/opcodes.h"
#include "source/tokens.h"
#include "symbols/symbol.h"

namespace {

// Decodes in one pass: run() turns each opcode word into a name, and operands() prints its
// operands and returns where the next instruction starts. An object serves one run, since out_ and
// temps_ are never reset.
class lister {
 public:
  lister(const il_word* from, const il_word* to) : from_(from), to_(to) {}

  std::string run() {
    const il_word* pc = from_;
    // The end is tested only between instructions, so to_ must fall on an instruction boundary or
    // operands() reads past it.
    while (pc < to_) {
      int op = opcode_of_word(*pc);
      // An unknown word has no known length, so decoding resumes at the very next word.
      if (op < 0) {
        line_ += "?" + std::to_string(*pc);
        ++pc;
      } else {
        line_ += strcmp(opcode_handler_names[op], "NONE") != 0 &&
                         strcmp(opcode_handler_names[op], opcode_names[op]) != 0
                     ? opcode_handler_names[op]
                     : opcode_names[op];
        pc = operands(opcode_operands[op], pc + 1);
      }
      out_ += line_;
      out_ += '\n';
      line_.clear();
    }
    return out_;
  }

 private:
  // The letters alone decide how many words are consumed; a letter without a case consumes none,
  // which would shift everything after it.
  const il_word* operands(const char* letters, const il_word* w) {
    for (const char* c = letters; *c; ++c) {
      switch (*c) {
        case 'v':
        case 't':
          entry(*w++);
          break;
        case 'r':
          item(name_of(reinterpret_cast<const symbol_entry*>(*w++)));
          break;
        case 'j':
          jump(reinterpret_cast<const il_word*>(*w++));
          break;
        case 'l':
          item("line " + std::to_string(*w++));
          break;
        case 'i':
          item(std::to_string(static_cast<intptr_t>(*w++)));
          break;
        case 'x':  // 0, or the target word an instruction had before it was rewritten
          entry(*w++);
          break;
        case 'n': {
          auto n = static_cast<int>(*w++);
          item("#" + std::to_string(n));
          for (int i = 0; i < n; ++i) entry(*w++);
          break;
        }
        case 'R': {
          const auto* r = reinterpret_cast<const symbol_entry*>(*w++);
          item(name_of(r));
          // The number of argument words is not in the code but follows from the routine's entry,
          // so r must be valid here.
          int words = call_layout::call_words(r->args, r->token != tok::PROC) - call_layout::first_argument_word;
          for (int i = 0; i < words; ++i) entry(*w++);
          break;
        }
      }
    }
    return w;
  }

  void item(const std::string& s) {
    line_ += ' ';
    line_ += s;
  }

  static std::string name_of(const symbol_entry* e) { return e && e->name ? e->name : "?"; }

  void entry(il_word w) {
    const auto* e = reinterpret_cast<const symbol_entry*>(w);
    if (!e) return item("0");
    switch (e->mode) {
      case MODE_CONSTANT:
        return item(value_text(e->value));
      case MODE_TEMPORARY: {
        // The size is read before the insertion: with two temporaries known, a new one becomes t3,
        // while a known one keeps its number.
        auto [it, fresh] = temps_.try_emplace(e, static_cast<int>(temps_.size()) + 1);
        return item("t" + std::to_string(it->second));
      }
      default:
        return item(name_of(e));
    }
  }

  void jump(const il_word* target) {
    if (!target) return item("L?");
    // A target equal to to_ still gets a label, as a jump may leave the range just past its last
    // instruction.
    if (target >= from_ && target <= to_) return item("L" + std::to_string(target - from_));
    const il_word* block = block_of_pc(target);
    item(block ? "B+" + std::to_string(target - block) : "L?");
  }

  static std::string value_text(object x) {
    if (x == NO_VALUE) return "<no value>";
    if (is_integer(x)) return std::to_string(x);
    if (is_double(x)) {
      char buf[40];
      snprintf(buf, sizeof buf, "%.10g", dbl_value(x));
      // "%.10g" prints 3.0 as "3", so ".0" is added to tell it from the integer; "1e+20", "inf"
      // and "nan" stay as they are.
      if (!strpbrk(buf, ".eni")) strcat(buf, ".0");
      return buf;
    }
    const seq_block* s = seq_of(x);
    const object* e = s->base() + 1;
    // Starting from the length makes an empty sequence print as {}. {72,105} prints as "Hi", but
    // one element outside the printable range, or a double quote, switches the whole sequence to
    // braces.
    bool text = s->length > 0;
    for (int i = 0; i < s->length; ++i) text = text && e[i] >= 32 && e[i] < 127 && e[i] != '"';
    if (text) {
      std::string t = "\"";
      for (int i = 0; i < s->length; ++i) t += static_cast<char>(e[i]);
      return t + "\"";
    }
    std::string t = "{";
    for (int i = 0; i < s->length; ++i) t += (i ? "," : "") + value_text(e[i]);
    return t + "}";
  }

  const il_word* from_;
  const il_word* to_;
  std::map<const symbol_entry*, int> temps_;
  std::string line_;
  std::string out_;
};

}  // namespace

std::string disassemble(const il_word* from, const il_word* to) { return lister(from, to).run(); }

std::string disassemble_block(const il_word* block) {
  return disassemble(block, block + block_header(block)->length);
}
