// The source of a file on disk; compile.h declares the providers of editor text.
#pragma once

#include <string>

#include "compiler/compile.h"
#include "compiler/internal.h"

namespace tarvic {

// A regular file on disk, read whole when the provider is created and then read as a text.
class TFileProvider final : public TStringProvider {
public:
    explicit TFileProvider(const std::string& fileName);
};

}  // namespace tarvic
