#pragma once
// A fresh folder per test, removed afterwards.
#include <filesystem>
#include <string>

namespace TestSupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path; }
    std::string File(const std::string& rel) const { return path + "/" + rel; }

private:
    std::string path;
};

/// Writes bytes to a file (creating folders), for fixtures.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

}  // namespace TestSupport
