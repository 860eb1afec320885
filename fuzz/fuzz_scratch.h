// fuzz_scratch.h — one private scratch folder per fuzzing process.
#pragma once

#include <string>

/// `name` inside a folder made for this process under $TMPDIR (or /tmp)
/// and removed with its contents when the process ends normally.
std::string fuzz_scratch_file(const std::string& name);
