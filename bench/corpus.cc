#include "corpus.h"

#include <cstdio>
#include <filesystem>

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[65536];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
        std::fclose(f);
    }
    return text;
}

}  // namespace

std::string Corpus(const char* dir, const char* extension, std::size_t size) {
    std::string files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file() && it->path().extension() == extension)
            files += ReadAll(it->path());
    }
    for (char& c : files)
        if (c == 0) c = ' ';
    if (files.empty()) return files;
    std::string corpus;
    corpus.reserve(size + files.size());
    while (corpus.size() < size) corpus += files;
    corpus.resize(size);
    return corpus;
}
