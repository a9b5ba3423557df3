// The profile file ov.prof: where the counted statements of a profiled run went.
#pragma once

// When any line was compiled under `with profile`, writes ov.prof beside the
// error file: a header with the total, then every counted line, most executed
// first, with its file, line number, count, share of the total and source text.
// Returns false when the file could not be written, after saying so on
// standard error.
bool write_profile_report();
