/*
 * Keeps lists of strings in text files, one entry to a line, so that entries without line breaks
 * read back as they were written.
 */
#include "support/record_files.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

namespace test {

std::string TempFile(const std::string& name) {
    return (std::filesystem::path(testing::TempDir()) / (std::to_string(getpid()) + "-" + name))
        .string();
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::trunc);
    // The last line ends in a newline too, for which getline yields no extra empty entry.
    for (const std::string& line : lines) out << line << '\n';
}

}  // namespace test
