#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// Entry points of a libFuzzer target. The replay main calls the same ones,
// so a committed input means the same with either compiler.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzzsupport {

// Aborts with what when condition is false: a broken property is a crash,
// so libFuzzer keeps the input and the replay test fails on it.
void check(bool condition, const char* what);

// A folder of this process's own, emptied for each input.
QString freshScratchFolder();

} // namespace fuzzsupport
