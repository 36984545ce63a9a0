#pragma once

// What the harnesses share: a scratch folder and whole-file reads and writes.
// Plain C++, so that a harness of the rating library needs nothing else.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// A folder of this process's own, made on first use and removed at exit.
const std::string& Folder();
// The path of a file in that folder.
std::string PathOf(const char* name);

void WriteBytes(const std::string& path, const uint8_t* data, size_t size);
std::string ReadBytes(const std::string& path);

// Stops the run with a message: the harness found a broken promise.
[[noreturn]] void Fail(const char* what);

} // namespace fuzz
