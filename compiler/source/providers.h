// Where source characters come from: a file, the active editor's lines, another tab's text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarvic {

class TSourceProvider {
public:
    explicit TSourceProvider(std::string fileName) : FileName(std::move(fileName)) {}
    virtual ~TSourceProvider() = default;
    TSourceProvider(const TSourceProvider&) = delete;
    TSourceProvider& operator=(const TSourceProvider&) = delete;

    virtual bool AtEnd() = 0;
    virtual char GetChar() = 0;

    const std::string FileName;  // the file every reported position names
};

// A file on disk, read whole when the provider is created.
class TFileProvider final : public TSourceProvider {
public:
    explicit TFileProvider(const std::string& fileName);
    bool AtEnd() override { return Pos >= Text.size(); }
    char GetChar() override;

private:
    std::string Text;
    std::size_t Pos = 0;
};

// The text of an editor tab that is not the active one.
class TStringProvider final : public TSourceProvider {
public:
    TStringProvider(std::string fileName, std::string text)
        : TSourceProvider(std::move(fileName)), Text(std::move(text)) {}
    bool AtEnd() override { return Pos >= Text.size(); }
    char GetChar() override;

private:
    std::string Text;
    std::size_t Pos = 0;
};

// The active editor's lines; each line is followed by CR LF. Reading past the last line
// raises EndOfFile, which is how an editor text that ends too early surfaces.
class TStringsProvider final : public TSourceProvider {
public:
    TStringsProvider(std::string fileName, const std::vector<std::string>& lines)
        : TSourceProvider(std::move(fileName)), Lines(lines) {}
    bool AtEnd() override { return LineIndex >= Lines.size(); }
    char GetChar() override;

private:
    const std::vector<std::string>& Lines;
    std::size_t LineIndex = 0;
    std::size_t Pos = 0;  // position in the current line; Lines[i].size() and +1 are CR and LF
};

}  // namespace tarvic
