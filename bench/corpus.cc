/*
 * Builds benchmark text by walking a directory tree, reading every regular file with the given
 * extension and joining them until the requested size. Corpus repeats the files and cuts the
 * result to the exact size. BalancedCorpus keeps only files that pass Balances, a check made with
 * the parity scanner, and appends whole files, so its result ends at or below the size.
 */
#include "corpus.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "parity/scanner.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::string text;
    // A file that cannot be opened yields an empty string, which Gather then skips.
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[65536];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
        std::fclose(f);
    }
    for (char& c : text)
        if (c == 0) c = ' ';
    return text;
}

ParityStats Scanned(const std::string& text) {
    const ScanOptions options = {};
    ParityStats stats;
    ScanText(text.c_str(), &options, &stats);
    return stats;
}

// Balanced, an even quote count, and no string or comment left open: the same file twice
// counts twice as much.
bool Balances(const std::string& text) {
    const ParityStats once = Scanned(text), twice = Scanned(text + text);
    return once.squareOpen == once.squareClose && once.squareFirstSurplusLine == 0 &&
           once.curlyOpen == once.curlyClose && once.curlyFirstSurplusLine == 0 &&
           once.curvedOpen == once.curvedClose && once.curvedFirstSurplusLine == 0 &&
           twice.squareOpen == 2 * once.squareOpen && twice.curlyOpen == 2 * once.curlyOpen &&
           twice.curvedOpen == 2 * once.curvedOpen && twice.quoteCount == 2 * once.quoteCount &&
           once.quoteCount % 2 == 0;
}

std::string Gather(const char* dir, const char* extension, std::size_t size, bool balancedOnly) {
    std::vector<std::string> files;
    std::error_code error;
    // The error_code form means a missing or unreadable directory ends the walk quietly instead of
    // throwing; the files gathered so far are kept.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file() || it->path().extension() != extension) continue;
        std::string text = ReadAll(it->path());
        // Skipping empty texts also keeps the repeat loop below from looping forever on files that
        // add nothing.
        if (!text.empty() && (!balancedOnly || Balances(text))) files.push_back(std::move(text));
    }
    std::string corpus;
    if (files.empty()) return corpus;
    corpus.reserve(size + files.front().size());
    if (!balancedOnly) {
        // The size is checked only after a full pass, so the text can overshoot: files of 4 and 3
        // bytes with size 10 give 7, then 14, which resize cuts back to 10.
        while (corpus.size() < size)
            for (const std::string& file : files) corpus += file;
        corpus.resize(size);
        return corpus;
    }
    // Whole files only, so that the text balances too: it stops short of the size.
    for (std::size_t i = 0; corpus.size() + files[i].size() <= size; i = (i + 1) % files.size())
        corpus += files[i];
    // The loop above stops at the first file that would pass the size, so a first file larger than
    // the size gives an empty corpus.
    return corpus;
}

}  // namespace

std::string Corpus(const char* dir, const char* extension, std::size_t size) {
    return Gather(dir, extension, size, false);
}

std::string BalancedCorpus(const char* dir, const char* extension, std::size_t size) {
    return Gather(dir, extension, size, true);
}
