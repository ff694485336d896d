// The source of a file on disk; compile.h declares the providers of editor text.
#pragma once

#include <cstddef>
#include <string>

#include "compiler/compile.h"
#include "compiler/internal.h"

namespace tarvic {

// A regular file on disk, read whole when the provider is created.
class TFileProvider final : public TSourceProvider {
public:
    explicit TFileProvider(const std::string& fileName);
    bool AtEnd() override { return Pos >= Text.size(); }
    char GetChar() override;
    const std::string* WholeText() const override { return &Text; }

private:
    std::string Text;
    std::size_t Pos = 0;
};

}  // namespace tarvic
