#pragma once

// Files of match records in tests: scratch paths, and records read and written line by line.

#include <string>
#include <vector>

namespace test {

// A path for a scratch file of this test process (the tests run side by side in processes).
std::string TempFile(const std::string& name);
// The lines of a file (none when it cannot be read).
std::vector<std::string> ReadLines(const std::string& path);
// Writes the lines to the file, replacing it.
void WriteLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace test
