// Helpers shared by the machine services: sequence arguments as byte texts.
#pragma once
#include <string>

#include "core/object.h"

// The bytes of a sequence argument (converted as to_c_string does, so a 0 element
// ends the text early). An atom is the run-time error message.
std::string sequence_text(object argument, const char* message);

// The elements of a sequence argument of exactly n elements, or the run-time error message.
const object* sequence_elements(object argument, int n, const char* message);
